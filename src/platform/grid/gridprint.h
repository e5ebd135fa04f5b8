// Printing of a data grid: its shown rows and columns laid out into pages of
// the report layer, as the grid shows them (captions, widths, alignment,
// number formats, row height, cell and row colours from the grid's style
// callbacks), and the modal preview from which the planner prints or saves
// a PDF file.
#pragma once

#include "platform/report/reportdocument.h"

class DataGrid;
class QWidget;

namespace GridPrint {

// Lays the grid out by its print settings. The cell-style callbacks of the
// columns that fetch their style, and the row-style callback when the grid
// fetches row styles, are raised once per row, from the top row down.
ReportDocument layout(DataGrid& grid);

// Lays the grid out and shows the preview modally over `owner`; returns when
// the planner closes it.
void preview(DataGrid& grid, QWidget* owner);

} // namespace GridPrint
