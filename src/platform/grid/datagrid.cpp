// The data grid: a table view over a RecordsetModel, its captions and filter
// bar, the following of the recordset's current row, and the cell events.
#include "platform/grid/datagrid.h"

#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagriddelegate.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridbarkeys.h"
#include "platform/grid/gridhtmlexport.h"
#include "platform/grid/gridprint.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/grid/refusaltext.h"
#include "platform/grid/typednumber.h"
#include "platform/grid/utf8text.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/recordset.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Why a typed text is not stored in a number column, said as the planner
// would correct it.
QString notANumber(const QString& typed) {
    // The typed text is trimmed and passed through jet::ErrorText::shownValue before it is quoted
    // in the message.
    return QStringLiteral("\"%1\" non è un numero. Scrivere il punto solo tra le migliaia e la "
                          "virgola per i decimali, per esempio 1.200 o 12,5.")
        .arg(jet::ErrorText::shownValue(typed.trimmed()));
}

// The grid's own report of a data error.
void warn(QWidget* owner, const QString& instruction, const QString& description) {
    // A fresh dialog for each report, so no settings carry over from one error to the next; with
    // OK alone the returned button needs no test.
    TaskDialog dialog;
    dialog.setOwner(owner);
    dialog.setWindowTitle(QStringLiteral("Errore"));
    dialog.setMainInstruction(instruction);
    dialog.setContent(description);
    dialog.setFooter(QCoreApplication::applicationName());
    dialog.setMainIcon(TaskDialog::WarningIcon);
    dialog.setCommonButtons(TaskDialog::OkButton);
    dialog.showDialog();
}

} // namespace

// The model is created in the initializer with the grid as parent, so every step below can use it.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_model(new RecordsetModel(this)) {
    setObjectName(QStringLiteral("DataGrid"));
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("DataGridCaption"));
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->hide();
    m_splitCaptionLabel = new QLabel(this);
    m_splitCaptionLabel->setObjectName(QStringLiteral("DataGridSplitCaption"));
    m_splitCaptionLabel->setAlignment(Qt::AlignCenter);
    m_splitCaptionLabel->hide();

    m_view = new QTableView(this);
    // The filter header replaces the view's own header and carries one filter editor per column.
    m_header = new FilterHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DataGridDelegate(this));
    m_view->setShowGrid(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed opens the editor as soon as a key is typed on a cell, not only on double click
    // or the edit key.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->verticalHeader()->setFixedWidth(20);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_header->setHighlightSections(false);
    m_view->viewport()->setMouseTracking(true);
    // The grid filters both the viewport (mouse moves, resizes) and the view itself (focus,
    // Escape); eventFilter tells them apart by the watched object.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    // A child of the viewport, so it covers the cells but not the headers; its geometry follows
    // the viewport in eventFilter and updateReadingNotice.
    m_readingNotice =
        new QLabel(QStringLiteral("Lettura delle righe in corso..."), m_view->viewport());
    m_readingNotice->setObjectName(QStringLiteral("DataGridReadingNotice"));
    m_readingNotice->setAlignment(Qt::AlignCenter);
    m_readingNotice->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_splitCaptionLabel);
    layout->addWidget(m_view);

    // Moves of the recordset's current row come back through the model, and onCurrentRowChanged
    // makes the view follow them.
    connect(m_model, &RecordsetModel::currentRowChanged, this, &DataGrid::onCurrentRowChanged);
    // Rows read again show what the recordset and the owner hold now: a
    // value kept from a click or a typed edit of an unbound column goes.
    connect(m_model, &RecordsetModel::rowsReread, this, [this] {
        m_unboundEdits.clear();
        updateReadingNotice();
    });
    connect(m_model, &RecordsetModel::readApartFailed, this, &DataGrid::updateReadingNotice);
    // While the rows are read again the view has no current cell, and makes
    // the first one current as soon as it gets the focus back from an editor
    // it closes: no move of the planner's. The recordset keeps its row and
    // the view follows it once the rows are back.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_resetting = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_resetting = false; });
    // Moves the user makes in the view reach onViewCurrentChanged, which moves the recordset in
    // turn.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    // The filter editors are placed again on every horizontal scroll, so they stay under their
    // columns.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_header,
            &FilterHeader::placeEditors);
    // Typing in a filter cell makes its column the grid's and marks the filter bar active, so
    // setCol leaves the view's index alone and setEditActive returns to that cell; filterChange
    // lets the owner apply the filter.
    connect(m_header, &FilterHeader::filterEdited, this, [this](int column) {
        m_col = column;
        m_filterActive = true;
        emit filterChange();
    });
    connect(m_header, &FilterHeader::filterFocused, this, [this](int column) {
        m_col = column;
        m_filterActive = true;
    });
    // A kept edit of an unbound column is returned only while the bookmark is that of the row it
    // was typed on; otherwise the owner is asked through unboundColumnFetch, and a value it leaves
    // unset comes back as an invalid QVariant.
    m_model->setUnboundFetch([this](const QVariant& bookmark, int column) {
        if (m_unboundEdits.contains(column) && bookmark == m_unboundEditBookmark)
            return m_unboundEdits.value(column);
        QVariant value;
        emit unboundColumnFetch(bookmark, column, &value);
        return value;
    });
    applyPalette();
}

