// The planner's words for a row of a grid that its table refused to store:
// which value, in which column of which grid, why, and how to get out of it
// (correct the value, or take the row back with Esc). No SQL, no field
// names the grid does not show.
#pragma once

#include <QString>

class DataGrid;

namespace jet {
class Error;
}

namespace RefusalText {

// The text for the grid's current row, whose store failed with `error`;
// empty when the failure names no value of the row (a value used by
// another row, a column left empty that must have one): the caller keeps
// the error's own description.
QString of(DataGrid& grid, const jet::Error& error);

} // namespace RefusalText
