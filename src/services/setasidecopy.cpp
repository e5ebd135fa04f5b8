// The check of the work database an open set aside, before a start puts it
// back, and the keeping of one it refuses.
#include "services/setasidecopy.h"

#include "platform/jet/connection.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/openjournal.h"
#include "services/optimfileopen.h"
#include "startup/bmain.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <sys/stat.h>

namespace SetAsideCopy {
namespace {

QString inPlaceOfTheCopy(const QString& copy) {
    return QStringLiteral("Al posto del file \"") + copy +
           QStringLiteral("\", in cui l'apertura mette da parte il database di lavoro, c'è ");
}

// The files beside a database that the database layer plays into it when it
// opens it: the journal of a write cut short, the log of a file in WAL mode.
QStringList playedInto(const QString& database) {
    return {jet::JournalOf(database), database + QStringLiteral("-wal")};
}

// Those, and the log's index, which goes with the log.
QStringList companionsOf(const QString& database) {
    return playedInto(database) << database + QStringLiteral("-shm");
}

// How many names the file under `path` itself has; 0 when it cannot be read.
nlink_t namesOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_nlink : 0;
}

} // namespace

bool anythingAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool folderAt(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

Check check(const std::optional<FileIdentity>& setAside) {
    const QString copy = OptimFileOpen::backupPath();
    const QFileInfo info(copy);
    if (info.isSymLink())
        return {
            Check::Unusable,
            inPlaceOfTheCopy(copy) + QStringLiteral("un collegamento a \"") + info.symLinkTarget() +
                (info.exists() ? QStringLiteral("\".") : QStringLiteral("\", che non esiste."))};
    if (!info.exists())
        return {};
    if (info.isDir())
        return {Check::Unusable, inPlaceOfTheCopy(copy) + QStringLiteral("una cartella."), true};
    if (!info.isFile())
        return {Check::Unusable, inPlaceOfTheCopy(copy) + QStringLiteral("qualcosa che non è un "
                                                                         "file.")};
    // The open renames the work database: it has one name. Another name is
    // another file the program would write once this one were put back.
    if (namesOf(copy) > 1)
        return {Check::Unusable,
                inPlaceOfTheCopy(copy) +
                    QStringLiteral("un file che ha anche un altro nome (un collegamento fisico): "
                                   "rimesso al posto del database di lavoro, il programma "
                                   "scriverebbe anche nel file di quell'altro nome.")};
    // The open closes the work database before setting it aside, so nothing
    // of its own lies beside it; checked before the copy is opened, which
    // would play what does into it.
    for (const QString& companion : playedInto(copy))
        if (anythingAt(companion))
            return {Check::Unusable,
                    QStringLiteral("Accanto al file \"") + copy +
                        QStringLiteral("\", in cui l'apertura mette da parte il database di "
                                       "lavoro, c'è il file \"") +
                        companion +
                        QStringLiteral("\", che l'apertura non scrive e che aprendo la copia "
                                       "vi sarebbe unito.")};
    if (setAside && FileIdentity::of(copy) != setAside)
        return {Check::Unusable,
                QStringLiteral("Il file \"") + copy +
                    QStringLiteral("\", in cui l'apertura mette da parte il database di lavoro, "
                                   "non è quello che l'apertura vi ha messo: è stato sostituito o "
                                   "modificato dopo.")};
    // The check the open makes of the copy of a chosen file.
    try {
        DatabaseCheck::requireSound(copy, DatabaseCheck::Kind::Work);
    } catch (...) {
        const QString why = DatabaseFailure::currentText(copy);
        if (DatabaseFailure::currentIsPassing())
            return {Check::Unknown, why};
        return {Check::Unusable,
                QStringLiteral("Il file \"") + copy +
                    QStringLiteral("\", in cui l'apertura mette da parte il database di lavoro, "
                                   "non è un database di lavoro del programma: ") +
                    why};
    }
    return {Check::Sound};
}

QString keepRefused() {
    const QString copy = OptimFileOpen::backupPath();
    const QString folder = QFileInfo(copy).absolutePath() + QLatin1Char('/');
    const QString name = QStringLiteral("BrimloDataTemp rifiutato ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    QString kept;
    for (int number = 1;; ++number) {
        kept = folder + name + (number == 1 ? QString() : QStringLiteral(" (%1)").arg(number)) +
               QStringLiteral(".mdb");
        bool taken = anythingAt(kept);
        for (const QString& companion : companionsOf(kept))
            taken = taken || anythingAt(companion);
        if (!taken)
            break;
    }
    FileReplace::replace(copy, kept);
    // What lay beside it goes with it, as it was found; a companion left
    // behind would only be refused with the next copy.
    const QStringList from = companionsOf(copy);
    const QStringList to = companionsOf(kept);
    for (qsizetype i = 0; i < from.size(); ++i)
        if (anythingAt(from[i]))
            std::rename(QFile::encodeName(from[i]).constData(),
                        QFile::encodeName(to[i]).constData());
    return kept;
}

QString foldersInTheWay() {
    QStringList texts;
    for (const QString& file : {OptimFileOpen::backupPath(), OpenJournal::path(bMain::sDbTemp)})
        if (folderAt(file))
            texts << DatabaseFailure::folderInTheWayText(file, bMain::sDbTemp);
    return texts.join(QLatin1Char(' '));
}

} // namespace SetAsideCopy
