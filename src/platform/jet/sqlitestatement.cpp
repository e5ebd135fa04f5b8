// SqliteStatement: prepare, bind, step, finalize.
#include "platform/jet/sqlitestatement.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/valueconvert.h"

#include <sqlite3.h>

namespace jet {

SqliteStatement::SqliteStatement(ConnectionCore& core, const QString& sql) : m_core(core) {
    core.refuseWhilePausing();
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(core.db(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc == SQLITE_OK)
        return;
    // A write is prepared with the connection's text checks of its table,
    // which name the columns as they were until they are made anew.
    QString message = core.lastMessage();
    if ((rc & 0xff) == SQLITE_ERROR && core.renewTextChecks()) {
        rc = sqlite3_prepare_v2(core.db(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
        if (rc == SQLITE_OK)
            return;
        message = core.lastMessage();
    }
    core.raise(rc, sql, message);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int position, const QVariant& value) {
    const int rc = ValueConvert::bind(m_stmt, position, value);
    if (rc != SQLITE_OK)
        m_core.raise(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

bool SqliteStatement::step() {
    // A write while the caller's transaction has ended under it would be
    // stored alone, in place of the transaction.
    const bool first = !sqlite3_stmt_busy(m_stmt);
    if (first && !sqlite3_stmt_readonly(m_stmt))
        m_core.requireLiveTransaction();
    m_core.refuseWhilePausing();
    int rc = sqlite3_step(m_stmt);
    m_core.doneWaiting();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    QString message = m_core.lastMessage();
    // Prepared again at its first step because another workstation changed
    // the schema (while the statement waited for the file, say), a write
    // fails before it writes anything where the text checks name a column
    // that is gone: once they are made anew it runs again.
    if (first && (rc & 0xff) == SQLITE_ERROR && m_core.renewTextChecks()) {
        sqlite3_reset(m_stmt);
        rc = sqlite3_step(m_stmt);
        m_core.doneWaiting();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        message = m_core.lastMessage();
    }
    m_core.noticeEndedTransaction();
    m_core.raise(rc, QString::fromUtf8(sqlite3_sql(m_stmt)), message);
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

int SqliteStatement::timesPreparedAgain() const {
    return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
}

} // namespace jet
