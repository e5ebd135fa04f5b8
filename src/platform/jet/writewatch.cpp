// WriteWatch: the hooks of one connection and the record of its file they
// keep.
#include "platform/jet/writewatch.h"

#include "platform/jet/hookobserver.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <sqlite3.h>
#include <sys/stat.h>

namespace jet {

namespace {

std::atomic<const HookObserver*> g_observer = nullptr;

} // namespace

void observeHooks(const HookObserver* observer) {
    g_observer.store(observer);
}

const HookObserver* hookObserver() {
    return g_observer.load();
}

// The record of one file for every connection of the program to it, on any
// thread: a connection's hooks run on whatever thread uses it (the
// optimisation commits the work database on a thread of its own).
class FileWrites {
public:
    static std::shared_ptr<FileWrites> of(const QString& path);

    // Guards the record and what the watches of the file keep of their
    // transactions. Connections are opened without SQLite's own mutexes:
    // while it is held, no SQLite function is called on another connection
    // but the plain read of its change count (changedUnseen). None of them
    // is ever asked whether it is in a transaction: only its own hooks and
    // looks tell.
    std::mutex lock;

    std::shared_ptr<TableWrites> table(const QByteArray& name);
    // Accounts for the change counter's value `now`, read by the connection
    // of `looking` in `state`: settles the program's last commit, if it is
    // still to be accounted for, and counts a value the program's commits do
    // not explain against every table.
    void account(quint32 now, const WriteWatch& looking, WriteWatch::State state);
    // The counter cannot be read: nothing is accounted for by it.
    void forgetCounter() {
        expected.reset();
        pending.reset();
    }

