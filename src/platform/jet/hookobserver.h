// jet::HookObserver: SQLite gives a connection one update, commit and
// rollback hook each, and the database layer keeps them on every connection
// it opens (they tell which tables' snapshots may no longer match). Anything
// else that must see those events on the layer's connections, such as a
// test's refused commit, is told of them through an observer, before the
// layer takes them in.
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
};

// Makes `observer` (which outlives its use; null: none) the one observer of
// every connection of the layer, from any thread.
void observeHooks(const HookObserver* observer);

} // namespace jet
