// What the user reads when a database file cannot be used: the failures a
// user can act on (a file that another program holds, a full disk, a file or
// folder that cannot be written, a folder that does not exist) in the
// program's own words, naming the file (or the lock file beside it that is
// refused: a link or no plain file in its place, or one that cannot be
// opened, or the table whose column another workstation dropped). The
// database layer's texts are for the standard error report, never for a
// planner's message, but for those two, which it words for the planner.
#pragma once

#include <QString>

#include <utility>

namespace DatabaseFailure {

// Who picked the file a failure names: the program (one of its own
// databases, which the planner can wait for but not replace) or the planner
// in a file dialog, who may pick another.
enum class PickedBy { Program, Planner };

// The text of the failure being handled (only inside a catch block) on the
// file `file`, `picked` as said; a copy whose source could not be read, and
// a compaction whose database could not be read, name that file instead,
// as the program's. The program's own failures keep their text, which
// already speaks to the user.
QString currentText(const QString& file, PickedBy picked = PickedBy::Program);

// The words for a folder at `folder`, where the program writes a file of its
// own beside `file`.
QString folderInTheWayText(const QString& folder, const QString& file);

// Whether the failure being handled (only inside a catch block) is a file
// that another program, a workstation or this program itself holds open.
bool currentIsFileInUse();

// Whether the failure being handled (only inside a catch block) passes with
// time or with the user's help and says nothing of the files themselves: a
// file that another program holds, a full disk, a file or folder that cannot
// be written, a failing disk or network, a refused lock file.
bool currentIsPassing();

// Whether the failure being handled (only inside a catch block) is a
// column the work needs that its table no longer has: another workstation
// or program dropped or renamed it (jet::Error::ColumnGone), and the work
// did nothing. Its words name the table, the column and the file.
bool currentIsColumnGone();

// Runs `work`. A failure of it that passes (currentIsPassing), and a column
// it needs that is gone (currentIsColumnGone), are not passed on: their
// words for the file `file`, `picked` as said, are returned instead, for a
// message of the caller's own. Any other failure is passed on. Empty when
// `work` ends.
template <class Work> QString passingText(const QString& file, PickedBy picked, Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        if (!currentIsPassing() && !currentIsColumnGone())
            throw;
        return currentText(file, picked);
    }
    return {};
}

// The same on one of the program's own files.
template <class Work> QString passingText(const QString& file, Work&& work) {
    return passingText(file, PickedBy::Program, std::forward<Work>(work));
}

} // namespace DatabaseFailure
