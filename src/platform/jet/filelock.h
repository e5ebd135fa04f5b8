// jet::FileLock: who holds a database file. Every open connection holds a
// shared lock on a companion file beside the database (".<name>.lock"), so
// every process that has the file open, on this computer or on another one
// that reaches the same folder, is seen. Replacing or compacting a database
// in place takes the exclusive lock first and is refused while anyone else
// holds the file.
//
// The locks are byte-range locks owned by the open lock file (not by the
// process), so two connections of one process are two holders, and the
// kernel drops them when the file is closed or the process ends, a crash
// included. The companion file is removed by the last holder that closes.
// Where the folder cannot hold the companion file (read-only, or a file
// system without byte-range locks), a shared lock is skipped: the database
// opens as it would without one.
//
// The companion file is never opened through a link: a link under its name
// (one that leads nowhere too) is refused, naming it, since through it the
// program would make, lock and open up to everyone the file it leads to.
// Whatever else stands there that is no plain file (a FIFO, a socket, a
// device, a folder) is refused at once the same way, and no open of it ever
// waits. A companion file that is there but that this user may not open is
// refused too, naming it: the database is not used without its lock. A
// companion file made here is opened up to every workstation, one that was
// there keeps its permissions.
#pragma once

#include <QString>

#include <memory>

namespace jet {

class FileLock {
public:
    enum Mode { Shared, Exclusive };

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The companion lock file of a database file.
    static QString companionOf(const QString& databasePath);

    // Takes a shared lock, waiting up to `waitMs` while another process holds
    // the exclusive one. Returns null when the companion file is not there
    // and cannot be made, or locks are not available there (a lock file
    // made for the lock is then removed again). Throws
    // Error::FileInUse naming the file when the exclusive lock stays held,
    // Error::LockRefused naming the companion file when a link or anything
    // else that is no plain file stands in its place, or when it is there
    // but cannot be opened.
    static std::unique_ptr<FileLock> shared(const QString& databasePath, int waitMs);

    // Takes the exclusive lock at once. Throws Error::FileInUse (with
    // FileLock::inUse() in its description) when anyone else holds the file;
    // when the companion file cannot be made, Error::PathNotFound,
    // Error::ReadOnly or Error::DiskFull for a missing folder, one that
    // cannot be written or a full disk, Error::LockRefused naming it when a
    // link or anything else that is no plain file stands in its place, or
    // when it is there but cannot be opened, Error::LockRefused naming the
    // folder when it takes no locks (nothing made for the lock stays there),
    // else Error::ProviderError.
    static std::unique_ptr<FileLock> exclusive(const QString& databasePath);

    // The description's opening words for a file that others hold.
    static QString inUse(const QString& databasePath);

    Mode mode() const { return m_mode; }

    // A connection that waits for another to finish writing says so on the
    // lock file while it waits, so a writer that keeps the file in batches
    // (an import) leaves it free between two batches only when someone
    // waits for it.
    void setWaiting(bool waiting);
    // Whether the holder of another lock (another connection, process or
    // workstation) waits for the file now.
    bool othersWaiting() const;

private:
    FileLock(int fd, QString path, Mode mode);

    int m_fd;
    QString m_path;
    Mode m_mode;
};

} // namespace jet
