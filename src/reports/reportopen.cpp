/*
 * Opens a report's run; when the file cannot be read now, it gives the window back and shows one
 * box with the planner's words and the refusal reason.
 */
#include "reports/reportopen.h"

#include "mainwindow/fmain.h"
#include "reports/reporthold.h"
#include "services/cfunction.h"
#include "startup/bmain.h"

namespace Reports {

std::unique_ptr<ReportRun> openRunOrTell(fMain& window, ReportHold& hold,
                                         const jet::Connection& source, const QString& sql,
                                         const NotPrinted& words) {
    QString refused;
    std::unique_ptr<ReportRun> run = openRun(source, sql, &refused);
    if (run)
        return run;
    // The pointer, grids and focus are returned before the box shows.
    hold.laidOut();
    bMain::oFunction->ShowMessage(&window, window.TSK, words.title, words.notDone,
                                  words.unread + QStringLiteral("\r\n\r\n") + refused, 1, 1);
    return nullptr;
}

} // namespace Reports
