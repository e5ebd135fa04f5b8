// The check of the work database an open set aside, before a start puts it
// back.
#include "services/setasidecopy.h"

#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/openjournal.h"
#include "services/optimfileopen.h"
#include "startup/bmain.h"

#include <QFileInfo>
#include <QStringList>

namespace SetAsideCopy {
namespace {

QString inPlaceOfTheCopy(const QString& copy) {
    return QStringLiteral("Al posto del file \"") + copy +
           QStringLiteral("\", in cui l'apertura mette da parte il database di lavoro, c'è ");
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

Check check() {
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

QString foldersInTheWay() {
    QStringList texts;
    for (const QString& file : {OptimFileOpen::backupPath(), OpenJournal::path(bMain::sDbTemp)})
        if (folderAt(file))
            texts << DatabaseFailure::folderInTheWayText(file, bMain::sDbTemp);
    return texts.join(QLatin1Char(' '));
}

} // namespace SetAsideCopy
