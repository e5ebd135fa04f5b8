// A load plan that another workstation deleted after the plan list was read
// still stands in the list: the commands that work on it (load list, 3D view,
// route) say that it is gone instead of printing or showing nothing.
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
// uses, and is false.
bool require(QWidget* owner, const QString& title, jet::Connection& connection,
             jet::Recordset& plans);

} // namespace LoadPlanPresence