DataGrid::~DataGrid() {
    // Detaches the recordset from the model while the grid is still whole, before its child
    // objects are deleted.
    m_model->setRecordset(nullptr);
}

void DataGrid::setDataSource(jet::Recordset* recordset) {
    m_model->setRecordset(recordset);
    // A grid on view shows rows at once, whenever its recordset is opened.
    if (isVisible())
        showDeferredRows(recordset);
    updateReadingNotice();
}

jet::Recordset* DataGrid::dataSource() const {
    return m_model->recordset();
}

void DataGrid::refresh() {
    m_model->reload();
}

void DataGrid::refreshColumn(int column) {
    // Dropping the kept edit of the column makes the next fetch ask the owner again.
    m_unboundEdits.remove(column);
    m_model->columnChanged(column);
}

void DataGrid::rebind() {
    // Handing the model its own recordset again makes it bind afresh.
    m_model->setRecordset(m_model->recordset());
}

DataGridColumn* DataGrid::addColumn(const QString& caption, const QString& dataField) {
    // The column's index is its position at the time it is added, which is what column() looks it
    // up by.
    m_columns.push_back(std::unique_ptr<DataGridColumn>(
        new DataGridColumn(this, int(m_columns.size()), caption, dataField)));
    rebuildColumns();
    return m_columns.back().get();
}

DataGridColumn* DataGrid::column(int index) const {
    return index >= 0 && index < int(m_columns.size()) ? m_columns[index].get() : nullptr;
}

void DataGrid::clearColumns() {
    m_columns.clear();
    rebuildColumns();
}

// Widths are read from the header before the model takes the new columns and put back for each
// column that existed before; new columns keep the header's default width.
void DataGrid::rebuildColumns() {
    QStringList fields;
    QStringList captions;
    QList<int> widths;
    for (const auto& column : m_columns) {
        fields << column->dataField();
        captions << column->caption();
    }
    for (int c = 0; c < m_header->count(); ++c)
        widths << m_header->sectionSize(c);
    m_model->setColumns(fields);
    m_model->setCaptions(captions);
    m_header->setEditorCount(int(m_columns.size()));
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (c < widths.size())
            m_header->resizeSection(c, widths[c]);
        applyColumn(m_columns[c].get());
    }
}

void DataGrid::applyColumn(const DataGridColumn* column) {
    const int c = column->index();
    // A column the model does not have is left alone.
    if (c >= m_model->columnCount())
        return;
    m_view->setColumnHidden(c, !column->isVisible());
    // All captions are sent again, since the model takes the list whole.
    QStringList captions;
    for (const auto& each : m_columns)
        captions << each->caption();
    m_model->setCaptions(captions);
    m_header->placeEditors();
    m_view->viewport()->update();
}

QString DataGrid::caption() const {
    return m_captionLabel->text();
}

void DataGrid::setCaption(const QString& caption) {
    m_captionLabel->setText(caption);
    m_captionLabel->setVisible(!caption.isEmpty());
}

QString DataGrid::splitCaption() const {
    return m_splitCaptionLabel->text();
}

void DataGrid::setSplitCaption(const QString& caption) {
    m_splitCaptionLabel->setText(caption);
    m_splitCaptionLabel->setVisible(!caption.isEmpty());
}

QString DataGrid::name() const {
    // The split caption, when set, names the grid; otherwise the main caption does.
    return splitCaption().isEmpty() ? caption() : splitCaption();
}

