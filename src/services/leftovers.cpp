// Removal of the temporary files of restores and compactions cut short.
#include "services/leftovers.h"

#include "platform/jet/connection.h"
#include "platform/jet/filelock.h"
#include "services/filereplace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace LeftOvers {
namespace {

// Removes `copy`, and the journal of a write to it that was cut short,
// while holding `owner` exclusively, so no program that is using it can be at
// work on the copy; nothing when it is held.
void removeUnlessHeld(const QString& copy, const QString& owner) {
    if (!QFileInfo(copy).isFile() && !QFileInfo(jet::JournalOf(copy)).isFile())
        return;
    try {
        const std::unique_ptr<jet::FileLock> alone = jet::FileLock::exclusive(owner);
        FileReplace::removeCopy(copy);
    } catch (...) {
        // In use, or a folder that takes no lock: left for next time.
    }
}

} // namespace

QString restoreCopyOf(const QString& database) {
    return FileReplace::besideTarget(database, QStringLiteral("restore"));
}

void removeRestoreCopy(const QString& database) {
    removeUnlessHeld(restoreCopyOf(database), database);
}

void removeCompactionCopies(const QString& folder) {
    static const QRegularExpression copyName(QStringLiteral("^\\.(.+)\\.compact\\.tmp$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = copyName.match(name);
        if (!match.hasMatch())
            continue;
        const QString target = dir.filePath(match.captured(1));
        // Only a name the compaction itself gives its copy.
        if (QFileInfo(jet::CompactionCopyOf(target)).fileName() == name)
            removeUnlessHeld(dir.filePath(name), target);
    }
}

} // namespace LeftOvers
