// Plain SQL on a bench's own SQLite connection, for filling its data files.
#pragma once

#include <QString>

struct sqlite3;

// Runs `sql` (one or more statements); false, with SQLite's message printed
// on stderr, when it fails.
bool runSql(sqlite3* db, const QString& sql);
