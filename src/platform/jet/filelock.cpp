// jet::FileLock over open-file-description byte-range locks (fcntl
// F_OFD_SETLK): unlike classic record locks they belong to the open file, so
// closing some other descriptor of the same file in this process never drops
// them, and two opens in one process conflict as two processes would.
#include "platform/jet/filelock.h"

#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/windowwait.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>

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

// Byte 0 is held by every holder, shared, or by one alone; byte 1, shared,
// by every holder that waits for the file.
constexpr off_t kHeldByte = 0;
constexpr off_t kWaitingByte = 1;

struct flock byteRegion(short type, off_t byte) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = byte;
    region.l_len = 1;
    return region;
}

Outcome lockByte(int fd, short type) {
    struct flock region = byteRegion(type, kHeldByte);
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

// Opens what stands under the lock file's name with `flags`, never through
// a link (through it the program would make, lock and open up the file it
// leads to) and never waiting: a FIFO under the name would hold an open for
// reading until some writer came, for ever.
int openPlace(const QByteArray& path, int flags) {
    return ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

// Opens the lock file itself with `access`, making it when it is missing;
// -1 with errno set when it cannot. `created` tells whether the file was
// made here.
int openLockFile(const QByteArray& path, int access, bool& created) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = openPlace(path, access | O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd >= 0 || errno != EEXIST)
            return fd;
        fd = openPlace(path, access);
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

// What stands in the lock file's place when it is no plain file, in the
// words that name it; empty for a plain file.
QString notAFile(mode_t type) {
    if (S_ISREG(type))
        return {};
    if (S_ISLNK(type))
        return QStringLiteral("un collegamento a un altro file");
    if (S_ISDIR(type))
        return QStringLiteral("una cartella, non un file");
    if (S_ISFIFO(type))
        return QStringLiteral("una FIFO (pipe con nome), non un file");
    if (S_ISSOCK(type))
        return QStringLiteral("un socket, non un file");
    return QStringLiteral("un dispositivo, non un file");
}

[[noreturn]] void refuseInPlace(const QString& companion, const QString& what) {
    throw Error(Error::LockRefused, QStringLiteral("Impossibile creare il file di blocco \"") +
                                        companion + QStringLiteral("\": al suo posto c'è ") + what +
                                        u'.');
}

// What an open found under the lock file's name that is no plain file (a
// FIFO, a folder, a device) is refused before anything is locked through
// it.
void requirePlainFile(int fd, const QString& companion) {
    struct stat opened {};
    const QString what = ::fstat(fd, &opened) == 0 ? notAFile(opened.st_mode) : QString();
    if (what.isEmpty())
        return;
    ::close(fd);
    refuseInPlace(companion, what);
}

// After the lock file's place failed an open with `openErrno`: refuses,
// naming it, what stands there that is no plain file, and a lock file this
// user may not open (another user's, closed to the others): used without its
// lock, the database would be replaced under the program by a restore from
// another workstation. Returns when nothing stands there, or when the
// folder cannot be reached.
void refuseWhatStandsThere(const QString& companion, const QByteArray& path, int openErrno) {
    struct stat there {};
    if (::lstat(path.constData(), &there) != 0)
        return;
    const QString what = notAFile(there.st_mode);
    if (!what.isEmpty())
        refuseInPlace(companion, what);
    if (openErrno == EACCES || openErrno == EPERM)
        throw Error(Error::LockRefused,
                    QStringLiteral("Impossibile aprire il file di blocco \"") + companion +
                        QStringLiteral("\": c'è già, ma i suoi permessi non consentono a questo "
                                       "utente di aprirlo."));
}

// Closes the lock file open as `fd` where locks cannot be taken: made here
// (`created`), it is removed, since no holder can ever be seen through it
// and it would only stand beside the database.
void closeWithoutLocks(int fd, const QByteArray& path, bool created) {
    if (created && stillNamed(fd, path))
        ::unlink(path.constData());
    ::close(fd);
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

void FileLock::setWaiting(bool waiting) {
    struct flock region = byteRegion(waiting ? F_RDLCK : F_UNLCK, kWaitingByte);
    // A lock refused here only makes another writer's import give way less.
    ::fcntl(m_fd, F_OFD_SETLK, &region);
}

bool FileLock::othersWaiting() const {
    // The probe an exclusive lock of the byte would meet: the holder's own
    // lock never stands in its way.
    struct flock region = byteRegion(F_WRLCK, kWaitingByte);
    if (::fcntl(m_fd, F_OFD_GETLK, &region) != 0)
        return true; // unknown: give way as if someone waited
    return region.l_type != F_UNLCK;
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
    // On the window's thread the wait is spent beside the window.
    WindowWait::Scope wait(databasePath);
    for (int attempt = 0; attempt < kAttempts;) {
        bool created = false;
        int fd = openLockFile(path, O_RDWR, created);
        if (fd < 0)
            // A folder we may read but not write: a lock file someone else
            // made still serves for a shared lock.
            fd = openPlace(path, O_RDONLY);
        if (fd < 0) {
            refuseWhatStandsThere(companion, path, errno);
            return nullptr;
        }
        requirePlainFile(fd, companion);
        openUpIfCreated(fd, created);
        const Outcome outcome = lockByte(fd, F_RDLCK);
        if (outcome == Outcome::Locked && stillNamed(fd, path))
            return std::unique_ptr<FileLock>(new FileLock(fd, companion, Shared));
        if (outcome == Outcome::Unsupported) {
            closeWithoutLocks(fd, path, created);
            return nullptr;
        }
        ::close(fd);
        if (outcome == Outcome::Conflict) {
            if (std::chrono::steady_clock::now() >= deadline || !wait.pause(int(kPollStep.count())))
                throw Error(
                    Error::FileInUse,
                    inUse(databasePath) +
                        QStringLiteral(" (è in corso il suo ripristino o la sua sostituzione)."));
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
        if (fd < 0) {
            const int openErrno = errno;
            refuseWhatStandsThere(companion, path, openErrno);
            throw Error(numberOfSystemError(openErrno),
                        QStringLiteral("Impossibile creare il file di blocco \"") + companion +
                            QStringLiteral("\": ") + ErrorText::ofSystem(openErrno) + u'.');
        }
        requirePlainFile(fd, companion);
        openUpIfCreated(fd, created);
        const Outcome outcome = lockByte(fd, F_WRLCK);
        if (outcome == Outcome::Locked && stillNamed(fd, path))
            return std::unique_ptr<FileLock>(new FileLock(fd, companion, Exclusive));
        const int lockErrno = errno;
        if (outcome == Outcome::Unsupported) {
            closeWithoutLocks(fd, path, created);
            throw Error(Error::LockRefused,
                        QStringLiteral("La cartella di \"") + databasePath +
                            QStringLiteral("\" non consente di bloccare i file (") +
                            ErrorText::ofSystem(lockErrno) +
                            QStringLiteral("): il programma non può sapere se un altro programma "
                                           "o un'altra postazione tiene aperto il file, e non lo "
                                           "scrive."));
        }
        ::close(fd);
        if (outcome == Outcome::Conflict)
            throw Error(Error::FileInUse, inUse(databasePath) + u'.');
    }
    throw Error(Error::FileInUse, inUse(databasePath) + u'.');
}

} // namespace jet
