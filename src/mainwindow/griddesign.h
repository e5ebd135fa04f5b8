// The design of a grid's columns written as a table: caption, bound field
// (empty for an unbound column), number format, width in pixels (0 keeps the
// grid's default) and whether the column is hidden. The window and the
// subsystems that lay out its grids use it so a layout reads as the table it
// is.
#pragma once

#include <initializer_list>

class DataGrid;

struct ColumnDesign {
    const char* caption;
    const char* field;
    const char* format;
    int width;
    bool hidden;
};

namespace GridDesign {

// Replaces the grid's columns with the designed ones, in order.
void setColumns(DataGrid* grid, std::initializer_list<ColumnDesign> columns);

} // namespace GridDesign