bool DataGrid::recordSelectors() const {
    return !m_view->verticalHeader()->isHidden();
}

void DataGrid::setRecordSelectors(bool shown) {
    m_view->verticalHeader()->setVisible(shown);
}

bool DataGrid::filterBar() const {
    return m_header->isFilterBarVisible();
}

void DataGrid::setFilterBar(bool shown) {
    m_header->setFilterBarVisible(shown);
}

int DataGrid::rowHeight() const {
    return m_view->verticalHeader()->defaultSectionSize();
}

void DataGrid::setRowHeight(int height) {
    m_view->verticalHeader()->setMinimumSectionSize(qMin(height, 10));
    m_view->verticalHeader()->setDefaultSectionSize(height);
}

void DataGrid::setRowColors(const QColor& even, const QColor& odd) {
    m_evenRow = even;
    m_oddRow = odd;
    applyPalette();
}

void DataGrid::setLineColor(const QColor& color) {
    m_lineColor = color;
    applyPalette();
}

void DataGrid::setMarqueeColor(const QColor& color) {
    m_marquee = color;
    m_view->viewport()->update();
}

void DataGrid::setSurfaceColor(const QColor& color) {
    m_surface = color;
    applyPalette();
}

// Coalesces changes: the first call queues setPaletteDue, and later calls before the loop runs
// only update the colour members, so one style sheet covers them all.
void DataGrid::applyPalette() {
    // Each sheet set polishes the grid again with every child it holds (a
    // filter cell per column), and a window sets a new grid's colours one
    // at a time: the sheet is set once for them all.
    if (m_paletteDue)
        return;
    m_paletteDue = true;
    QMetaObject::invokeMethod(this, &DataGrid::setPaletteDue, Qt::QueuedConnection);
}

// Returns at once when a Polish event has already applied the sheet, so the queued call does not
// set it a second time.
void DataGrid::setPaletteDue() {
    if (!m_paletteDue)
        return;
    m_paletteDue = false;
    // Headers, record selectors, filter cells and captions in the grid's
    // surface and line colours; the cells themselves are painted by the
    // delegate.
    const QString surface = m_surface.name();
    const QString line = m_lineColor.name();
    const QString even = m_evenRow.name();
    // %1 is the surface colour, %2 the line colour, %3 the even-row colour, which fills the view
    // below the last row.
    setStyleSheet(
        QStringLiteral("QTableView { border: none; background: %3; }"
                       "QHeaderView { background: %1; border: none; }"
                       "QHeaderView::section { background: %1; color: #2d3540; border: none;"
                       " border-right: 1px solid %2; border-bottom: 1px solid %2;"
                       " padding: 2px 4px; }"
                       "QTableCornerButton::section { background: %1; border: none;"
                       " border-right: 1px solid %2; border-bottom: 1px solid %2; }"
                       "QLineEdit#FilterBarEditor { background: #fffdf3; border: none;"
                       " padding: 0 3px; }"
                       "QLabel#DataGridSplitCaption, QLabel#DataGridCaption { background: %1;"
                       " color: #1f4e8c; font-weight: bold; padding: 3px;"
                       " border-bottom: 1px solid %2; }")
            .arg(surface, line, even));
    m_view->viewport()->update();
}

bool DataGrid::event(QEvent* event) {
    // A grid shown, printed or grabbed before the loop has turned has its
    // colours all the same.
    if (event->type() == QEvent::Polish)
        setPaletteDue();
    return QWidget::event(event);
}

int DataGrid::row() const {
    return m_model->currentRow();
}

void DataGrid::setCol(int column) {
    // Out-of-range columns are ignored.
    if (column < 0 || column >= columnCount())
        return;
    m_col = column;
    const int r = row();
    // With no current row or with the filter bar active only m_col changes; m_following keeps
    // onViewCurrentChanged from treating the index change as a move by the user.
    if (r >= 0 && !m_filterActive) {
        m_following = true;
        m_view->setCurrentIndex(m_model->index(r, column));
        m_following = false;
    }
}

QVariant DataGrid::bookmark() const {
    return m_model->bookmark(row());
}

