// One-step replacement and checked copies of database files, and whole-file
// writes of the settings files.
#include "services/filereplace.h"

#include "services/apperror.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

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

bool isReadOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    return (info.st_mode & S_IWUSR) == 0 || ::access(name.constData(), W_OK) != 0;
}

QString readOnlyText(const QString& path) {
    return QStringLiteral("Il file \"") + path +
           QStringLiteral("\" è in sola lettura e non è stato modificato. Per salvarlo, "
                          "togliere la sola lettura dal file.");
}

void writeWhole(const QString& path, const QByteArray& bytes, const QString& purpose,
                ReadOnlyFile readOnly) {
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    const bool locked = exists && isReadOnly(path);
    if (locked && readOnly == ReadOnlyFile::Refuse)
        throw AppError(readOnlyText(path));
    const QString temporary = besideTarget(path, purpose);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        const QString why = out.errorString();
        out.close();
        QFile::remove(temporary);
        throw AppError(QStringLiteral("Impossibile scrivere il file \"") + path +
                       QStringLiteral("\": ") + why);
    }
    // Who may read or write the file stays as the user set it; the rename
    // would otherwise give it the permissions of a new file.
    if (exists && !locked)
        ::fchmod(out.handle(), old.st_mode & 0777);
    out.close();
    try {
        replace(temporary, path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

} // namespace FileReplace
