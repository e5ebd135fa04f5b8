// How many table rows a connection's statements give back: a test's proof
// that a command read only the rows it touched, not the whole table again.
#pragma once

#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"

#include <QByteArray>

#include <sqlite3.h>

// Counts the rows of tables the connection's statements give back while it
// lives (not the answers of its pragmas, which the layer asks all along).
class RowsRead {
public:
    explicit RowsRead(jet::Connection& cn) : m_db(cn.core()->db()) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &RowsRead::onRow, this);
    }
    ~RowsRead() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    RowsRead(const RowsRead&) = delete;
    RowsRead& operator=(const RowsRead&) = delete;
    int count = 0;

private:
    static int onRow(unsigned, void* self, void* statement, void*) {
        if (!QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
                 .trimmed()
                 .toUpper()
                 .startsWith("PRAGMA"))
            ++static_cast<RowsRead*>(self)->count;
        return 0;
    }
    sqlite3* m_db;
};