// Returns true when there is no open editor, when the editor's own store is already running, or
// when takeEdit gives no text; false only when commitCell refuses the value.
bool DataGrid::commitOpenEditor() {
    const QModelIndex index = m_view->currentIndex();
    QWidget* editor = index.isValid() ? m_view->indexWidget(index) : nullptr;
    // An editor being stored already is the view's to finish.
    if (!editor || m_storingEditor)
        return true;
    const std::optional<QString> text =
        DataGridDelegate::takeEdit(editor, currentCellValue(index.column()));
    // Closed first: a refusal's message may take the focus, whose loss would
    // make the editor store its text a second time.
    emit m_view->itemDelegate()->closeEditor(editor);
    return !text || commitCell(index.column(), *text);
}

void DataGrid::setEditActive(bool active) {
    if (!active) {
        // Any focused child, an editor or a filter cell, gives the focus back to the view.
        if (QWidget* focus = m_view->focusWidget(); focus && focus != m_view)
            m_view->setFocus();
        return;
    }
    // Activating prefers the filter cell of the grid's column when the filter bar is active and
    // shown; otherwise it opens the editor on the current row, and with no current row nothing
    // opens.
    if (m_filterActive && filterBar()) {
        if (QLineEdit* editor = m_header->editor(m_col)) {
            editor->setFocus();
            return;
        }
    }
    if (row() >= 0)
        m_view->edit(m_model->index(row(), m_col));
}

int DataGrid::visibleRows() const {
    // The divisor is at least 1, so a zero row height cannot divide by zero; e.g. a 410 px
    // viewport with 20 px rows gives 20.
    return qMax(0, m_view->viewport()->height() / qMax(1, rowHeight()));
}

int DataGrid::rowCountShown() const {
    return m_model->rowCount();
}

jet::Recordset* DataGrid::recordsetOnShownRow() const {
    // The model shows no current row while the rows are unread: asking the
    // recordset for one would read them.
    jet::Recordset* rs = dataSource();
    return rs && row() >= 0 ? rs : nullptr;
}

// The caller's function sees the error first: returning true rethrows it to the caller, otherwise
// the grid reports it. With no shown row nothing is deleted.
void DataGrid::deleteRow(const std::function<bool(const jet::Error&)>& callersOwn) {
    jet::Recordset* rs = recordsetOnShownRow();
    if (!rs)
        return;
    try {
        rs->Delete();
    } catch (const jet::Error& e) {
        if (callersOwn && callersOwn(e))
            throw;
        raiseDataError(e);
    }
}

int DataGrid::columnLeft(int column) const {
    // Viewport coordinates are mapped into the grid's own, so the caption labels and header above
    // the cells are counted.
    const int x = m_view->columnViewportPosition(column);
    return m_view->viewport()->mapTo(this, QPoint(x, 0)).x();
}

int DataGrid::rowTop(int row) const {
    const int y = m_view->rowViewportPosition(row);
    return m_view->viewport()->mapTo(this, QPoint(0, y)).y();
}

QVariant DataGrid::cellValue(int row, int column) const {
    // The current row goes through currentCellValue; other rows are read from the model directly.
    if (row >= 0 && row == this->row())
        return currentCellValue(column);
    return m_model->value(row, column);
}

QVariant DataGrid::currentCellValue(int column) const {
    // The model's unbound fetch already shows a kept unbound edit.
    const int r = row();
    // Invalid for an unknown column or when there is no current row.
    return this->column(column) && r >= 0 ? m_model->value(r, column) : QVariant();
}

void DataGrid::keepUnboundEdit(int column, const QVariant& value) {
    m_unboundEdits.insert(column, value);
    // One bookmark serves all kept edits, so they belong to the current row only; the unbound
    // fetch ignores them on any other row.
    m_unboundEditBookmark = bookmark();
}

// For an event-formatted column the owner's formatText may rewrite the value: unchanged gets the
// General Number format, changed is taken as final text (null). Otherwise a value-item text
// replaces the value, else the column's own format applies. Callers read null as "use the value's
// string".
const NumberFormat::Format* DataGrid::formatOf(const DataGridColumn& column,
                                               QVariant* value) const {
    if (column.formatsByEvent()) {
        const QVariant before = *value;
        emit const_cast<DataGrid*>(this)->formatText(column.index(), value);
        // Static, so the returned pointer stays valid after the call.
        static const NumberFormat::Format general(QStringLiteral("General Number"));
        return *value == before ? &general : nullptr;
    }
    if (const QString* text = column.valueItemText(*value)) {
        *value = *text;
        return nullptr;
    }
    return &column.format();
}

