// jet::freeBeside: memory the program let go of, freed on a thread of its
// own. Freeing the million rows of a recordset that a restore or a switch
// replaces keeps the allocator busy for a second or more; on the window's
// thread, the window would stand still for it.
#pragma once

#include <functional>

namespace jet {

// Runs `task` on the one thread that frees what the program let go, after
// every task handed to it before: memory given back to the system after the
// rows freed before it. Returns at once. `task` may touch nothing that
// another thread uses.
void freeBeside(std::function<void()> task);

} // namespace jet
