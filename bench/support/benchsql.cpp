// Plain SQL on a bench's own SQLite connection.
#include "benchsql.h"

#include <sqlite3.h>

#include <cstdio>

bool runSql(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error);
    sqlite3_free(error);
    return false;
}
