// jet::HookObserver: SQLite gives a connection one update, commit and
// rollback hook each, and the database layer keeps them on every connection
// it opens (they tell which tables' snapshots may no longer match). Anything
// else that must see those events on the layer's connections, such as a
// test's refused commit, is told of them through an observer, before the
// layer takes them in; and of the layer's waits for a file that another
// program holds, such as a test's holder that lets the file go only once a
// read waits for it.
#pragma once

namespace jet {

struct HookObserver {
    // Called with the connection's sqlite3 handle first. A commit the
    // observer answers with non-zero is rolled back, as SQLite's own commit
    // hook would have it. Any of them may be null.
    int (*commit)(void* db) = nullptr;
    void (*update)(void* db, int operation, const char* database, const char* table,
                   long long rowid) = nullptr;
    void (*rollback)(void* db) = nullptr;
    // Each time a statement finds the file held and the connection waits a
    // while before it tries again, on the thread that sleeps through the
    // pause: a thread of its own when the statement runs on the window's
    // thread (WindowWait), else the statement's.
    void (*busy)(void* db) = nullptr;
};

// Makes `observer` (which outlives its use; null: none) the one observer of
// every connection of the layer, from any thread.
void observeHooks(const HookObserver* observer);
// The observer made so; null when none.
const HookObserver* hookObserver();

} // namespace jet
