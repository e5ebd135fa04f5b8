// "Esporta su Excel" beside the window. The document of a grid of a million
// rows takes seconds to make and to write, so the window's thread makes it a
// slice of rows at a time between turns of its message loop, the only thread
// that may read the grid's rows, while a thread of its own writes each slice
// into the file as it comes (FileWork): the window repaints and answers,
// held as for a backup, and the progress pane follows the rows written. Only
// the slices' bytes cross from one thread to the other.
#pragma once

#include <QString>

class DataGrid;
class ServiceHost;

namespace HtmlExportWork {

// Writes the document of the rows and columns `grid` shows into `path`,
// replacing the file once the whole document is written, with the window of
// `host` held meanwhile. False with *error (the file's own words) when the
// file could not be written: it then keeps its old content, or stays
// missing, and nothing of the new one is left.
bool write(ServiceHost& host, const DataGrid& grid, const QString& path, QString* error);

} // namespace HtmlExportWork
