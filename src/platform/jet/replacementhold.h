// jet::ReplacementHold: a database file taken for itself, the way SQLite
// takes a file for a write, before another file is renamed over it. A
// program that is writing the file at that moment (a transaction of its own
// under way, an insert not yet committed) or reading it would otherwise go
// on in the old file once it is unlinked, and its commit would fail or land
// where nobody reads it. The lock file of FileLock shows only the program's
// own connections; a tool of another maker says nothing there, and is seen
// only through SQLite's own locks on the file itself.
//
// The hold is taken at once, never waited for, so it may be taken on the
// window's thread; waitUntilFree() waits for it, beside the window. While
// it lives no connection, of this process or of another program, may read
// or write the file; a program that wants it then waits for it as for any
// writer. It keeps no descriptor of the file open outside SQLite, so the
// locks of other connections of this process on the same file are never
// dropped by it.
#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace jet {

class ReplacementHold {
public:
    ~ReplacementHold();
    ReplacementHold(const ReplacementHold&) = delete;
    ReplacementHold& operator=(const ReplacementHold&) = delete;

    // Takes the file at `databasePath` at once, changing nothing in it (a
    // write that a crash cut short is first undone in it, as any open of
    // it would). Throws Error::FileInUse with FileLock::inUse() in its
    // description while another connection reads or writes the file.
    // Returns null where there is nothing SQLite can take: no file there,
    // a file that is no database, or one this user cannot open for writing;
    // such a file is replaced as any other file would be.
    static std::unique_ptr<ReplacementHold> take(const QString& databasePath);

    // Returns once the file at `databasePath` could be taken, letting it go
    // at once; while another connection reads or writes it, waits as a
    // statement waits for a held file, then throws as take() does. It
    // sleeps: never on the window's thread.
    static void waitUntilFree(const QString& databasePath);

private:
    explicit ReplacementHold(sqlite3* db) : m_db(db) {}
    static std::unique_ptr<ReplacementHold> takeWithin(const QString& databasePath, int waitMs);

    sqlite3* m_db;
};

} // namespace jet
