// The unbound grid: cells as table items, check-box and combo-list columns.
#include "platform/grid/flexgrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace {

// The editor of a combo-list cell. It tells each time its list closes,
// however the list closes: an entry chosen (the choice is written after),
// Escape, a click outside the list, or the window system taking the list
// away; all of them hide the list's own window. The editor's own end is no
// closing of the list.
class FlexGridCombo : public QComboBox {
public:
    // The filter watches the list's popup window, whose hiding covers every way the list can
    // close.
    FlexGridCombo(QWidget* parent, std::function<void()> listClosed)
        : QComboBox(parent), m_listClosed(std::move(listClosed)) {
        view()->window()->installEventFilter(this);
    }
    ~FlexGridCombo() override { view()->window()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reported on every hide of the list window. The event is still passed on to the combo
        // box.
        if (watched == view()->window() && event->type() == QEvent::Hide)
            m_listClosed();
        return QComboBox::eventFilter(watched, event);
    }

private:
    std::function<void()> m_listClosed;
};

} // namespace

class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        bool cancel = false;
        // The owner sees rows numbered from 1, row 0 being the header, hence the +1.
        emit m_grid->beforeEdit(index.row() + 1, index.column(), &cancel);
        if (cancel)
            return nullptr;
        const QStringList items = m_grid->colComboItems(index.column());
        // A column with no combo list gets the default editor.
        if (items.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        const int row = index.row() + 1;
        const int col = index.column();
        // The callback runs every time the list closes, whether or not an entry was chosen.
        auto* combo = new FlexGridCombo(
            parent, [grid = m_grid, row, col] { emit grid->comboCloseUp(row, col); });
        combo->addItems(items);
        // The choice is written and reported at once. setTextMatrix sets m_setting, so the
        // itemChanged handler does not report the same edit a second time.
        connect(combo, &QComboBox::activated, m_grid, [this, combo, row, col] {
            m_grid->setTextMatrix(row, col, combo->currentText());
            emit m_grid->afterEdit(row, col);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A cell text that is not in the list selects no entry.
            combo->setCurrentIndex(combo->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (qobject_cast<QComboBox*>(editor))
            return; // written when the choice was made
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // A check-box cell shows its box alone; its "-1"/"0" text is for code.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The check state still draws the box; only the text is dropped.
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->isColBoolean(index.column())) {
            option->text.clear();
            option->features &= ~QStyleOptionViewItem::HasDisplay;
        }
    }

private:
    FlexGrid* m_grid;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new FlexGridDelegate(this));
    verticalHeader()->hide();
    // Every row is 22 pixels high, and the row numbers are hidden.
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Changes the grid makes through its own setters run under m_setting and are not reported
        // as edits.
        if (m_setting)
            return;
        const int col = item->column();
        // A cancelled tick puts the box back as the stored text says. An accepted tick rewrites
        // the text as "-1" or "0". m_setting keeps both changes from coming back here.
        if (m_boolean.value(col)) {
            // A tick through the user: keep the text in step with the box.
            bool cancel = false;
            emit beforeEdit(item->row() + 1, col, &cancel);
            m_setting = true;
            if (cancel)
                item->setCheckState(item->text() == QLatin1String("-1") ? Qt::Checked
                                                                        : Qt::Unchecked);
            else
                item->setText(item->checkState() == Qt::Checked ? QStringLiteral("-1")
                                                                : QStringLiteral("0"));
            m_setting = false;
            if (cancel)
                return;
        }
        emit afterEdit(item->row() + 1, col);
    });
}

void FlexGrid::setRows(int rows) {
    // The count includes the header row: 5 gives 4 table rows, and 1 or less gives none.
    setRowCount(qMax(0, rows - 1));
}

void FlexGrid::setCols(int cols) {
    setColumnCount(cols);
    // Every column gets a header item, so row 0 always has a cell. Existing header items are kept.
    for (int c = 0; c < cols; ++c) {
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem);
    }
}

