// Temporary files that the program's own file operations leave behind when
// they are cut short (killed, a power cut, a disk that filled up): the copy
// a restore makes beside the database, with the journal of the upgrade of
// that copy, and the copy a compaction writes beside its target, which a
// backup is. Each is removed only when its exact
// name says whose it is and no program is at work on the file it belongs to.
// Nothing here fails: a file that cannot be removed is left for next time.
#pragma once

#include <QString>

namespace LeftOvers {

// The copy that a restore of `database` makes beside it before replacing it.
QString restoreCopyOf(const QString& database);

// Removes the restore copy of `database` when nobody has the database open
// (a restore under way always has: its connections, then the replacement's
// exclusive hold).
void removeRestoreCopy(const QString& database);

// Removes every compaction copy in `folder` whose target nobody is
// compacting into (a compaction holds its target for as long as it runs).
void removeCompactionCopies(const QString& folder);

} // namespace LeftOvers