    QHash<QByteArray, std::shared_ptr<TableWrites>> tables;
    std::vector<WriteWatch*> watches;
    // Moves at every change to the file that no table was told of.
    quint64 epoch = 0;
    // The change counter the file holds when nobody but the program has
    // committed to it; nullopt when not known.
    std::optional<quint32> expected;
    // A commit of the program's whose effect on the counter is not known
    // yet: it may still be waiting for the file, and one without rows of
    // the file's tables may have changed it or not.
    struct Commit {
        WriteWatch* by = nullptr;
        quint32 from = 0;     // the counter before it
        bool certain = false; // it wrote rows of the file's tables: it adds one
    };
    std::optional<Commit> pending;
};

namespace {

// The file's identity: two paths to one file are one record.
QString fileKey(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QString::number(status.st_dev) + u':' + QString::number(status.st_ino);
    return QFileInfo(path).absoluteFilePath();
}

// SQLite compares names without the case of ASCII letters, as toLower
// lowers them.
QByteArray foldedName(const QByteArray& name) {
    return name.toLower();
}

} // namespace

std::shared_ptr<FileWrites> FileWrites::of(const QString& path) {
    static std::mutex recordsLock;
    static QHash<QString, std::weak_ptr<FileWrites>> records;
    const QString key = fileKey(path);
    const std::lock_guard hold(recordsLock);
    std::shared_ptr<FileWrites> record = records.value(key).lock();
    if (!record) {
        // Records of files no connection holds any more are dropped here.
        records.removeIf([](const auto& entry) { return entry.value().expired(); });
        record = std::make_shared<FileWrites>();
        records.insert(key, record);
    }
    return record;
}

std::shared_ptr<TableWrites> FileWrites::table(const QByteArray& name) {
    std::shared_ptr<TableWrites>& found = tables[name];
    if (!found) {
        found = std::make_shared<TableWrites>();
        found->name = name;
    }
    return found;
}

void FileWrites::account(quint32 now, const WriteWatch& looking, WriteWatch::State state) {
    if (pending) {
        const Commit commit = *pending;
        if (now == commit.from) {
            // Not saved yet (its connection still holds the file), or it
            // changed nothing. Its own connection knows once its transaction
            // is over; any other knows while it holds the file for writing
            // itself, which no connection can while another commits.
            const bool over = commit.by == &looking ? state != WriteWatch::State::Writing
                                                    : state == WriteWatch::State::Writing;
            if (over)
                pending.reset();
        } else {
            pending.reset();
            // While a commit holds the file nobody else can commit: one more
            // is the commit's own.
            if (commit.certain && now == commit.from + 1) {
                expected = now;
                commit.by->m_committing.clear();
            }
        }
    }
    if (expected != now) {
        ++epoch;
        expected = now;
    }
}

WriteWatch::WriteWatch(sqlite3* db, const QString& path) : m_db(db), m_file(FileWrites::of(path)) {
    {
        const std::lock_guard hold(m_file->lock);
        m_file->watches.push_back(this);
        m_unseen = sqlite3_total_changes64(m_db);
    }
    sqlite3_update_hook(m_db, onUpdate, this);
    sqlite3_commit_hook(m_db, onCommit, this);
    sqlite3_rollback_hook(m_db, onRollback, this);
}

WriteWatch::~WriteWatch() {
    settle();
    sqlite3_update_hook(m_db, nullptr, nullptr);
    sqlite3_commit_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
    const bool writing = inTransaction();
    FileWrites& file = *m_file;
    const std::lock_guard hold(file.lock);
    // Closing rolls an open transaction back without telling the hook.
    if (writing)
        countUndone();
    if (file.pending && file.pending->by == this)
        file.pending.reset();
    file.watches.erase(std::find(file.watches.begin(), file.watches.end(), this));
}

TableWrites* WriteWatch::written(const char* table) {
    TableWrites* written = m_file->table(foldedName(table)).get();
    if (std::find(m_unsaved.begin(), m_unsaved.end(), written) == m_unsaved.end())
        m_unsaved.push_back(written);
    m_last = written;
    m_lastName = table;
    return written;
}

void WriteWatch::onUpdate(void* watch, int operation, const char* database, const char* table,
                          long long rowid) {
    auto& w = *static_cast<WriteWatch*>(watch);
    if (const HookObserver* observer = g_observer.load(); observer && observer->update)
        observer->update(w.m_db, operation, database, table, rowid);
    const std::lock_guard hold(w.m_file->lock);
    ++w.m_hookedRows;
    const bool main = std::strcmp(database, "main") == 0;
    // Writes to another file, attached for one statement, are not this
    // file's: that file's record sees them through its change counter.
    if (!main && std::strcmp(database, "temp") != 0)
        return;
    TableWrites* written = w.m_last && w.m_lastName == table ? w.m_last : w.written(table);
    written->count.fetch_add(1, std::memory_order_relaxed);
    if (main) {
        ++w.m_mainRows;
        if (w.m_recording && written == w.m_recorded.get())
            w.m_recording->push_back(qint64(rowid));
    }
}

int WriteWatch::onCommit(void* watch) {
    auto& w = *static_cast<WriteWatch*>(watch);
    // A commit the observer turns into a rollback is told of by the
    // rollback hook.
    if (const HookObserver* observer = g_observer.load();
        observer && observer->commit && observer->commit(w.m_db) != 0)
        return 1;
    // The connection holds the file: the counter stays as read until the
    // commit is done.
    const std::optional<quint32> now = w.changeCounter();
    const State state = w.inTransaction() ? State::Writing : State::Idle;
    FileWrites& file = *w.m_file;
    const bool wrotePages = w.wrotePages();
    const std::lock_guard hold(file.lock);
    // Rows written with the very bytes they held leave their pages as they
    // were: a commit of such rows alone does not change the file.
    const bool certain = w.m_mainRows != w.m_mainRowsAtEnd && wrotePages;
    w.m_mainRowsAtEnd = w.m_mainRows;
    w.m_committing.insert(w.m_committing.end(), w.m_unsaved.begin(), w.m_unsaved.end());
    w.m_unsaved.clear();
    w.m_last = nullptr;
    if (state == State::Writing)
        w.othersCommitsAreOver();
    if (now) {
        file.account(*now, w, state);
        if (file.pending && file.pending->by == &w)
            file.pending->certain = file.pending->certain || certain; // a commit tried again
        else if (!file.pending)
            file.pending = FileWrites::Commit{&w, *now, certain};
    } else {
        file.forgetCounter();
    }
    return 0;
}

void WriteWatch::onRollback(void* watch) {
    auto& w = *static_cast<WriteWatch*>(watch);
    if (const HookObserver* observer = g_observer.load(); observer && observer->rollback)
        observer->rollback(w.m_db);
    const std::optional<quint32> now = w.changeCounter();
    const std::lock_guard hold(w.m_file->lock);
    if (now)
        w.m_file->account(*now, w, State::Ending);
    else
        w.m_file->forgetCounter();
    w.countUndone();
    w.forgetUnsaved();
    w.m_mainRowsAtEnd = w.m_mainRows;
}

void WriteWatch::countUndone() {
    // The rows the rollback undid: snapshots that showed them must read
    // them again. Those of a commit found saved are no longer among them.
    for (TableWrites* table : m_committing)
        table->count.fetch_add(1, std::memory_order_relaxed);
    for (TableWrites* table : m_unsaved)
        table->count.fetch_add(1, std::memory_order_relaxed);
}

void WriteWatch::othersCommitsAreOver() {
    // This connection holds the file for writing: every other connection's
    // commit has ended, saved (one that failed was rolled back).
    for (WriteWatch* watch : m_file->watches)
        if (watch != this)
            watch->m_committing.clear();
}

std::optional<quint32> WriteWatch::changeCounter() const {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    // Bytes 18 and 19 of the header: the file format, 2 in WAL mode; bytes
    // 24 to 27: the change counter, big-endian. A file still empty reads as
    // zeros.
    unsigned char header[10] = {};
    const int rc = file->pMethods->xRead(file, header, int(sizeof header), 18);
    if ((rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) || header[0] == 2 || header[1] == 2)
        return std::nullopt;
    return quint32(header[6]) << 24 | quint32(header[7]) << 16 | quint32(header[8]) << 8 |
           quint32(header[9]);
}

bool WriteWatch::wrotePages() const {
    // SQLite opens the rollback journal when the transaction first changes a
    // page, and its commit then adds one to the change counter; a journal
    // that cannot be asked about counts as open.
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK)
        return true;
    return journal && journal->pMethods;
}

