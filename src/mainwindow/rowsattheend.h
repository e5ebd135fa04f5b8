// The window's recordsets at the close. The program's process ends with its
// main window, and the system takes the memory of their rows back whole, far
// sooner than a million rows freed one by one: the more so once the web
// view's processes have been forked from this one, after which every page
// freed is first copied. So the close sets them aside instead of freeing
// them; a window deleted while the process goes on (as tests do) frees them
// as it goes.
#pragma once

#include <memory>

namespace jet {
class Recordset;
}

namespace RowsAtTheEnd {

// Keeps `rows` until release() or the end of the process.
void keep(std::shared_ptr<jet::Recordset> rows);

// Frees what keep() holds. Called as the window is deleted.
void release();

} // namespace RowsAtTheEnd