QString DataGrid::formatValue(int column, QVariant value) const {
    const DataGridColumn* c = this->column(column);
    if (!c)
        return {};
    const NumberFormat::Format* format = formatOf(*c, &value);
    return format ? format->text(value) : value.toString();
}

QString DataGrid::cellText(int row, int column) const {
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const DataGridColumn* c = this->column(column);
    // Check-box columns give -1 or 0 whatever their format.
    if (c && c->isCheckBox())
        return cellValue(row, column).toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return formatValue(column, cellValue(row, column));
}

bool DataGrid::rowValues(int row, std::span<const int> columns, QVariant* values) const {
    // False for a row outside the shown rows, leaving the values untouched.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    m_model->values(row, columns, values);
    return true;
}

// The UTF-8 form of cellText for a value already read; formatOf may rewrite the value in place.
void DataGrid::appendCellText(int column, QVariant* value, const LocaleNumber& numbers,
                              QByteArray* utf8) const {
    const DataGridColumn* c = this->column(column);
    if (!c)
        return;
    if (c->isCheckBox()) {
        utf8->append(value->toBool() ? "-1" : "0");
        return;
    }
    if (const NumberFormat::Format* format = formatOf(*c, value))
        format->appendUtf8(*value, numbers, utf8);
    else
        Utf8Text::append(value->toString(), utf8);
}

int DataGrid::rowOfBookmark(const QVariant& bookmark) const {
    return m_model->rowOf(bookmark);
}

CellStyle DataGrid::styleOf(int row, int column) const {
    CellStyle style;
    // The current row takes the marquee colour; the others alternate by parity, row 0 even and row
    // 1 odd.
    style.backColor = row == this->row() ? m_marquee : (row % 2 == 0 ? m_evenRow : m_oddRow);
    style.foreColor = palette().color(QPalette::Text);
    const DataGridColumn* c = this->column(column);
    // Style-fetching columns let the owner override either colour; an invalid colour keeps the
    // grid's.
    if (c && c->fetchesStyle()) {
        CellStyle asked;
        emit const_cast<DataGrid*>(this)->fetchCellStyle(column, m_model->bookmark(row), &asked);
        if (asked.backColor.isValid())
            style.backColor = asked.backColor;
        if (asked.foreColor.isValid())
            style.foreColor = asked.foreColor;
    }
    return style;
}

// The owner's beforeColUpdate may change the value or cancel; unbound columns keep the edit in the
// grid, bound ones store it in the field; afterColEdit follows only a success. With a bound column
// and no recordset nothing is stored and true is still returned.
bool DataGrid::commitCell(int column, const QVariant& edited) {
    const DataGridColumn* c = this->column(column);
    jet::Recordset* rs = dataSource();
    if (!c || row() < 0)
        return false;
    QVariant value = edited;
    bool cancel = false;
    emit beforeColUpdate(column, &value, &cancel);
    if (cancel)
        return false;
    if (c->dataField().isEmpty()) {
        keepUnboundEdit(column, value);
    } else if (rs) {
        try {
            jet::Field field = rs->Fields(c->dataField());
            const bool text =
                field.info().kind == jet::JetKind::Text || field.info().kind == jet::JetKind::Memo;
            const bool typed = value.typeId() == QMetaType::QString;
            // Empty typed text becomes Null for non-text fields; text and memo fields store the
            // empty string.
            if (typed && value.toString().isEmpty() && !text) {
                value = QVariant();
            } else if (typed && jet::holdsNumbers(field.info().kind) &&
                       !value.toString().trimmed().isEmpty()) {
                // Read as the planner reads it; the database layer would take
                // "1.200" for 1.2 and store a number nobody typed.
                const std::optional<double> number = TypedNumber::read(value.toString());
                if (!number) {
                    refuseValue(notANumber(value.toString()));
                    return false;
                }
                // The parsed double replaces the text, so the field receives a number rather than
                // a string.
                value = *number;
            }
            field.setValue(value);
        } catch (const jet::Error& e) {
            raiseDataError(e);
            return false;
        }
    }
    // The record selectors are repainted along with the cells.
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
    emit afterColEdit(column);
    return true;
}