bool WriteWatch::changedUnseen() {
    // A plain read of the connection's count, which takes no lock of
    // SQLite's: another thread's connection may be in a statement, whose
    // rows are then counted here before SQLite counts them, and the file
    // counts as changed once more than it was.
    const qint64 unseen = sqlite3_total_changes64(m_db) - qint64(m_hookedRows);
    if (unseen == m_unseen)
        return false;
    m_unseen = unseen;
    return true;
}

bool WriteWatch::inTransaction() const {
    return sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

bool WriteWatch::holdsUnsaved(const TableWrites* table) const {
    return std::find(m_committing.begin(), m_committing.end(), table) != m_committing.end() ||
           std::find(m_unsaved.begin(), m_unsaved.end(), table) != m_unsaved.end();
}

void WriteWatch::forgetUnsaved() {
    m_committing.clear();
    m_unsaved.clear();
    m_last = nullptr;
}

void WriteWatch::settle() {
    // What only this connection can be asked, before the record is locked.
    const State state = inTransaction() ? State::Writing : State::Idle;
    const std::optional<quint32> now = changeCounter();
    unsigned version = 0;
    if (!now) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            version = unsigned(sqlite3_column_int64(query, 0));
        sqlite3_finalize(query);
    }
    FileWrites& file = *m_file;
    const std::lock_guard hold(file.lock);
    for (WriteWatch* watch : file.watches)
        if (watch->changedUnseen())
            ++file.epoch;
    if (now) {
        file.account(*now, *this, state);
    } else {
        // Without a counter, every commit of another connection counts.
        file.forgetCounter();
        if (version != m_dataVersion || version == 0) {
            m_dataVersion = version;
            ++file.epoch;
        }
    }
    if (state == State::Writing)
        othersCommitsAreOver();
    else
        forgetUnsaved();
}

ChangeMark WriteWatch::mark(const QString& table) {
    settle();
    FileWrites& file = *m_file;
    const std::lock_guard hold(file.lock);
    ChangeMark mark;
    mark.epoch = file.epoch;
    std::shared_ptr<TableWrites> written = file.table(foldedName(table.toUtf8()));
    for (const WriteWatch* watch : file.watches)
        if (watch != this && watch->holdsUnsaved(written.get()))
            return mark;
    mark.writes = written->count.load(std::memory_order_relaxed);
    mark.table = std::move(written);
    return mark;
}

bool WriteWatch::unchanged(const ChangeMark& mark) {
    if (!mark.table)
        return false;
    settle();
    const std::lock_guard hold(m_file->lock);
    return mark.epoch == m_file->epoch &&
           mark.writes == mark.table->count.load(std::memory_order_relaxed) &&
           m_file->tables.value(mark.table->name) == mark.table;
}

void WriteWatch::record(const QString& table, std::vector<qint64>* rowids) {
    // One record at a time: a second would end the first without a word.
    Q_ASSERT(!rowids || !m_recording);
    const std::lock_guard hold(m_file->lock);
    m_recorded = rowids ? m_file->table(foldedName(table.toUtf8())) : nullptr;
    m_recording = rowids;
}

quint64 WriteWatch::writesTo(const ChangeMark& mark) {
    return mark.table ? mark.table->count.load(std::memory_order_relaxed) : 0;
}

} // namespace jet
