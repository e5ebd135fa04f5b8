// The pallets ticked for an optimisation run as the file holds them when the
// run starts. The window holds the pallets as it last read them; another
// workstation (or another copy of the program on the same data folder) may
// have deleted or changed some of the ticked ones since. The run reads the
// ticked pallets alone again, by their ids, so the engine is offered what
// the file holds and the pallets gone are named before it starts; the rest
// of a large warehouse is not read.
#pragma once

#include <QStringList>

namespace jet {
class Recordset;
} // namespace jet

namespace TickedPallets {

// When someone else has written the pallet table since `rstBoxes` (the
// window's pallet recordset) read it, reads the pallets `ticked` shows (a
// clone of it narrowed to the ticked pallets) again from the table: a
// pallet changed shows the table's values in both, one deleted leaves both.
// The codes of the pallets deleted, in the order `ticked` showed them;
// nothing read and none gone while the rows match the table.
QStringList readAgain(jet::Recordset& rstBoxes, jet::Recordset& ticked);

// The planner's words for ticked pallets that were deleted: their codes, or
// their count and the first few codes when there are many.
QString goneText(const QStringList& codes);

} // namespace TickedPallets
