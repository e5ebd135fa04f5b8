// The rows of the main window's tables read at the start on a thread of
// their own, from the moment the databases are open and up to date, while
// the start goes on creating the main window and restoring its settings on
// its own thread. The start then waits for them turning the message loop,
// the splash's bar creeping towards the recordsets' first step as the rows
// are read, and the window's opening of its recordsets takes them: a large
// warehouse never holds the splash still. The reads use connections of
// their own; the window's thread uses its connections as ever.
#pragma once

#include "mainwindow/rowsahead.h"

#include <memory>

class fMain;
namespace OffWindowThread {
class Started;
}

class StartRowsAhead {
public:
    // Prepares the reads on the long-lived connections as they are open now
    // and starts them.
    StartRowsAhead();
    // Reads not handed over (a start that fails before the window's
    // recordsets are opened) are stopped and waited for.
    ~StartRowsAhead();
    StartRowsAhead(const StartRowsAhead&) = delete;
    StartRowsAhead& operator=(const StartRowsAhead&) = delete;

    // Waits until the reads have ended, turning the message loop, the
    // splash's bar moving from its last step towards `nextStep` by the share
    // of the rows read; then leaves them to `window` for its next
    // InizialieRecordset.
    void handTo(fMain& window, int nextStep);

private:
    RowsAhead m_ahead;
    std::unique_ptr<OffWindowThread::Started> m_reading;
};
