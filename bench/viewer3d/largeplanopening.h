// "Vista 3D" of a plan of 1,024,000 boxes, 512 containers of 2,000: the
// viewer's opening as the main window runs it once the copy into the 3D
// database has ended (its read of the database, the first container loaded),
// with the main window's stand-in holding the window meanwhile: its time,
// the longest time the event loop stands still, seen by a call posted every
// 50 ms (goal: at most 0.5 s), and the resident memory kept once the viewer
// has gone (goal: within 50 MB of before).
#pragma once

#include <QString>

namespace LargePlanOpening {

// Fills the 3D database `db3D`, which holds a result whose first container
// holds 2,000 boxes, with that container `containers` times over, then
// opens the viewer on it and prints what it measured. False when the
// database could not be filled.
bool measure(const QString& db3D, int containers = 512);

} // namespace LargePlanOpening
