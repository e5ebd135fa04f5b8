// A write to a database cut short (the program killed, the power gone) as
// the disk keeps it: the file with part of the transaction's pages already
// written into it, and beside it the rollback journal holding what those
// pages held before, which SQLite plays back into the file of that name at
// its next open.
#pragma once

#include <QString>

namespace CutShortWrite {

// Runs `sql` (plain SQLite) in a transaction on the closed database `file`
// and leaves the file and its journal as a kill in the middle of that
// transaction would. The statement must change more pages than SQLite keeps
// in memory. Returns false with `error` set when it cannot.
bool leave(const QString& file, const char* sql, QString* error = nullptr);

} // namespace CutShortWrite
