// ConnectionCore: the state behind every handle of one open connection: the
// SQLite database, the transaction depth and the column metadata of its
// tables, cached because every recordset write consults it. Internal to the
// database layer.
#pragma once

#include "platform/jet/addedrow.h"
#include "platform/jet/changemark.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/windowwait.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace jet {

// How long a statement waits for a file that another workstation holds.
inline constexpr int kBusyTimeoutMs = 5000;

class FileLock;
class SqliteStatement;
class WriteWatch;
struct SourcePlan;

// The columns of one table as the layer checks them.
struct TableInfo {
    QString name;
    std::vector<FieldInfo> columns;
    int rowidColumn = -1; // the INTEGER PRIMARY KEY column, if any
    int keyColumn = -1;   // the single-column key: rowid alias, else primary key, else unique
    // Per column, for the rows an insert adds (see AddedRow): how SQLite
    // converts what is stored, and what a column the insert leaves out
    // holds (nullopt: only the table can tell).
    std::vector<Affinity> affinities;
    std::vector<std::optional<QVariant>> leftOutValues;
    bool ownTriggers = false;  // triggers of the file's own may change an added row
    bool withoutRowid = false; // SQLite tells of none of its written rows
};

class ConnectionCore {
public:
    // Opens an existing database file; throws ProviderError otherwise, and
    // FileInUse when another program holds it locked or is replacing it.
    // Unless told otherwise the connection holds a shared FileLock on the
    // file until it closes.
    enum class Lock { Shared, None };
    explicit ConnectionCore(const QString& path, Lock lock = Lock::Shared);
    ~ConnectionCore();
    ConnectionCore(const ConnectionCore&) = delete;
    ConnectionCore& operator=(const ConnectionCore&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    void close();
    sqlite3* db() const;
    const QString& path() const { return m_path; }

    // Throws a jet::Error for an SQLite result code, mapping constraint
    // failures to DuplicateKey / InvalidValue. context names the statement.
    [[noreturn]] void raise(int rc, const QString& context) const;
    // The same with SQLite's message for the failure taken before other
    // statements ran.
    [[noreturn]] void raise(int rc, const QString& context, const QString& message) const;
    // SQLite's message for the connection's last failure.
    QString lastMessage() const;

    // Runs plain SQLite text (no rows expected).
    void exec(const QString& sql);
    // The same, kept prepared for the next time: the few statements every
    // write runs (transactions, savepoints).
    void execKept(const QString& sql);
    // Runs one Jet statement: translation, IN-file attachment, execution.
    // Returns the changed-row count.
    long executeJet(const QString& jetSql);

    // The schema cookie table() last saw: what it answered holds while this
    // stays.
    int metadataVersion() const { return m_cachedSchemaVersion; }
    // Metadata of a table (case-insensitive name); null when there is no
    // such table. The cache is dropped after any schema change, also one
    // made through another connection to the same file (local mode opens
    // the data database twice), and when a transaction ends: a caller keeps
    // the description it was given alive for as long as it holds it, so a
    // write whose own failure drops the cache never reads what was freed.
    std::shared_ptr<const TableInfo> table(const QString& name);
    void dropMetadata() { m_tables.clear(); }

    // Jet refuses text longer than its TEXT(n) also in SQL statements; SQLite
    // would store it. Temporary triggers (they live in this connection only,
    // the file is never changed) make such an INSERT or UPDATE fail with
    // InvalidValue. Called on open and after every schema change.
    void installTextChecks();
    // Makes the text checks anew unless they were made under the schema
    // cookie `schema`: a schema changed through another connection or
    // program would leave them naming a column that is gone (every write of
    // its table would fail) or missing one added or made longer. Called
    // before the writes of a table and before every statement.
    void keepTextChecksWith(int schema);
    // After a statement failed: makes the text checks anew when the file's
    // schema moved since they were made (another workstation changed it
    // while the statement waited for the file); whether any changed, so
    // that the statement, which the old checks refused before it wrote
    // anything, may run once more.
    bool renewTextChecks();
    // Counts the times the text checks changed: a statement prepared before
    // is prepared again at its next step.
    quint64 textChecksMade() const { return m_checksMade; }

    // A prepared statement of plain SQLite text, kept for reuse: recordsets
    // run the same few statements for every row they write. The holder
    // resets it after each use. Dropped when the connection closes.
    std::shared_ptr<SqliteStatement> cachedStatement(const QString& sql);

    // The prepared form of a recordset source (a table name or a SELECT in
    // the Jet dialect); throws CommandError for bad SQL and NotSupported for
    // a source that reads another file. Kept while the schema stays.
    std::shared_ptr<SourcePlan> sourcePlan(const QString& source);

    // Where the writes to `table` stand now (see ChangeMark), taken before
    // every row of it is read through this connection.
    ChangeMark changeMark(const QString& table);
    // Whether nothing has changed the mark's table since it was taken but
    // the writes that moved it on (noteOwnWrite).
    bool unchangedSince(const ChangeMark& mark);
    // Rows changed through this connection so far, triggers and cascades
    // included.
    qint64 changes() const;
    // The writes counted to the mark's table so far, taken before a write of
    // one row of it.
    quint64 writesTo(const ChangeMark& mark) const;
    // After a write of one row that began with `before` writes to the mark's
    // table: when mark was current then and the write changed that row of
    // the table alone, mark moves on past it; otherwise mark stays behind,
    // and its rows count as unknown.
    void noteOwnWrite(ChangeMark& mark, quint64 before) const;

    // Until called again with null, the rowid of every row of `table` that
    // this connection writes is appended to `rowids`, once for each write
    // (see WriteWatch::record). One table at a time.
    void recordWrites(const QString& table, std::vector<qint64>* rowids);

    // See Connection::RequireWritable.
    void requireWritable();

    // While one lives, a statement of the connection that finds the file
    // held by another program (another workstation writing it) fails at once
    // with Error::FileInUse instead of waiting out the busy time-out: for the
    // window's thread, which must go on answering, where the wait can be left
    // to a thread of its own. Made on the thread that uses the connection.
    class WithoutWaiting {
    public:
        explicit WithoutWaiting(ConnectionCore& core)
            : m_core(core), m_waitedBefore(core.waitsForTheFile()) {
            core.setWaitsForTheFile(false);
        }
        ~WithoutWaiting() { m_core.setWaitsForTheFile(m_waitedBefore); }
        WithoutWaiting(const WithoutWaiting&) = delete;
        WithoutWaiting& operator=(const WithoutWaiting&) = delete;

    private:
        ConnectionCore& m_core;
        bool m_waitedBefore;
    };

    // Whether a statement that finds the file held waits for it (busy
    // time-out), as it does unless a WithoutWaiting lives.
    bool waitsForTheFile() const { return m_waitsForTheFile; }
    void setWaitsForTheFile(bool waits) { m_waitsForTheFile = waits; }

    // Whether another connection waits for this one to finish writing (see
    // FileLock::setWaiting); true when the file has no lock to tell.
    bool othersWaitForTheFile() const;
    // Called when a statement has run: a wait for the file, if any, is over.
    void doneWaiting() {
        if (m_waiting || m_wait)
            stopWaiting();
    }
    // Throws Error::FileInUse while a statement of the connection waits for
    // its file beside the window: an event the window's loop handles
    // meanwhile must not run another statement on it.
    void refuseWhilePausing() const;

    // The transaction levels the caller has begun and not yet ended.
    int transactionDepth() const { return m_transactionDepth; }
    // Begins a transaction, or a level inside one. `alone`: the outermost
    // one takes the file for itself at once, so no other connection may
    // even read it until the end (a rebuild that is to write the whole file
    // fails at once on a file another program reads, instead of waiting for
    // it at every page it writes out and at its commit).
    long begin(bool alone = false);
    // Ends the innermost level, keeping its changes. A commit the file
    // refuses (another workstation reads it past the busy time-out, a full
    // disk) stores nothing: the whole transaction is rolled back and ended
    // as ended() says, and the error says that nothing was saved.
    void commit();
    // Ends the innermost level, undoing its changes; after the transaction
    // ended under the caller, it only ends the level.
    void rollback();

    // A transaction can end under its caller: SQLite rolls it back by
    // itself when a write fails on a full disk or with an I/O error, and a
    // commit the file refuses rolls it back too. Its levels stay for the
    // caller to end with commit (which then throws the error that ended it)
    // or rollback; until then every write of the connection is refused with
    // that error, so nothing is stored alone in place of the transaction.
    // Throws that error while the transaction is ended.
    void requireLiveTransaction();
    // Called when a statement has failed: notes a transaction that SQLite
    // has ended by itself.
    void noticeEndedTransaction();

private:
    // Whether the file was written by the version whose NOCASE ignored the
    // case of every letter.
    bool writtenWithNocaseOfEveryLetter();

    // The busy handler: waits for the file as SQLite's own busy time-out
    // would, saying so on the lock file meanwhile; on the window's thread
    // each pause is spent beside the window (WindowWait), never asleep.
    static int waitForTheFile(void* core, int attempts);
    void stopWaiting();
    // Runs a statement that writes rows so that it stores all of them or
    // none: in a transaction of its own when the caller has none (a commit
    // the file refuses rolls it back), else in a savepoint of the caller's
    // transaction, which is left as it was before the statement or ended.
    void runAllOrNone(SqliteStatement& statement);
    void undoStatement(bool ownTransaction, qint64 changesBefore);
    // Rolls back whatever SQLite still holds of the caller's transaction
    // and keeps `why` as the error that ended it.
    void endTransaction(long number, const QString& why);
    // A rollback undoes text checks made inside the transaction with the
    // rest: they are made again at the next check.
    void textChecksUndone();
    // Drops the text checks that no longer fit the file's tables and makes
    // those that are missing; whether any changed.
    bool makeTextChecks();
    void leaveLevel();
    // The planner's words for a write the file refused (in use, full,
    // read-only, failing), naming the file; `outcome` says what was lost.
    QString refusedWriteText(long number, const QString& outcome) const;

    // The schema cookie of the main database; bumped by every schema change,
    // also one made through another connection.
    int schemaVersion();
    // Has SQLite read the schema anew if another connection changed it since
    // the connection last looked (`schema` is the cookie now): SQLite sees
    // such a change only at the first step of a statement, so a statement
    // prepared before then, such as a source whose columns are described
    // before its rows are read, would describe the table as it was.
    void catchUpWithSchema(int schema);

    QString m_path;
    std::unique_ptr<FileLock> m_lock;
    sqlite3* m_db = nullptr;
    bool m_waiting = false;        // said so on the lock file
    bool m_waitsForTheFile = true; // false while a WithoutWaiting lives
    // The wait of the statement under way, and whether it is in a pause.
    std::optional<WindowWait::Scope> m_wait;
    bool m_pausing = false;
    int m_transactionDepth = 0;
    std::vector<qint64> m_changesAtBegin; // per transaction level
    // The error that ended the caller's transaction under it, if one did.
    std::optional<std::pair<long, QString>> m_ended;
    quint64 m_rollbacks = 0;
    QHash<QString, std::shared_ptr<const TableInfo>> m_tables;
    int m_cachedSchemaVersion = -1;
    // Prepared once: table() asks for the cookie on every call.
    std::unique_ptr<SqliteStatement> m_schemaVersionQuery;
    // The cookie the connection's own copy of the schema was last brought
    // up to, and the statement that does it.
    int m_schemaCaughtUp = -1;
    std::unique_ptr<SqliteStatement> m_schemaCheck;
    // The schema cookie the text checks were made under (-1: to be made),
    // whether they were made inside a transaction not yet ended, and whether
    // they are being made.
    int m_checksSchema = -1;
    bool m_checksInTransaction = false;
    bool m_makingChecks = false;
    quint64 m_checksMade = 0;
    QHash<QString, std::shared_ptr<SourcePlan>> m_sources;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_statements;
    std::unique_ptr<WriteWatch> m_writes; // while open
};

} // namespace jet
