// jet::Connection: an open database file, reached with the Jet connection
// string "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;". SQL text in
// the Jet dialect is translated before SQLite sees it (SqlTranslator).
//
// A Connection is a handle: copies refer to the same open database, as
// object variables do in the program (`Set cnDati = cnLocale`). Recordsets
// keep the database alive while they need it, so closing or destroying a
// handle never leaves a recordset with a dangling connection; a closed
// connection makes their next write fail with a clear error. Close closes
// the database for every copy; Open on one handle opens a new database for
// that handle only. A connection is used from one thread at a time.
#pragma once

#include "platform/jet/error.h"
#include "platform/jet/types.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace jet {

class ConnectionCore;
class Recordset;

class Connection {
public:
    Connection();
    // Equivalent to Connection() followed by Open(connectionString).
    explicit Connection(const QString& connectionString);

    QString ConnectionString() const;
    // Only while closed; otherwise throws Error::ObjectOpen.
    void setConnectionString(const QString& connectionString);

    // Opens the file named by "Data Source=" (the given string, or the one
    // set before when empty). The file must exist and be a database: a
    // missing file or one that is not a database throws Error::ProviderError
    // and nothing is created. Foreign keys are enforced and a locked file is
    // waited for (busy time-out) before a write fails. Throws ObjectOpen when
    // already open.
    void Open(const QString& connectionString = {});
    // Closes the file. Open recordsets keep their rows; their writes fail.
    // Rolls back an open transaction. Closing a closed connection is a no-op.
    void Close();
    ObjectState State() const;

    // The path taken from the connection string.
    QString DataSource() const;

    // Runs one statement in the Jet dialect. Returns an open, disconnected
    // snapshot for a statement that yields rows, nullptr otherwise;
    // *recordsAffected gets the changed-row count (0 for a query). Throws
    // Error::CommandError for malformed SQL or unknown tables/columns,
    // DuplicateKey / InvalidValue for broken constraints.
    std::shared_ptr<Recordset> Execute(const QString& sql, long* recordsAffected = nullptr);
    // Runs a query whose values stand as ? markers, bound to parameters in
    // order (ADO's command with parameters): an open snapshot of its rows.
    // The text is translated and prepared once for the connection, so a
    // look-up run for every imported row costs only what it finds.
    std::shared_ptr<Recordset> Execute(const QString& sql, const QVariantList& parameters);

    // Proves that the open file can take a write, changing nothing: throws
    // Error::ReadOnly when the file (or the folder its journal goes in)
    // cannot be written, Error::DiskFull when its disk has no room left.
    // Another program writing at the moment counts as writable.
    void RequireWritable();

    // Proves that `table` still has each of `columns` (names without case),
    // as the file describes it now, for a command that needs them before it
    // does anything: throws Error::ColumnGone naming the first one that
    // another workstation or program dropped or renamed, CommandError when
    // the table itself is gone.
    void RequireColumns(const QString& table, const QStringList& columns);

    // Whether another connection (of this program, or of another process or
    // workstation) waits for this one to finish writing; true when the
    // file's folder keeps no lock file to tell.
    bool OthersWaitForTheFile() const;

    // While one lives, a statement of `connection` that finds the file held
    // by another program (another workstation reading it past a write, or
    // writing it) fails at once with Error::FileInUse instead of waiting out
    // the busy time-out on the caller's thread: for the window's thread,
    // which must go on answering while WaitForTheFile waits on another.
    // Made on the thread that uses the connection, which must be open.
    class WithoutWaiting {
    public:
        explicit WithoutWaiting(const Connection& connection);
        ~WithoutWaiting();
        WithoutWaiting(const WithoutWaiting&) = delete;
        WithoutWaiting& operator=(const WithoutWaiting&) = delete;

    private:
        std::shared_ptr<ConnectionCore> m_core;
        bool m_waitedBefore = true;
    };
    // Waits, through a connection of its own to the file of
    // `connectionString`, until no other connection reads or writes the
    // file, for as long as a write waits for it (the busy time-out), and
    // lets it go at once; changes nothing. Throws Error::FileInUse when the
    // file is still held then. From any thread.
    static void WaitForTheFile(const QString& connectionString);

    // Transactions; nested calls nest (the returned level starts at 1).
    // Commit or rollback without an open transaction throws.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // Schema rowsets as Jet answers them.
    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE
    // ("TABLE", "VIEW" or "SYSTEM TABLE"), DESCRIPTION. adSchemaColumns:
    // TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    // COLUMN_HASDEFAULT, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE (130 for text
    // and memo, as Jet reports it), CHARACTER_MAXIMUM_LENGTH,
    // NUMERIC_PRECISION. Restrictions are {catalog, schema, table[, column]};
    // empty or null entries do not restrict.
    std::shared_ptr<Recordset> OpenSchema(SchemaEnum schema, const QVariantList& restrictions = {});

    // Internal: the shared state, for Recordset. Null while never opened.
    const std::shared_ptr<ConnectionCore>& core() const { return m_core; }

private:
    void requireOpen() const;

    QString m_connectionString;
    std::shared_ptr<ConnectionCore> m_core;
};

// A compaction that failed, with the side that refused it: the database
// read (another program holds it or writes it without a pause, its disk, a
// damaged page) or the target written, with the copy beside it (its folder,
// its disk, a program that holds it). The number is the cause's, as
// CompactDatabase says.
class CompactionFailure : public Error {
public:
    enum Side { Source, Target };

    CompactionFailure(long number, const QString& description, Side side, QString file)
        : Error(number, description), m_side(side), m_file(std::move(file)) {}
    Side side() const { return m_side; }
    // The path of the file on that side.
    const QString& file() const { return m_file; }

private:
    Side m_side;
    QString m_file;
};

// Compacts the database at sourcePath into targetPath (they may be the same
// file): the compacted copy is written to a temporary file beside the target,
// checked, then renamed over the target in one step. On any failure the
// target is left exactly as it was, nothing of the compaction stays beside
// it, and CompactionFailure is thrown: Error::FileInUse, Error::DiskFull,
// Error::ReadOnly, Error::DiskError, Error::PathNotFound or
// Error::LockRefused for a cause the user can act on, else
// Error::ProviderError. The target must not be open on any connection: while
// one (of this process or another) holds it, or another program reads or
// writes it (a transaction of its own under way, with or without a lock
// file), Error::FileInUse is thrown on the target's side at once and nothing
// is written. The target stays taken from that check until it is replaced.
void CompactDatabase(const QString& sourcePath, const QString& targetPath);

// The temporary file beside targetPath that a compaction into it writes
// (".<name>.compact.tmp"); it stays behind only when the program is cut short
// while compacting.
QString CompactionCopyOf(const QString& targetPath);

// The rollback journal SQLite keeps beside a database while a write to it is
// under way ("<name>-journal"). One that a write cut short left behind is
// played back into whatever file next bears the database's name, so it goes
// with the file it belongs to when that file is removed or replaced.
QString JournalOf(const QString& databasePath);

} // namespace jet
