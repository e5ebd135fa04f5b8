// The journal of an open of a saved optimisation file: a small file beside
// the work database that says how far an open has gone, so that a start
// after the program was killed or the power cut in the middle of an open
// finishes it or undoes it instead of finding the work database missing or
// a result beside pallets that are not its own.
#pragma once

#include "services/fileidentity.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace jet {
class FileLock;
}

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
    // The work database as the open set it aside, taken just before; none
    // in a journal of the version before this one, which did not keep it.
    std::optional<FileIdentity> setAside = std::nullopt;
};

// The journal of the work database `workDatabase`.
QString path(const QString& workDatabase);

// Writes the journal in one step, the old one replaced whole; throws
// AppError naming the file when it cannot be written, or when a link stands
// under its name (the write would go to the file the link leads to).
void write(const QString& workDatabase, const Entry& entry);

// The journal as written. One that cannot be read, that is no plain file,
// or that holds anything but a step, a file name and the identity of the
// work database set aside (or, as the version before this one wrote it, a
// step and a file name), is Unreadable: the program writes its journal in
// one step, so that is not one of its own.
Entry read(const QString& workDatabase);

// Removes the journal; false when it is still there.
bool clear(const QString& workDatabase);

// Holds the journal of `workDatabase` for this process while the returned
// lock lives, so that two copies of the program started together never
// settle one open at the same time: while another process holds it, waits,
// calling `whileWaiting` between tries. Null when the folder takes no lock
// (read-only, a file system without locks): the caller then goes on alone.
// Throws jet::Error LockRefused, naming the lock file, when a link or
// anything else that is no plain file stands in its place, or when it is
// there but cannot be opened: the open is never settled without the lock.
std::unique_ptr<jet::FileLock> hold(const QString& workDatabase,
                                    const std::function<void()>& whileWaiting);

} // namespace OpenJournal
