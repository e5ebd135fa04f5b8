// A load plan that another workstation deleted after the plan list was read
// still stands in the list: the commands that work on it (load list, 3D view,
// route) say that it is gone instead of printing or showing nothing, and a
// file they cannot read now stops them before anything is done.
#pragma once

class QString;
class QWidget;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace LoadPlanPresence {

// True when the plan on the current row of `plans` is still stored on
// `connection`. Otherwise tells the planner, over `owner` and under `title`,
// that the plan was deleted by another user, in the words a delete of it
// uses, and is false. A file that another workstation holds is waited for
// beside the window; one that still cannot be read (held,
// its disk full) is told in one box under `title`, `notDone` ("Lista di
// carico non stampata.") and why, naming the file, and is false too.
bool require(QWidget* owner, const QString& title, const QString& notDone,
             jet::Connection& connection, jet::Recordset& plans);

} // namespace LoadPlanPresence
