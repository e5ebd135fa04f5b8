// RowsNotHeld: what a re-read of every row of a recordset does with the rows
// its source gives that the recordset does not hold (rows another
// workstation added since they were read).
#pragma once

namespace jet {

// Leaves them out, as Resync does; or lets them join after the others, for
// a command that shows every row the file holds once it has written them.
enum class RowsNotHeld { LeftOut, Joined };

} // namespace jet
