// Checks a file that is to become a database (a restore, a saved
// optimisation, a shared database) before anything is deleted or any
// setting written: it must open as a database and hold the tables the
// program needs.
#pragma once

#include <QString>
#include <QStringList>

namespace DatabaseCheck {

// The names of the tables (not views) of the database at `path`.
// Throws when the file does not open as a database.
QStringList tableNames(const QString& path);

// Throws AppError naming the missing tables unless the database at `path`
// opens and holds every table of `required` (names compared without case).
void requireTables(const QString& path, const QStringList& required);

} // namespace DatabaseCheck
