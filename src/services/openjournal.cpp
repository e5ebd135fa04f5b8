// Reading and writing the journal of an open of a saved optimisation file.
#include "services/openjournal.h"

#include "platform/jet/error.h"
#include "platform/jet/filelock.h"
#include "services/apperror.h"
#include "services/filereplace.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chrono>
#include <thread>

namespace OpenJournal {
namespace {

const QByteArray kSettingAside = "set aside";
const QByteArray kInPlace = "in place";

} // namespace

QString path(const QString& workDatabase) {
    const QFileInfo info(workDatabase);
    return info.absolutePath() + QLatin1String("/.") + info.fileName() +
           QLatin1String(".open.journal");
}

void write(const QString& workDatabase, const Entry& entry) {
    if (QFileInfo(path(workDatabase)).isSymLink())
        throw AppError(QStringLiteral("Impossibile scrivere il file \"") + path(workDatabase) +
                       QStringLiteral("\": al suo posto c'è un collegamento a un altro file."));
    // A journal written in one step is never found half written; the save
    // reaches the disk before the files it speaks of are moved.
    FileReplace::writeWhole(path(workDatabase),
                            (entry.step == Step::InPlace ? kInPlace : kSettingAside) + '\n' +
                                entry.chosen.toUtf8() + '\n' +
                                (entry.setAside ? entry.setAside->text() + '\n' : QByteArray()));
}

Entry read(const QString& workDatabase) {
    const QFileInfo info(path(workDatabase));
    if (!info.exists() && !info.isSymLink())
        return {};
    // The program writes its journal as a plain file: a link (even one that
    // leads nowhere) or a folder under its name is none of its own.
    const Entry unreadable{Step::Unreadable, {}};
    QFile in(info.filePath());
    if (info.isSymLink() || !info.isFile() || !in.open(QIODevice::ReadOnly))
        return unreadable;
    // The step, the chosen file, the identity of the work database set
    // aside unless an earlier version wrote the journal, and nothing after.
    const QList<QByteArray> lines = in.readAll().split('\n');
    if (lines.size() < 3 || lines.size() > 4 || !lines.last().isEmpty())
        return unreadable;
    Entry entry{Step::None, {}};
    if (lines.size() == 4) {
        entry.setAside = FileIdentity::fromText(lines[2]);
        if (!entry.setAside)
            return unreadable;
    }
    if (lines[0] == kInPlace)
        entry.step = Step::InPlace;
    else if (lines[0] == kSettingAside)
        entry.step = Step::SettingAside;
    else
        return unreadable;
    QStringDecoder utf8(QStringDecoder::Utf8);
    entry.chosen = utf8(lines[1]);
    if (utf8.hasError() || !QFileInfo(entry.chosen).isAbsolute())
        return unreadable;
    return entry;
}

bool clear(const QString& workDatabase) {
    return QFile::remove(path(workDatabase)) || !QFileInfo::exists(path(workDatabase));
}

std::unique_ptr<jet::FileLock> hold(const QString& workDatabase,
                                    const std::function<void()>& whileWaiting) {
    for (;;) {
        try {
            return jet::FileLock::exclusive(path(workDatabase));
        } catch (const jet::Error& e) {
            if (e.number() == jet::Error::LockRefused)
                throw;
            if (e.number() != jet::Error::FileInUse)
                return nullptr;
        }
        // The other holder lets go once it has settled the open, or when it
        // ends, however it ends.
        whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace OpenJournal
