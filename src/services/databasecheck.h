// Checks a file that is to become a database (a restore, a saved
// optimisation, a shared database) before anything is deleted or any
// setting written. The installation's creation scripts say what a sound
// file holds: it must be an undamaged database with every table and column
// they give, and it may carry no code of its own (no trigger, no view but the
// installation's), since code in a file would run inside the live database.
#pragma once

#include <QString>

namespace DatabaseCheck {

// The installation's database that a candidate file stands in for.
enum class Kind {
    Data, // BrimloData.mdb: backups and shared databases
    Work, // BrimloDataTemp.mdb: saved optimisation files
};

// Throws AppError naming `path` and saying what is wrong unless the file
// opens as a database, passes SQLite's integrity check, holds every table
// and column of the installed database of `kind` (columns that files of
// earlier versions lack aside), and carries no trigger and no view other
// than the installation's own, with the same definition. A file that
// another program keeps locked throws jet::Error FileInUse.
void requireSound(const QString& path, Kind kind);

} // namespace DatabaseCheck