void DataGrid::commitEditorText(int column, const QString& text) {
    // Only the outermost call clears the flag, so a nested store leaves it set for the call that
    // began it; while set, commitOpenEditor leaves the editor alone and afterCommit defers
    // messages.
    const bool outer = !m_storingEditor;
    m_storingEditor = true;
    commitCell(column, text);
    if (outer)
        m_storingEditor = false;
}

void DataGrid::afterCommit(std::function<void()> show) {
    // A message raised while an editor stores its text is queued until that store returns;
    // otherwise it is shown at once.
    if (m_storingEditor)
        QMetaObject::invokeMethod(this, std::move(show), Qt::QueuedConnection);
    else
        show();
}

void DataGrid::refuseValue(const QString& reason) {
    // Typed values that are refused go the same way as database errors, under the InvalidValue
    // number.
    raiseDataError(jet::Error(jet::Error::InvalidValue, reason));
}

void DataGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Deferred rows are read the first time the grid is on view.
    showDeferredRows(dataSource());
}

void DataGrid::setRowsReader(RowsReader reader) {
    m_rowsReader = std::move(reader);
}

void DataGrid::setRowStore(RowStore store) {
    m_rowStore = std::move(store);
}

void DataGrid::showDeferredRows(jet::Recordset* recordset) {
    // Nothing to do with no recordset, a closed one, or rows already read or being read.
    if (!recordset || recordset->State() != jet::adStateOpen || recordset->rowsRead() ||
        recordset->rowsBeingRead())
        return;
    // An owner's reader that returns true has taken the reading over; no reader, or false, makes
    // the grid read the rows itself.
    if (!m_rowsReader || !m_rowsReader(*recordset))
        readDeferredRows(recordset);
    updateReadingNotice();
}

void DataGrid::readRowsAgain(jet::Recordset& recordset) {
    showDeferredRows(&recordset);
}

void DataGrid::rowsNotRead(const QString& description) {
    updateReadingNotice();
    // The notice is updated now; the warning is queued so it appears after the current call has
    // returned.
    QMetaObject::invokeMethod(
        this,
        [this, description] {
            warn(this, QStringLiteral("Le righe non sono state lette."), description);
        },
        Qt::QueuedConnection);
}

bool DataGrid::saysRowsAreBeingRead() const {
    // The notice's visibility is the answer, so what is asked matches what the planner sees.
    return !m_readingNotice->isHidden();
}

void DataGrid::updateReadingNotice() {
    const jet::Recordset* recordset = dataSource();
    // Shown only while the recordset reports rows being read; it is sized to the viewport and
    // raised above the cells first.
    const bool reading = recordset && recordset->rowsBeingRead();
    if (reading) {
        m_readingNotice->setGeometry(m_view->viewport()->rect());
        m_readingNotice->raise();
    }
    m_readingNotice->setVisible(reading);
}

void DataGrid::readDeferredRows(jet::Recordset* recordset) {
    if (!recordset || recordset->State() != jet::adStateOpen || recordset->rowsRead())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every exit, the error path included.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        recordset->readRows();
    } catch (const jet::Error& error) {
        // A read error goes no further than here; it is reported through rowsNotRead.
        rowsNotRead(error.description());
    }
}

void DataGrid::raiseDataError(const jet::Error& error) {
    const long number = error.number();
    const QString description = error.description();
    // Number and description are copied into the lambda, since it may run queued after the error
    // object is gone.
    afterCommit([this, number, description] { reportDataError(number, description); });
}

void DataGrid::reportDataError(long number, const QString& description) {
    int response = 1;
    // The owner's error handler may set the response to 0 to take over the report; any other value
    // shows the grid's warning.
    emit this->error(number, &response);
    if (response == 0)
        return;
    warn(this, QStringLiteral("I dati non sono stati salvati."), description);
}

bool DataGrid::moveRecordsetTo(int row) {
    jet::Recordset* rs = dataSource();
    if (!rs)
        return false;
    try {
        // By position: the model row is the recordset's row at that place,
        // found without a search through every row.
        const int position = m_model->recordsetPosition(row);
        const auto move = [&] {
            if (position >= 0)
                rs->setAbsolutePosition(position + 1);
            else
                rs->setBookmark(m_model->bookmark(row)); // refused as no visible row
        };
        // The row left stores its edits as the recordset moves.
        if (m_rowStore && rs->editMode() != jet::adEditNone)
            return m_rowStore(move);
        move();
        return true;
    } catch (const jet::Error& e) {
        // A refused pending row is reported in the words describeRefusal gives it.
        raiseDataError(describeRefusal(e));
        return false;
    }
}

