// SqlInterrupt: lets another thread stop the statement that a Qt SQL
// connection is running. SQLite looks at a stop flag while it works;
// PostgreSQL is sent the server's cancel request. Other drivers offer no way
// in: their statement runs to its own end.
#pragma once

#include <QSqlDatabase>

#include <atomic>
#include <mutex>

struct sqlite3;
struct pg_cancel;

class SqlInterrupt {
public:
    // Made in the connection's own thread, on its open connection; `stop`
    // outlives this object.
    SqlInterrupt(const QSqlDatabase& db, const std::atomic<bool>& stop);
    // In the connection's thread, before the connection closes.
    ~SqlInterrupt();
    SqlInterrupt(const SqlInterrupt&) = delete;
    SqlInterrupt& operator=(const SqlInterrupt&) = delete;

    // From any thread, after the stop flag was set.
    void interrupt();

private:
    std::mutex m_mutex;
    sqlite3* m_sqlite = nullptr;
    pg_cancel* m_postgres = nullptr;
};
