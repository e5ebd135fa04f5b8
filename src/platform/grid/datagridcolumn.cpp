// Column settings of the data grid; each change is applied to the grid.
#include "platform/grid/datagridcolumn.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"

#include <QHeaderView>
#include <QTableView>

// Keeps one grid column's settings and passes most changes straight to the owning grid through
// applyColumn, so the view follows them at once. Width and filter text are not stored here: they
// are read from and written to the grid's header and filter header at the column's index. value,
// text and setValue act on the grid's current row, a bound column through the recordset's field
// and an unbound one through the grid's kept edits.
DataGridColumn::DataGridColumn(DataGrid* grid, int index, const QString& caption,
                               const QString& dataField)
    : m_grid(grid), m_index(index), m_caption(caption), m_dataField(dataField) {}

void DataGridColumn::setCaption(const QString& caption) {
    m_caption = caption;
    m_grid->applyColumn(this);
}

void DataGridColumn::setNumberFormat(const QString& format) {
    m_format = NumberFormat::Format(format);
    // The reserved format name marks the column as one whose texts come from the grid's FormatText
    // event.
    m_formatsByEvent = format == QLatin1String(NumberFormat::kFormatTextEvent);
    m_grid->applyColumn(this);
}

void DataGridColumn::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    m_grid->applyColumn(this);
}

int DataGridColumn::width() const {
    return m_grid->view()->horizontalHeader()->sectionSize(m_index);
}

bool DataGridColumn::setWidth(int width) {
    // Only negative widths are refused; a width of 0 goes to the header.
    if (width < 0)
        return false;
    m_grid->view()->horizontalHeader()->resizeSection(m_index, width);
    return true;
}

void DataGridColumn::setVisible(bool visible) {
    m_visible = visible;
    m_grid->applyColumn(this);
}

void DataGridColumn::setLocked(bool locked) {
    // Unlike most setters, this does not call applyColumn.
    m_locked = locked;
}

void DataGridColumn::setValueItems(const QList<ValueItem>& items) {
    m_valueItems = items;
    // The keys are rebuilt in the same order as the items, so a key's position is also its item's
    // position in m_valueItems.
    m_valueItemKeys.clear();
    for (const ValueItem& item : items)
        m_valueItemKeys << item.value.toString();
    m_grid->applyColumn(this);
}

const QString* DataGridColumn::valueItemText(const QVariant& value) const {
    if (m_valueItems.isEmpty() || value.isNull())
        return nullptr;
    // The match is by text, so a value of int 1 finds an item whose value is the string "1".
    const qsizetype found = m_valueItemKeys.indexOf(value.toString());
    return found < 0 ? nullptr : &m_valueItems[found].displayValue;
}

void DataGridColumn::setPresentation(Presentation presentation) {
    m_presentation = presentation;
    m_grid->applyColumn(this);
}

void DataGridColumn::setButton(bool button) {
    m_button = button;
    m_grid->applyColumn(this);
}

void DataGridColumn::setFetchStyle(bool fetch) {
    m_fetchStyle = fetch;
    m_grid->applyColumn(this);
}

void DataGridColumn::setDividerColor(const QColor& color) {
    m_dividerColor = color;
    m_grid->applyColumn(this);
}

void DataGridColumn::setDropDown(DropDownGrid* dropDown) {
    m_dropDown = dropDown;
}

QString DataGridColumn::filterText() const {
    return m_grid->filterHeader()->filterText(m_index);
}

void DataGridColumn::setFilterText(const QString& text) {
    m_grid->filterHeader()->setFilterText(m_index, text);
}

QVariant DataGridColumn::value() const {
    return m_grid->currentCellValue(m_index);
}

QString DataGridColumn::text() const {
    const QVariant v = value();
    // A check box column shows "-1" for true and "0" for false, whatever its number format.
    if (isCheckBox())
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return m_grid->formatValue(m_index, v);
}

bool DataGridColumn::setValue(const QVariant& value) {
    if (m_grid->row() < 0)
        return false;
    if (m_dataField.isEmpty()) {
        m_grid->keepUnboundEdit(m_index, value);
        // The repaint makes the cell show the kept value at once.
        m_grid->view()->viewport()->update();
        return true;
    }
    try {
        m_grid->dataSource()->Fields(m_dataField).setValue(value);
    } catch (const jet::Error&) {
        // A field that refuses the value leaves the cell unrepainted and reports only false.
        return false;
    }
    m_grid->view()->viewport()->update();
    return true;
}

QString DataGridColumn::cellText(const QVariant& bookmark) const {
    return m_grid->cellText(m_grid->rowOfBookmark(bookmark), m_index);
}
