// The moves of a navigation bar over a recordset, shared by every panel.
#pragma once

class DataGrid;
class QString;

namespace jet {
class Recordset;
}

enum class RecordsetMove { First, Previous, Next, Last };

namespace RecordsetMoves {

// Moves only when the recordset holds rows; a step past either end is
// brought back by the recordset's own move handler.
void moveIfRows(jet::Recordset* recordset, RecordsetMove move);

// The move of a bar under `grid`, over the recordset the grid shows, as the
// handler `routine` runs it: a failure ends in the standard error box. A row
// whose store its table refuses stays in the grid for correction, and the
// box names the refused value (DataGrid::describeRefusal).
void moveGridRow(DataGrid* grid, RecordsetMove move, const QString& routine);

} // namespace RecordsetMoves
