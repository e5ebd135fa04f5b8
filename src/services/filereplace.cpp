// One-step replacement and checked copies of database files.
#include "services/filereplace.h"

#include "services/apperror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace FileReplace {

void replace(const QString& from, const QString& to) {
    // rename(2) replaces an existing target atomically; QFile::rename does not.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw AppError(QStringLiteral("Impossibile spostare '") + from + QStringLiteral("' in '") +
                       to + QStringLiteral("': ") + QString::fromLocal8Bit(std::strerror(errno)));
}

QString besideTarget(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
           purpose + QLatin1String(".tmp");
}

void copyFile(const QString& source, const QString& copy) {
    QFile::remove(copy);
    QFile in(source);
    if (!in.copy(copy)) {
        const QString why = in.errorString();
        QFile::remove(copy);
        throw AppError(QStringLiteral("Impossibile copiare '") + source + QStringLiteral("': ") +
                       why);
    }
}

bool sameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace FileReplace
