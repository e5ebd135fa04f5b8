// The HTML export of a data grid: one table with a header row of the shown
// columns' captions and one row per grid row with the texts the cells show,
// readable by spreadsheet programs.
#pragma once

#include <QString>

class DataGrid;

namespace GridHtmlExport {

// The document for the grid's shown rows and columns.
QString html(const DataGrid& grid);

// Writes the document into the file: replacing it atomically (append
// false) or adding to its end. False with *error when the file cannot be
// written; a replaced file then keeps its old content.
bool write(const DataGrid& grid, const QString& path, bool append, QString* error);

} // namespace GridHtmlExport
