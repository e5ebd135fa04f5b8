/*
 * Rebuilds the print grid for one report: its columns from the column table, then its titles, row
 * height and styling, then its rows, width and fixed landscape page settings. The rows are bound
 * only once that layout is complete.
 */
#include "reports/printgrid.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"

namespace Reports {

void layOut(DataGrid& grid, const std::vector<ReportColumn>& columns, const PrintGridSetup& setup,
            jet::Recordset* rows, int width) {
    // The grid is unbound first and rebound at the end, so the rows meet only the finished
    // columns.
    grid.setDataSource(nullptr);
    grid.clearColumns();
    // Row styling stays off for ColourCell reports, where only one column fetches its style.
    grid.setFetchRowStyle(false);
    for (const ReportColumn& c : columns) {
        DataGridColumn* column =
            grid.addColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.field));
        column->setWidth(c.width);
        column->setAlignment(c.align == ReportColumn::Right    ? Qt::AlignRight
                             : c.align == ReportColumn::Centre ? Qt::AlignHCenter
                                                               : Qt::AlignLeft);
        if (c.format)
            column->setNumberFormat(QString::fromUtf8(c.format));
        column->setVisible(c.visible);
    }
    grid.setSplitCaption(setup.tableTitle);
    grid.setRowHeight(setup.rowHeight);
    if (setup.style == PrintGridSetup::ColourCell) {
        // If the grid has no column 1, no cell style is fetched.
        if (DataGridColumn* colour = grid.column(1))
            colour->setFetchStyle(true);
    } else {
        grid.setFetchRowStyle(true);
    }
    grid.setDataSource(rows);
    grid.setGeometry(0, grid.y(), width, grid.height());

    GridPrintInfo& info = grid.printInfo();
    info.title = setup.printTitle;
    info.orientation = GridPrintInfo::Landscape;
    info.repeatColumnHeaders = true;
    info.pageNumbers = true;
    info.marginLeft = 360;
    info.marginRight = 330;
    info.marginTop = 300;
    info.marginBottom = 300;
}

} // namespace Reports
