// jet::FileLock over open-file-description byte-range locks (fcntl
// F_OFD_SETLK): unlike classic record locks they belong to the open file, so
// closing some other descriptor of the same file in this process never drops
// them, and two opens in one process conflict as two processes would.
#include "platform/jet/filelock.h"

#include "platform/jet/error.h"
#include "platform/jet/errortext.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

// A companion file removed by its last holder between our open and our lock
// makes us start again; a few rounds always settle it.
constexpr int kAttempts = 50;
constexpr auto kPollStep = std::chrono::milliseconds(50);

enum class Outcome { Locked, Conflict, Unsupported };

Outcome lockByte(int fd, short type) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &region) == 0)
        return Outcome::Locked;
    return errno == EAGAIN || errno == EACCES ? Outcome::Conflict : Outcome::Unsupported;
}

// Whether the open lock file is still the one the path names (the last
// holder of an earlier one may have removed it meanwhile); a link under the
// name is not it.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the lock file itself with `access`, making it when it is missing;
// -1 with errno set when it cannot, ELOOP for a link under its name (one
// that leads nowhere too), which is never followed: through it the program
// would make, lock and open up the file it leads to. `created` tells whether
// the file was made here.
int openLockFile(const QByteArray& path, int access, bool& created) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(path.constData(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (fd >= 0 || errno != EEXIST)
            return fd;
        fd = ::open(path.constData(), access | O_NOFOLLOW | O_CLOEXEC);
        // Gone in between, its last holder done with it: made again.
        if (fd >= 0 || errno != ENOENT)
            return fd;
    }
    return -1;
}

// Made here, the lock file is opened to everyone: every workstation must be
// able to take the exclusive lock later. One that was there keeps the
// permissions it has.
void openUpIfCreated(int fd, bool created) {
    if (created)
        ::fchmod(fd, 0666);
}

[[noreturn]] void refuseLink(const QString& companion) {
    throw Error(Error::LinkInPlace, QStringLiteral("Impossibile creare il file di blocco \"") +
                                        companion +
                                        QStringLiteral("\": al suo posto c'è un collegamento a un "
                                                       "altro file."));
}

} // namespace

FileLock::FileLock(int fd, QString path, Mode mode)
    : m_fd(fd), m_path(std::move(path)), m_mode(mode) {}

FileLock::~FileLock() {
    const QByteArray path = QFile::encodeName(m_path);
    // Whoever can turn its lock exclusive is the last holder and removes the
    // companion file, so none is left beside a database nobody has open.
    if ((m_mode == Exclusive || lockByte(m_fd, F_WRLCK) == Outcome::Locked) &&
        stillNamed(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
}

QString FileLock::companionOf(const QString& databasePath) {
    const QFileInfo info(databasePath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

QString FileLock::inUse(const QString& databasePath) {
    return QStringLiteral("Il file di database \"") + databasePath +
           QStringLiteral("\" è in uso da parte di un altro programma o di un'altra postazione");
}

std::unique_ptr<FileLock> FileLock::shared(const QString& databasePath, int waitMs) {
    const QString companion = companionOf(databasePath);
    const QByteArray path = QFile::encodeName(companion);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (int attempt = 0; attempt < kAttempts;) {
        bool created = false;
        int fd = openLockFile(path, O_RDWR, created);
        if (fd < 0 && errno != ELOOP)
            // A folder we may read but not write: a lock file someone else
            // made still serves for a shared lock.
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ELOOP)
            refuseLink(companion);
        if (fd < 0)
            return nullptr;
        openUpIfCreated(fd, created);
        const Outcome outcome = lockByte(fd, F_RDLCK);
        if (outcome == Outcome::Locked && stillNamed(fd, path))
            return std::unique_ptr<FileLock>(new FileLock(fd, companion, Shared));
        ::close(fd);
        if (outcome == Outcome::Unsupported)
            return nullptr;
        if (outcome == Outcome::Conflict) {
            if (std::chrono::steady_clock::now() >= deadline)
                throw Error(
                    Error::FileInUse,
                    inUse(databasePath) +
                        QStringLiteral(" (è in corso il suo ripristino o la sua sostituzione)."));
            std::this_thread::sleep_for(kPollStep);
        } else {
            ++attempt;
        }
    }
    return nullptr;
}

std::unique_ptr<FileLock> FileLock::exclusive(const QString& databasePath) {
    const QString companion = companionOf(databasePath);
    const QByteArray path = QFile::encodeName(companion);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        const int fd = openLockFile(path, O_RDWR, created);
        if (fd < 0 && errno == ELOOP)
            refuseLink(companion);
        if (fd < 0) {
            const int openErrno = errno;
            throw Error(numberOfSystemError(openErrno),
                        QStringLiteral("Impossibile creare il file di blocco \"") + companion +
                            QStringLiteral("\": ") + ErrorText::ofSystem(openErrno) + u'.');
        }
        openUpIfCreated(fd, created);
        const Outcome outcome = lockByte(fd, F_WRLCK);
        if (outcome == Outcome::Locked && stillNamed(fd, path))
            return std::unique_ptr<FileLock>(new FileLock(fd, companion, Exclusive));
        const int lockErrno = errno;
        ::close(fd);
        if (outcome == Outcome::Conflict)
            throw Error(Error::FileInUse, inUse(databasePath) + u'.');
        if (outcome == Outcome::Unsupported)
            throw Error(Error::ProviderError,
                        QStringLiteral("La cartella di \"") + databasePath +
                            QStringLiteral("\" non consente di bloccare i file: ") +
                            ErrorText::ofSystem(lockErrno) + u'.');
    }
    throw Error(Error::FileInUse, inUse(databasePath) + u'.');
}

} // namespace jet
