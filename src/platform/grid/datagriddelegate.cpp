// Cell painting and editing of the data grid.
#include "platform/grid/datagriddelegate.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/dropdowneditor.h"
#include "platform/grid/dropdowngrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Width in pixels of a cell's button strip; buttonRect gives the button one pixel less, so the
// cell's last pixel column stays free for the divider that paint draws there.
constexpr int kButtonWidth = 18;

// Set on a drop-down editor once the planner has chosen an entry of its list.
constexpr char kPicked[] = "brimloPicked";

// A value as the editor shows it: plain, without grouping.
QString editText(const QVariant& value) {
    // A null value gives an empty text, and takeEdit then finds an empty editor unchanged.
    if (value.isNull())
        return {};
    // Up to 15 significant digits with no thousands separator: in a locale that groups digits,
    // 1234.5 shows as "1234.5" and never as "1,234.5". Typing the value back unchanged therefore
    // matches it.
    if (value.typeId() == QMetaType::Double) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    // Only the date is shown, so a time of day in the value never reaches the editor.
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale().toString(value.toDateTime().date(), QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

} // namespace

std::optional<QString> DataGridDelegate::takeEdit(QWidget* editor, const QVariant& value) {
    QString text;
    bool picked = false;
    // The picked flag is cleared as it is read, so one pick gives one store. A second call with
    // the same unchanged text returns nothing.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        text = combo->currentText();
        picked = combo->property(kPicked).toBool();
        combo->setProperty(kPicked, false);
    } else if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        text = line->text();
    }
    // Compared with the same form setEditorData put in the editor. A double 2.0 shows as "2", so
    // "2" returns nothing while "2.0" is returned as an edit.
    if (!picked && text == editText(value))
        return std::nullopt;
    return text;
}

DataGridDelegate::DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// For a cell with left 0, width 100 and height 22 (right edge 99), this gives x 82, y 1, width 17,
// height 20. The button covers x 82..98, and pixel 99 is left for the divider.
QRect DataGridDelegate::buttonRect(const QRect& cell) {
    return QRect(cell.right() - kButtonWidth + 1, cell.top() + 1, kButtonWidth - 1,
                 cell.height() - 2);
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const DataGridColumn* column = m_grid->column(index.column());
    // A column the grid does not know paints nothing at all, not even the background.
    if (!column)
        return;
    const CellStyle style = m_grid->styleOf(index.row(), index.column());
    const QRect cell = option.rect;
    // Saved so the pen and font set below do not leak into the view's later painting.
    painter->save();
    painter->fillRect(cell, style.backColor);

    // The text is inset 4 pixels on each side. A button moves the right edge to 3 pixels short of
    // the button.
    QRect textRect = cell.adjusted(4, 0, -4, 0);
    if (column->hasButton()) {
        const QRect button = buttonRect(cell);
        QStyleOptionButton opt;
        opt.rect = button;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.text = QStringLiteral("…");
        QApplication::style()->drawControl(QStyle::CE_PushButton, &opt, painter);
        textRect.setRight(button.left() - 3);
    }
    if (column->isCheckBox()) {
        QStyleOptionButton opt;
        // The box is 16 pixels square in cells at least 20 high and shrinks to keep 2 pixels above
        // and below. A 14-pixel cell gets a 10-pixel box, centred.
        const int side = qMin(16, cell.height() - 4);
        opt.rect = QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
        const bool checked = m_grid->cellValue(index.row(), index.column()).toBool();
        opt.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter);
    } else {
        painter->setPen(style.foreColor);
        painter->setFont(option.font);
        const QString text = m_grid->cellText(index.row(), index.column());
        painter->drawText(textRect, int(column->alignment()),
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
    // The right divider may take the column's own colour. The bottom line always takes the grid's
    // line colour.
    const QColor divider =
        column->dividerColor().isValid() ? column->dividerColor() : m_grid->lineColor();
    painter->setPen(divider);
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->setPen(m_grid->lineColor());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

bool DataGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const DataGridColumn* column = m_grid->column(index.column());
    if (!column || event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only left-button releases on the grid's current row are handled here; every other event goes
    // to the base class.
    if (mouse->button() != Qt::LeftButton || index.row() != m_grid->row())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (column->hasButton() && buttonRect(option.rect).contains(mouse->position().toPoint())) {
        emit m_grid->buttonClick(index.column());
        return true;
    }
    // The click is consumed even when beforeColEdit cancels it, so it does not reach the base
    // class. The new value is the negation of the current row's value, which is the clicked row by
    // the check above.
    if (column->isCheckBox() && !column->isLocked() && m_grid->allowUpdate()) {
        bool cancel = false;
        emit m_grid->beforeColEdit(index.column(), &cancel);
        if (!cancel)
            m_grid->commitCell(index.column(), !m_grid->currentCellValue(index.column()).toBool());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    DataGridColumn* column = m_grid->column(index.column());
    if (!column || column->isLocked() || column->isCheckBox() || !m_grid->allowUpdate())
        return nullptr;
    // The text is stored into the row the recordset stands on: a cell of
    // another row (one the grid could not move to, its own row being
    // refused) opens no editor.
    if (index.row() != m_grid->row())
        return nullptr;
    bool cancel = false;
    emit m_grid->beforeColEdit(index.column(), &cancel);
    // Returning null makes the view open no editor for the cell.
    if (cancel)
        return nullptr;
    if (DropDownGrid* dropDown = column->dropDown()) {
        // Rows the grid's owner reads apart are not waited for: the list
        // opens at once and shows them when they come.
        m_grid->showDeferredRows(dropDown->dataSource());
        auto* combo = new DropDownEditor(*dropDown, parent);
        // An entry chosen from the list is an edit even when it is the
        // cell's value already: the owner's after-edit handler runs again.
        connect(combo, &QComboBox::activated, combo,
                [combo] { combo->setProperty(kPicked, true); });
        return combo;
    }
    auto* editor = new QLineEdit(parent);
    // No frame, so the editor fills the cell like its painted text.
    editor->setFrame(false);
    editor->setAlignment(column->alignment());
    return editor;
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = editText(m_grid->currentCellValue(index.column()));
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A value missing from the list selects no entry (index -1). setEditText then still shows
        // the cell's text in the editable field.
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        // Selected, so the first key typed replaces the whole value.
        line->selectAll();
    }
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
    // The model is not written. The text goes to the grid, and an unchanged editor stores nothing.
    const std::optional<QString> text = takeEdit(editor, m_grid->currentCellValue(index.column()));
    if (!text)
        return;
    // While commitEditorText runs, the view may close this editor. destroyEditor then only hides
    // it, and it is deleted here once the store has returned, unless it is already gone.
    const QPointer<QWidget> guard(editor);
    m_storing = editor;
    m_grid->commitEditorText(index.column(), *text);
    m_storing = nullptr;
    if (m_closedWhileStoring && guard)
        guard->deleteLater();
    // Cleared on every store, so a close flagged during one store is not carried into the next.
    m_closedWhileStoring = false;
}

void DataGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the editor whose store is in progress matches; every other editor is destroyed by the
    // base class at once.
    if (editor && editor == m_storing) {
        editor->hide();
        m_closedWhileStoring = true;
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DataGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    // One pixel smaller on the right and bottom, so the divider and bottom line that paint draws
    // on the cell's edge stay visible around the editor.
    editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
}