QTableWidgetItem* FlexGrid::cell(int row, int col) const {
    if (col < 0 || col >= columnCount())
        return nullptr;
    // Row 0 maps to the header item and row r to table row r - 1. An out-of-range cell gives null,
    // and so does a body cell that was never set.
    if (row == 0)
        return horizontalHeaderItem(col);
    if (row < 1 || row > rowCount())
        return nullptr;
    return item(row - 1, col);
}

QTableWidgetItem* FlexGrid::ensureCell(int row, int col) {
    if (QTableWidgetItem* existing = cell(row, col))
        return existing;
    // Rows 0 to rowCount() are accepted, the same range that cell maps.
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return nullptr;
    auto* created = new QTableWidgetItem;
    m_setting = true;
    if (row == 0) {
        setHorizontalHeaderItem(col, created);
    } else {
        // A check-box cell is ticked by the box, not typed into. It starts unchecked with the text
        // "0".
        if (m_boolean.value(col)) {
            created->setFlags(created->flags() | Qt::ItemIsUserCheckable);
            created->setFlags(created->flags() & ~Qt::ItemIsEditable);
            created->setCheckState(Qt::Unchecked);
            created->setText(QStringLiteral("0"));
        }
        setItem(row - 1, col, created);
    }
    m_setting = false;
    return created;
}

QString FlexGrid::textMatrix(int row, int col) const {
    const QTableWidgetItem* c = cell(row, col);
    return c ? c->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    QTableWidgetItem* c = ensureCell(row, col);
    if (!c)
        return;
    m_setting = true;
    c->setText(text);
    // In a check-box column only "-1" checks the box: "1" or "true" leave it unchecked while
    // keeping that text.
    if (row > 0 && m_boolean.value(col))
        c->setCheckState(text == QLatin1String("-1") ? Qt::Checked : Qt::Unchecked);
    m_setting = false;
}

bool FlexGrid::isColBoolean(int col) const {
    return m_boolean.value(col);
}

void FlexGrid::setColBoolean(int col, bool boolean) {
    m_boolean.insert(col, boolean);
    // Each body cell is rebuilt, so it gains or loses the check-box flags through ensureCell. An
    // empty cell becomes "0" when the column turns boolean. Cells with no item are created as
    // well.
    for (int row = 1; row < rows(); ++row) {
        const QString text = textMatrix(row, col);
        if (cell(row, col)) {
            m_setting = true;
            delete takeItem(row - 1, col);
            m_setting = false;
        }
        setTextMatrix(row, col, text.isEmpty() && boolean ? QStringLiteral("0") : text);
    }
}

QString FlexGrid::colComboList(int col) const {
    // The items joined by '|': {"A", "B"} gives "A|B".
    return m_comboLists.value(col).join(u'|');
}

void FlexGrid::setColComboList(int col, const QString& list) {
    // An empty text gives no items; splitting it would give one empty item.
    m_comboLists.insert(col, list.isEmpty() ? QStringList() : list.split(u'|'));
}

void FlexGrid::setColComboItems(int col, const QStringList& items) {
    m_comboLists.insert(col, items);
}

// The cell is created if needed; row 0 styles the header item.
void FlexGrid::setCellBackColor(int row, int col, const QColor& color) {
    if (QTableWidgetItem* c = ensureCell(row, col)) {
        m_setting = true;
        c->setBackground(color);
        m_setting = false;
    }
}

QColor FlexGrid::cellBackColor(int row, int col) const {
    const QTableWidgetItem* c = cell(row, col);
    // A missing cell gives an invalid colour.
    return c ? c->background().color() : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color) {
    if (QTableWidgetItem* c = ensureCell(row, col)) {
        m_setting = true;
        c->setForeground(color);
        m_setting = false;
    }
}

void FlexGrid::setCellFontSize(int row, int col, qreal points) {
    if (QTableWidgetItem* c = ensureCell(row, col)) {
        // Only the point size changes; the rest of the cell's font is kept.
        QFont font = c->font();
        font.setPointSizeF(points);
        m_setting = true;
        c->setFont(font);
        m_setting = false;
    }
}

void FlexGrid::setHeaderPicture(int col, const QIcon& icon) {
    // The icon goes on the column's header item, created if missing.
    if (QTableWidgetItem* c = ensureCell(0, col))
        c->setIcon(icon);
}
