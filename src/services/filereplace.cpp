// One-step replacement and checked copies of database files, and whole-file
// writes of small files.
#include "services/filereplace.h"

#include "platform/jet/connection.h"
#include "platform/jet/errortext.h"
#include "services/apperror.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace FileReplace {

void replace(const QString& from, const QString& to) {
    // rename(2) replaces an existing target atomically; QFile::rename does not.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw AppError(QStringLiteral("Impossibile spostare '") + from + QStringLiteral("' in '") +
                       to + QStringLiteral("': ") + jet::ErrorText::ofSystem(errno) + u'.');
}

QString besideTarget(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
           purpose + QLatin1String(".tmp");
}

namespace {

// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; false when closing reported a failure (a network disk may
    // report a failed write only here).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(int systemError, const QString& file, bool reading) {
    throw CopyFailure(jet::numberOfSystemError(systemError),
                      (reading ? QStringLiteral("Impossibile leggere \"")
                               : QStringLiteral("Impossibile scrivere \"")) +
                          file + QStringLiteral("\": ") + jet::ErrorText::ofSystem(systemError) +
                          u'.',
                      reading ? file : QString());
}

// Writes all of `data`; false with errno set when the disk refuses.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void copyContent(const QString& source, const QString& copy) {
    // The system's own calls, not QFile: its failures keep their cause.
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail(errno, source, true);
    Descriptor out(
        ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0) {
        const int refusal = errno;
        if (QFileInfo(copy).isDir())
            throw CopyFailure(jet::Error::ProviderError,
                              QStringLiteral("Al posto del file \"") + copy +
                                  QStringLiteral("\" c'è una cartella."),
                              QString(), copy);
        fail(refusal, copy, false);
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(errno, source, true);
        if (got == 0)
            break;
        if (!writeAll(out.get(), buffer.data(), got))
            fail(errno, copy, false);
    }
    if (::fsync(out.get()) != 0 || !out.close())
        fail(errno, copy, false);
}

} // namespace

void copyFile(const QString& source, const QString& copy) {
    removeCopy(copy);
    try {
        copyContent(source, copy);
    } catch (...) {
        removeCopy(copy);
        throw;
    }
}

void removeCopy(const QString& copy) {
    QFile::remove(copy);
    // The rollback journal, and the log and index of a file in WAL mode.
    QFile::remove(jet::JournalOf(copy));
    for (const char* companion : {"-wal", "-shm"})
        QFile::remove(copy + QLatin1String(companion));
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

void writeWhole(const QString& path, const QByteArray& bytes, ReadOnlyFile readOnly) {
    if (isReadOnly(path)) {
        if (readOnly == ReadOnlyFile::Refuse)
            throw AppError(readOnlyText(path));
        // The saved file takes the old one's permissions: the owner's
        // read-only mark goes first.
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
    }
    // Unbuffered, so a write that the disk refuses is seen here: a buffered
    // one would only fail in the commit, which renames the file cut short
    // into place all the same.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        out.write(bytes) != bytes.size() || !out.commit())
        throw AppError(QStringLiteral("Impossibile scrivere il file \"") + path +
                       QStringLiteral("\": ") + out.errorString());
}

} // namespace FileReplace
