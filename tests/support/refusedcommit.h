// A commit that the database file refuses, made to happen where a test wants
// it: another workstation holds a read of the file while the program's
// transaction writes it (the commit then waits out the database layer's busy
// time-out and is refused), or the file's disk fills up right before the
// commit. Every connection opened while it lives is watched, so it is made
// before the program opens the connections a test needs (a fixture's member
// is made before SetUp). While it lives its disk is SQLite's file layer (see
// FaultyDisk). One at a time, and never beside a FaultyDisk of the test's own.
#pragma once

#include "support/faultydisk.h"

#include <QByteArray>
#include <QString>

#include <iosfwd>
#include <map>
#include <set>

struct sqlite3;

namespace jet {
class Connection;
}

class RefusedCommit {
public:
    enum Cause { FileInUse, DiskFull };

    RefusedCommit();
    ~RefusedCommit();
    RefusedCommit(const RefusedCommit&) = delete;
    RefusedCommit& operator=(const RefusedCommit&) = delete;

    // The next transaction that writes the database file `file` cannot
    // commit for `cause`. Without `table`, another workstation starts its
    // read at once (every later write to the file waits for it), or the disk
    // fills up at the next commit of any write to the file. With `table`,
    // both wait for a transaction that adds, changes or deletes a row of
    // that table one by one (a DELETE of every row at once does not count):
    // the read starts at its first such row, the disk fills up at its commit.
    void arm(const QString& file, Cause cause, const QString& table = {});
    // Whether that transaction came and ended without being committed while
    // the file was in use, or met the full disk at its commit.
    bool came() const { return m_came; }
    // The disk of the database file `file` is full from now on: the next
    // write to it fails, before any commit (SQLite then rolls back the
    // transaction it was part of by itself).
    void fillUp(const QString& file);
    // The other workstation ends its read, and the disk has room again
    // (also after fillUp).
    void clear();

    // What the database layer says of a write refused for `cause`, and of
    // a transaction whose commit was refused.
    static QString layerSays(Cause cause);
    static QString nothingSaved();

    // Why the file does not take writes once clear() has run: `change` run
    // through `own` (a connection of the program, when given), then a write
    // of another workstation, which is refused at once while the program
    // holds any part of the file. Empty when both are stored.
    QString writesRefused(jet::Connection* own = nullptr, const QString& change = {});

private:
    static int beforeCommit(void* db);
    static void rowChanged(void* db, int, const char*, const char* table, long long);
    static void rolledBack(void* db);
    static int watch(sqlite3* db, const char**, const void*);
    // Whether `db` is a connection of the program to the armed file whose
    // open transaction has written the armed table (when there is one).
    bool isTheArmedWrite(sqlite3* db) const;
    void startReading();

    FaultyDisk m_disk;
    sqlite3* m_other = nullptr; // the other workstation
    QByteArray m_file;
    QString m_path;
    Cause m_cause = FileInUse;
    QByteArray m_table;
    // The tables whose rows each connection's open transaction has written.
    std::map<sqlite3*, std::set<QByteArray>> m_written;
    bool m_armed = false;
    bool m_came = false;
    bool m_reading = false;
};

// gtest prints a cause, and names a test of it (PrintToStringParamName), by
// its name.
void PrintTo(RefusedCommit::Cause cause, std::ostream* os);
