// A disk that fails as a real one would, for the database files under a
// folder or with a given path: read-only (SQLite opens such a file read-only,
// as it does a file the user may not write or one on a read-only mount) or
// full (every write fails for lack of room). It holds as root too, where
// permission bits stop nothing. Installed as SQLite's default file layer
// while it lives; files elsewhere are untouched. Files written without
// SQLite (copies, lock files) fail only where addPlainFiles() says so, at
// the system calls themselves; there a disk may also take no locks, as a
// network folder mounted without them. One at a time.
#pragma once

#include <QString>

class FaultyDisk {
public:
    enum Fault { ReadOnly, Full, NoLocks };

    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Database files whose path starts with `pathPrefix` get `fault`: a
    // read-only one when they are next opened, a full one at their next
    // write, also when they are open already.
    void add(const QString& pathPrefix, Fault fault);
    // The disk added full with `pathPrefix` takes writes again.
    void makeRoom(const QString& pathPrefix);

    // Files whose path starts with `pathPrefix`, opened and written with the
    // system's own calls, get `fault`: read-only refuses to open them for
    // writing, to create them or to link them there (EROFS), full fails
    // every write to them (ENOSPC), no locks refuses every lock of the open
    // file's own kind (F_OFD_*, ENOLCK) on them. add() takes no NoLocks.
    void addPlainFiles(const QString& pathPrefix, Fault fault);
    // Files whose path starts with `pathPrefix`, written with the system's
    // own calls, share `room` bytes: the write that reaches the end of the
    // room takes only what fits, as a disk that fills up under a write, and
    // every later one fails for lack of room (ENOSPC).
    void addPlainFilesFillingAfter(const QString& pathPrefix, qint64 room);
};
