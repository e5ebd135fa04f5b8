// The journal of an open of a saved optimisation file: a small file beside
// the work database that says how far an open has gone, so that a start
// after the program was killed or the power cut in the middle of an open
// finishes it or undoes it instead of finding the work database missing or
// a result beside pallets that are not its own.
#pragma once

#include <QString>

namespace OpenJournal {

enum class Step {
    None,         // no open under way
    SettingAside, // the work database is being set aside: undo the open
    InPlace,      // the chosen file is the work database: finish the open
    Unreadable,   // a journal the program did not write as it stands
};

struct Entry {
    Step step = Step::None;
    QString chosen; // the file the planner chose to open
};

// The journal of the work database `workDatabase`.
QString path(const QString& workDatabase);

// Writes the journal in one step, the old one replaced whole; throws
// AppError naming the file when it cannot be written.
void write(const QString& workDatabase, const Entry& entry);

// The journal as written. One that cannot be read, that is no plain file,
// or that holds anything but a step and a file name, is Unreadable: the
// program writes its journal in one step, so that is not one of its own.
Entry read(const QString& workDatabase);

// Removes the journal; false when it is still there.
bool clear(const QString& workDatabase);

} // namespace OpenJournal
