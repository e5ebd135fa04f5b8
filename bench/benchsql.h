// Plain SQL on a bench's own SQLite connection, for filling its data files.
#pragma once

#include <QString>

#include <sqlite3.h>

#include <cstdio>

// Runs `sql` (one or more statements); false, with SQLite's message printed
// on stderr, when it fails.
inline bool runSql(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error);
    sqlite3_free(error);
    return false;
}