// Only a refused edit is reworded; an empty RefusalText keeps the original error, and the number
// is always kept.
jet::Error DataGrid::describeRefusal(const jet::Error& error) {
    jet::Recordset* rs = dataSource();
    if (!rs || !rs->editRefused())
        return error;
    const QString said = RefusalText::of(*this, error);
    return said.isEmpty() ? error : jet::Error(error.number(), said);
}

// Used on Escape: cancels a refused pending edit and repaints, returning true only when there was
// one.
bool DataGrid::takeBackRefusedRow() {
    jet::Recordset* rs = dataSource();
    if (!rs || !rs->editRefused())
        return false;
    rs->CancelUpdate();
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
    return true;
}

void DataGrid::onCurrentRowChanged(int row) {
    // Kept unbound edits belong to the row being left.
    if (row != m_lastRow)
        m_unboundEdits.clear();
    m_following = true;
    if (row >= 0) {
        // m_following makes onViewCurrentChanged ignore this change; m_col is clamped into the
        // columns, e.g. 7 with five columns uses 4.
        const QModelIndex index = m_model->index(row, qBound(0, m_col, columnCount() - 1));
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    } else {
        // With no current row the view has no current cell either.
        m_view->selectionModel()->clearCurrentIndex();
    }
    m_following = false;
    if (row != m_lastRow) {
        const int last = m_lastRow;
        m_lastRow = row;
        // Reports the row left and the current column, only when the row really changed.
        emit rowColChange(last, m_col);
    }
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Ignores the changes the grid makes itself, those during a model reset, and an invalid index.
    if (m_following || m_resetting || !current.isValid())
        return;
    const int lastRow = m_lastRow;
    const int lastCol = m_col;
    m_filterActive = false;
    // A move to another row moves the recordset first; when it is refused the view goes back to
    // the recordset's row and the previous column.
    if (current.row() != m_model->currentRow()) {
        if (!moveRecordsetTo(current.row())) {
            // The recordset stays where it was (a pending row was refused):
            // so does the grid.
            m_following = true;
            const int back = m_model->currentRow();
            if (back >= 0)
                m_view->selectionModel()->setCurrentIndex(
                    m_model->index(back, previous.isValid() ? previous.column() : m_col),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_following = false;
            return;
        }
        // Following the recordset put the view on the row's former column:
        // the cell clicked is the current one.
        if (m_view->currentIndex() != current) {
            m_following = true;
            m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            m_following = false;
        }
    }
    m_col = current.column();
    // Column-only moves are reported here; a row move was already reported by onCurrentRowChanged,
    // which changed m_lastRow.
    if (lastCol != m_col && lastRow == m_lastRow)
        emit rowColChange(lastRow, lastCol);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove)
        emit mouseMove();
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        m_readingNotice->setGeometry(m_view->viewport()->rect());
    // Back in the cells: editing means the cells again, not the filter bar.
    // Keys that reach the cells without a click find the row on the grid's
    // column, which may be a hidden one (the key): the arrows would have no
    // cell to move along, so the row is shown on its first visible cell.
    if (watched == m_view && event->type() == QEvent::FocusIn) {
        m_filterActive = false;
        if (m_view->isColumnHidden(m_col))
            setCol(firstShownColumn());
    }
    // An open editor takes its own Esc; one that reaches the cells takes a
    // refused row back.
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && takeBackRefusedRow())
        return true;
    // Every other event continues to its target.
    return QWidget::eventFilter(watched, event);
}

int DataGrid::firstShownColumn() const {
    const QHeaderView* header = m_view->horizontalHeader();
    // Walks the visual order, so the leftmost shown column wins even after columns are moved; with
    // every column hidden m_col is returned.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return column;
    }
    return m_col;
}

void DataGrid::setBar(QWidget* bar) {
    GridBarKeys::join(this, bar);
}

bool DataGrid::exportToFile(const QString& path, bool append, QString* error) const {
    return GridHtmlExport::write(*this, path, append, error);
}

void DataGrid::printPreview() {
    GridPrint::preview(*this, window());
}
