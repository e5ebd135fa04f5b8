// Checks a file that is to become a database (a restore, a saved
// optimisation, a shared database) before anything is deleted or any
// setting written. The installation's creation scripts say what a sound
// file holds: it must be an undamaged database with every table and column
// they give, defined as they define them (a constraint of its own would
// refuse the program's writes, a key removed would let through what the
// program relies on being refused), and it may carry no code of its own (no
// trigger, no view but the installation's), since code in a file would run
// inside the live database.
#pragma once

#include <QString>

namespace DatabaseCheck {

// The installation's database that a candidate file stands in for.
enum class Kind {
    Data,   // BrimloData.mdb: backups and shared databases
    Work,   // BrimloDataTemp.mdb: saved optimisation files
    Viewer, // BrimloData3D.mdb: only ever brought up to date, never a candidate
};

// The columns a table of the file holds beyond those the installation gives
// it. A file that is to take the place of one of the program's own (a
// restore, a saved optimisation) holds none. A shared database may: another
// workstation's newer copy of the program adds its own there, and the
// workstations already attached go on using the file; such a column is the
// file's own, kept as it is, unless it would refuse the program's rows (a
// value it requires, a check, a key, a reference of its own).
enum class ColumnsOfItsOwn { Refused, Kept };

// Throws AppError naming `path` and saying what is wrong unless the file
// opens as a database, passes SQLite's integrity check, holds every table
// and column of the installed database of `kind` (columns that files of
// earlier versions lack aside), defines each of those tables as the
// installation does (columns, types, keys, constraints, indexes; the columns
// start-up adds may have the definition it gives them, and columns an earlier
// version defined otherwise the definition it gave them; columns of its own
// as `own` says), and carries no trigger and no view other than the
// installation's own, with the same definition. A file that another program
// keeps locked throws jet::Error FileInUse.
void requireSound(const QString& path, Kind kind, ColumnsOfItsOwn own = ColumnsOfItsOwn::Refused);

} // namespace DatabaseCheck
