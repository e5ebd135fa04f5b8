// The work database that an open of a saved optimisation file sets aside,
// as the start that settles an interrupted open finds it. Whatever lies
// under its name would become the work database once put back, so it is
// checked as the open checks a chosen file first: a link is never taken (a
// rename would make the file it leads to the work database, and the program
// would write it), nor a file with another name as well, nor one that is
// not the file the open set aside, nor one beside a log or journal that
// opening it would play into it, nor a folder, nor a file that is no sound
// work database. What the start refuses is kept, under a name of its own.
#pragma once

#include "services/fileidentity.h"

#include <QString>

#include <optional>

namespace SetAsideCopy {

struct Check {
    enum Kind {
        Absent,   // nothing under the copy's name, not even a link
        Sound,    // a work database that may be put back
        Unusable, // a link, a folder, a file that is no sound work database
        Unknown,  // a passing failure (another program holds it) kept it from
                  // being checked
    } kind = Absent;
    QString why = {};    // for Unusable and Unknown: sentences naming the copy
    bool folder = false; // a folder lies under the copy's name
};

// The copy as it lies beside the work database now; nothing is written.
// `setAside` is the identity the open's journal keeps of the work database
// it set aside, none when the journal (of an earlier version) keeps none.
Check check(const std::optional<FileIdentity>& setAside);

// Moves what lies under the copy's name (a file or a link, with a journal
// or log beside it), which the start has refused, to a name of its own in
// the data folder that says so and when, so that no later start takes it
// for a copy an open was done with and removes it. Returns the new name;
// throws AppError naming both when it cannot be moved, and then it stays.
QString keepRefused();

// Whether anything lies under `path` itself (a link that leads nowhere
// too).
bool anythingAt(const QString& path);

// Whether a folder itself (not a link to one) lies under `path`.
bool folderAt(const QString& path);

// The words for a folder under the name of the copy or of the open's
// journal, empty when there is none: no open can be done while one is.
QString foldersInTheWay();

} // namespace SetAsideCopy
