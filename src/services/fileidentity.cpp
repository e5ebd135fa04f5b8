// The identity of a file, read with lstat and written as three numbers.
#include "services/fileidentity.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat info {};
    // lstat reports a symbolic link itself; any failure, such as a missing file or a folder that
    // cannot be searched, gives none.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns give 2000000005.
    return FileIdentity{qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                        quint64(info.st_ino)};
}

QByteArray FileIdentity::text() const {
    return QByteArray::number(size) + ' ' + QByteArray::number(modifiedNs) + ' ' +
           QByteArray::number(inode);
}

std::optional<FileIdentity> FileIdentity::fromText(const QByteArray& text) {
    const QList<QByteArray> numbers = text.split(' ');
    // Exactly three fields split on single spaces: "1  2 3" splits into four parts, one of them
    // empty, and is refused.
    if (numbers.size() != 3)
        return std::nullopt;
    bool sizeRead = false;
    bool modifiedRead = false;
    bool inodeRead = false;
    const FileIdentity identity{numbers[0].toLongLong(&sizeRead),
                                numbers[1].toLongLong(&modifiedRead),
                                numbers[2].toULongLong(&inodeRead)};
    // Every field must parse whole; only the size is checked for its sign.
    if (!sizeRead || !modifiedRead || !inodeRead || identity.size < 0)
        return std::nullopt;
    return identity;
}
