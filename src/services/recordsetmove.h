// The moves of a navigation bar over a recordset, shared by every panel.
#pragma once

namespace jet {
class Recordset;
}

enum class RecordsetMove { First, Previous, Next, Last };

namespace RecordsetMoves {

// Moves only when the recordset holds rows; a step past either end is
// brought back by the recordset's own move handler.
void moveIfRows(jet::Recordset* recordset, RecordsetMove move);

} // namespace RecordsetMoves
