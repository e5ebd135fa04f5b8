// WriteWatch: what one connection writes to its database file, told table by
// table to a record of the file that every connection of the program to the
// same file shares, on any thread (local mode opens the data database twice;
// the optimisation commits the work database on a thread of its own). A
// snapshot of a whole table stays known to match it while only other tables
// are written; a change the record cannot give to a table (a commit by
// another workstation, a change SQLite makes without telling of its rows)
// counts against every table of the file. Internal to the database layer.
//
// How another workstation's commits are told apart from the program's own:
// SQLite adds one to the file change counter in the file's header at every
// commit that changes the file (rollback-journal files, the only kind the
// program makes). The record knows which values the program's own commits
// took the counter to; a value it cannot account for means someone else
// committed, and every snapshot of the file is read again. A file in WAL mode
// keeps no such counter: there any commit of another connection counts as
// another workstation's.
//
// Counted by SQLite's update hook, so triggers and cascades count for the
// tables they change. Not counted by it: the rows of WITHOUT ROWID tables (no
// mark is given on them) and a DELETE of every row (SQLite empties the table
// at once): those still count among the connection's total changes, which
// are compared with the hook's rows before every look. Rows a REPLACE removes
// are not told of either, but the row it adds in their place counts for the
// same table.
#pragma once

#include "platform/jet/changemark.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace jet {

// The writes to one table of a file by the program's connections: rows
// inserted, updated or deleted (by triggers and cascades too), and
// rollbacks that undid some of them.
struct TableWrites {
    QByteArray name; // ASCII letters in lower case
    // Moved under the lock of the file's record; read at any time.
    std::atomic<quint64> count = 0;
};

class FileWrites;

class WriteWatch {
public:
    // Watches `db`, open on the file at `path`, until destroyed (before
    // `db` closes). Installs the update, commit and rollback hooks of `db`.
    WriteWatch(sqlite3* db, const QString& path);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // The mark of the rows of `table` (a table of the main database) that
    // are about to be read through this connection; without a table (never
    // unchanged) while another connection has unsaved writes to it, which
    // this one cannot see.
    ChangeMark mark(const QString& table);
    // Whether nothing has written to the mark's table since it was taken but
    // the writes it has been moved past, and nothing the record cannot give
    // to a table has changed the file.
    bool unchanged(const ChangeMark& mark);
    // The writes counted to the mark's table so far; 0 without a table.
    static quint64 writesTo(const ChangeMark& mark);
    // From now on, the rowid of every row of `table` (a table of the main
    // database) that this connection inserts, updates or deletes is appended
    // to `rowids`, once for each write; null stops it. One at a time.
    void record(const QString& table, std::vector<qint64>* rowids);

private:
    // Where this connection stands when it looks at the record.
    enum class State {
        Idle,    // no transaction writing the file, or its commit is over
        Writing, // holds the file for writing (no other connection commits)
        Ending,  // its transaction is being rolled back
    };

    static void onUpdate(void* watch, int operation, const char* database, const char* table,
                         long long rowid);
    static int onCommit(void* watch);
    static void onRollback(void* watch);

    // Brings the file's record up to date: changes without hooked rows,
    // the counter in the header, transactions that have ended. Takes the
    // record's lock; the functions below are called with it held, but
    // changeCounter, inTransaction and wrotePages, which ask this
    // connection alone.
    void settle();
    // The file change counter; nullopt when the header keeps none (WAL) or
    // cannot be read.
    std::optional<quint32> changeCounter() const;
    // Whether the open transaction has changed a page of the file, so that
    // its commit changes the file (asks this connection alone).
    bool wrotePages() const;
    // Whether changes SQLite counted beyond the rows the hook told of have
    // grown since the last look.
    bool changedUnseen();
    bool inTransaction() const;
    bool holdsUnsaved(const TableWrites* table) const;
    // The transaction has ended: its writes are no longer unsaved.
    void forgetUnsaved();
    // A rollback or a close undid the transaction's writes: every table it
    // wrote counts one more write.
    void countUndone();
    // This connection holds the file for writing, so no other connection's
    // commit can still be under way: theirs are saved.
    void othersCommitsAreOver();
    TableWrites* written(const char* table);

    sqlite3* m_db;
    std::shared_ptr<FileWrites> m_file;
    // What follows is read and written under the lock of the file's record:
    // the other connections' looks read it.
    quint64 m_hookedRows = 0;    // rows the update hook told of
    qint64 m_unseen = 0;         // total changes beyond them, when last looked
    quint64 m_mainRows = 0;      // of them, rows of the file's own tables
    quint64 m_mainRowsAtEnd = 0; // at the last commit or rollback
    unsigned m_dataVersion = 0;  // when last looked, in WAL mode
    // Tables written in the open transaction, before the last commit that
    // has not ended it yet (a commit that waits for the file, or one that
    // fails), and after it.
    std::vector<TableWrites*> m_committing;
    std::vector<TableWrites*> m_unsaved;
    // The table the hook told of last, as it named it.
    TableWrites* m_last = nullptr;
    std::string m_lastName;
    // The table whose written rows are recorded, and where (record()).
    std::shared_ptr<TableWrites> m_recorded;
    std::vector<qint64>* m_recording = nullptr;

    friend class FileWrites;
};

} // namespace jet
