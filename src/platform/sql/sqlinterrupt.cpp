// Interrupting a connection's statement through its driver's own handle.
#include "platform/sql/sqlinterrupt.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

namespace {

// The driver's handle when it is of the named C type (as Qt names it: the
// PostgreSQL driver's is "pg_conn*", the struct behind PGconn).
template <class Handle> Handle* driverHandle(const QSqlDatabase& db, const char* typeName) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle* const*>(handle.constData());
}

int stopWhenAsked(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

SqlInterrupt::SqlInterrupt(const QSqlDatabase& db, const std::atomic<bool>& stop) {
    if ((m_sqlite = driverHandle<sqlite3>(db, "sqlite3*"))) {
        // Asked every thousand steps of the statement: a flag set before the
        // statement starts stops it as well, which an interrupt would not.
        sqlite3_progress_handler(m_sqlite, 1000, stopWhenAsked,
                                 const_cast<std::atomic<bool>*>(&stop));
    } else if (PGconn* connection = driverHandle<PGconn>(db, "pg_conn*")) {
        m_postgres = PQgetCancel(connection);
    }
}

SqlInterrupt::~SqlInterrupt() {
    std::lock_guard lock(m_mutex);
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
    if (m_postgres)
        PQfreeCancel(m_postgres);
    m_sqlite = nullptr;
    m_postgres = nullptr;
}

void SqlInterrupt::interrupt() {
    std::lock_guard lock(m_mutex);
    if (m_postgres) {
        char error[256];
        PQcancel(m_postgres, error, int(sizeof error));
    }
}
