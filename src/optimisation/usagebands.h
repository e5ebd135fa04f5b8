// The colour bands of a container's used volume, as the result and load-plan
// grids paint them, read from the text the grid shows.
#pragma once

#include <QString>

namespace UsageBands {

// The used volume in a cell's text as the grid shows it (decimal comma or
// point); 0 for a text that does not start with a number.
double fromCellText(QString text);

// The band colour (red + 256 green + 65536 blue) of a used volume; -1 below
// 0, where the cell keeps the grid's own colours. Each band includes its
// lower bound.
int colourOf(double usage);

} // namespace UsageBands
