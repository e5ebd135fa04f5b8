// Another workstation writing a database file: it holds the file for itself
// (an exclusive transaction on a connection of its own), so that no
// connection of the program may read it, let alone write it, until it lets
// go; or, holding only its writes, it is in the middle of a write (its
// transaction begun, nothing written yet), so that the program still reads
// the file but waits to write it. While it lives it also notes where the
// program's connections waited for the file: on the window's thread, or off
// it. One at a time, and never beside a RefusedCommit (both hear the
// database layer's hooks).
#pragma once

#include <QString>

#include <atomic>
#include <mutex>

struct sqlite3;

class ExclusiveHold {
public:
    // What of the file the other workstation holds.
    enum class Reach { WholeFile, Writes };

    // Holds `database` at once; holds() tells whether it could.
    explicit ExclusiveHold(const QString& database, Reach reach = Reach::WholeFile);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

    bool holds() const;
    // Ends the transaction: the file is free for every reader and writer.
    void letGo();
    // Lets go the first time a connection of the program waits for the file
    // off the window's thread, while that connection waits.
    void letGoOnceWaitedOffTheWindowsThread() { m_letGoWhenWaitedOff = true; }
    // Writes `sql` (plain SQLite, with the program's text collation) in its
    // transaction now, and commits it instead of giving it up, the first
    // time a connection of the program waits for the file off the window's
    // thread, while that connection waits. False when the writes failed.
    bool commitOnceWaitedOffTheWindowsThread(const char* sql);

    // Whether a connection of the program has waited for the file since the
    // hold began: off the window's thread, on it.
    bool waitedOffTheWindowsThread() const { return m_waitedOff.load(); }
    bool waitedOnTheWindowsThread() const { return m_waitedOn.load(); }

private:
    static void onBusy(void* db);

    sqlite3* m_other = nullptr;
    // Guards the transaction: it may be ended on the thread that waits.
    mutable std::mutex m_lock;
    bool m_holding = false;
    bool m_commits = false; // letting go commits what it wrote
    std::atomic<bool> m_letGoWhenWaitedOff = false;
    std::atomic<bool> m_waitedOff = false;
    std::atomic<bool> m_waitedOn = false;
};
