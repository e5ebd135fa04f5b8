// The pallets ticked for an optimisation run as the file holds them when the
// run starts. The window holds the pallets as it last read them; another
// workstation (or another copy of the program on the same data folder) may
// have deleted or changed some of the ticked ones since, altered the table's
// columns, or deleted a ticked pallet and given its id to a new one. The run
// reads the ticked pallets alone again, by their ids, so the engine is
// offered what the file holds and the pallets gone are named before it
// starts; the rest of a large warehouse is not read.
#pragma once

#include <QStringList>

#include <memory>
#include <vector>

namespace jet {
class Recordset;
} // namespace jet

namespace TickedPallets {

// What reading the ticked pallets again found.
struct Reread {
    // The codes of the ticked pallets the file no longer holds under their
    // ids, in the order the ticked rows showed them: those deleted, and
    // those whose id another pallet holds now.
    QStringList gone;
    // The ids of those another pallet holds now, and of any row the filter
    // shows now that the ticked rows did not: such a pallet was never
    // ticked, and is for the caller to take out of the selection.
    std::vector<qint64> taken;
};

// When someone else has written the pallet table since `rstBoxes` (the
// window's pallet recordset) read it, reads the pallets `ticked` shows (a
// clone of it narrowed to the ticked pallets) again from the table: a
// pallet changed shows the table's values, one deleted leaves. `ticked` is
// then a new clone of `rstBoxes` under the same filter, so it shows the rows
// as read, also when the table's columns changed and the rows were read
// under the table's description as it is now. A row whose code is no longer
// the code the ticked row had is another pallet under a ticked pallet's id.
// Nothing read and none gone while the rows match the table.
Reread readAgain(jet::Recordset& rstBoxes, std::shared_ptr<jet::Recordset>& ticked);

// The planner's words for ticked pallets that were deleted: their codes, or
// their count and the first few codes when there are many.
QString goneText(const QStringList& codes);

} // namespace TickedPallets
