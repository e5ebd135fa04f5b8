// jet::ReplacementHold over an exclusive transaction of a connection of its
// own, which writes nothing and is rolled back when the hold goes.
#include "platform/jet/replacementhold.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/filelock.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace jet {

ReplacementHold::~ReplacementHold() {
    // Ends the transaction, which changed nothing, and lets the file go.
    sqlite3_close(m_db);
}

std::unique_ptr<ReplacementHold> ReplacementHold::take(const QString& databasePath) {
    return takeWithin(databasePath, 0);
}

void ReplacementHold::waitUntilFree(const QString& databasePath) {
    takeWithin(databasePath, kBusyTimeoutMs);
}

std::unique_ptr<ReplacementHold> ReplacementHold::takeWithin(const QString& databasePath,
                                                             int waitMs) {
    if (!QFileInfo(databasePath).isFile())
        return nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Without a wait, a file that someone holds now is refused at once.
    // The exclusive transaction is what a commit needs: it is granted only
    // when no other connection reads the file or has begun to write it.
    sqlite3_busy_timeout(db, waitMs);
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return std::unique_ptr<ReplacementHold>(new ReplacementHold(db));
    sqlite3_close(db);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw Error(Error::FileInUse, FileLock::inUse(databasePath) + u'.');
    return nullptr;
}

} // namespace jet
