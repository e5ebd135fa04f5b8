// Printing of a data grid: its shown rows and columns laid out into pages of
// the report layer, as the grid shows them (captions, widths, alignment,
// number formats, row height, cell and row colours from the grid's style
// callbacks), and the modal preview from which the planner prints or saves
// a PDF file. A grid of thousands of rows is laid out a slice at a time,
// with the message loop turning between two slices.
#pragma once

#include "platform/report/reportdocument.h"

#include <functional>

class DataGrid;
class QWidget;

namespace GridPrint {

// Lays the grid out by its print settings. The cell-style callbacks of the
// columns that fetch their style, and the row-style callback when the grid
// fetches row styles, are raised once per row, from the top row down.
// `between`, when given, is called between two rows whenever the layout has
// gone on for a slice of time since it was last called (or began); the grid,
// its rows and its callbacks' state must not change meanwhile.
ReportDocument layout(DataGrid& grid, const std::function<void()>& between = {});

// Lays the grid out, turning the message loop between its slices, calls
// `laidOut` (when given) and shows the preview modally over `owner`;
// returns when the planner closes it. Whoever calls it holds the window so
// that nothing reaches the grid while the loop turns.
void preview(DataGrid& grid, QWidget* owner, const std::function<void()>& laidOut = {});

} // namespace GridPrint
