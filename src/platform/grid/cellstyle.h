// The style a grid asks its owner for when it paints a cell of a column
// whose cell-style callback is on: invalid colours keep the grid's own.
#pragma once

#include <QColor>

struct CellStyle {
    QColor backColor;
    QColor foreColor;
};
