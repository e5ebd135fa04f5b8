// A report's run opened from a command: when its rows cannot be read now
// (another workstation holds their file, its disk is full), the window is
// given back and the planner is told in one box that nothing was printed.
#pragma once

#include "reports/reportrun.h"

#include <QString>

#include <memory>

class fMain;

namespace Reports {

class ReportHold;

// The box's words: its title, what was not done, and which rows could not
// be read; the reason, naming the file, follows them.
struct NotPrinted {
    QString title;
    QString notDone;
    QString unread;
};

// openRun of `sql` on the file of `source`. Null when that file cannot be
// read now: `hold` has then given the window back and the planner has been
// told over `window` in `words`. Any other failure is thrown.
std::unique_ptr<ReportRun> openRunOrTell(fMain& window, ReportHold& hold,
                                         const jet::Connection& source, const QString& sql,
                                         const NotPrinted& words);

} // namespace Reports
