// The refused commit: SQLite's hooks on every connection opened while it
// lives tell of each row written, each commit (once the committing
// connection holds the file for itself, so no read can begin any more) and
// each rollback.
#include "support/refusedcommit.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/hookobserver.h"
#include "platform/jet/sqlfunctions.h"

#include <QFile>

#include <sqlite3.h>

#include <ostream>

namespace {

RefusedCommit* g_current = nullptr;

using Entry = void (*)();

} // namespace

int RefusedCommit::beforeCommit(void* db) {
    RefusedCommit* self = g_current;
    if (!self)
        return 0;
    // A connection's own temporary triggers and tables are no write of the
    // file.
    const bool armed = self->m_armed && self->m_cause == DiskFull &&
                       sqlite3_txn_state(static_cast<sqlite3*>(db), "main") == SQLITE_TXN_WRITE &&
                       self->isTheArmedWrite(static_cast<sqlite3*>(db));
    self->m_written.erase(static_cast<sqlite3*>(db));
    if (armed) {
        self->m_armed = false;
        self->m_came = true;
        self->m_disk.add(self->m_path, FaultyDisk::Full);
    }
    return 0; // the commit goes on
}

void RefusedCommit::rowChanged(void* db, int, const char*, const char* table, long long) {
    RefusedCommit* self = g_current;
    if (!self)
        return;
    self->m_written[static_cast<sqlite3*>(db)].insert(QByteArray(table).toUpper());
    // The writing connection holds the file for writing, not yet for itself:
    // a read may still begin, and it keeps the commit out until it ends.
    if (self->m_armed && self->m_cause == FileInUse && !self->m_reading &&
        self->isTheArmedWrite(static_cast<sqlite3*>(db)))
        self->startReading();
}

void RefusedCommit::rolledBack(void* db) {
    RefusedCommit* self = g_current;
    if (!self)
        return;
    if (self->m_armed && self->m_cause == FileInUse && self->m_reading &&
        self->isTheArmedWrite(static_cast<sqlite3*>(db))) {
        self->m_armed = false;
        self->m_came = true;
    }
    self->m_written.erase(static_cast<sqlite3*>(db));
}

int RefusedCommit::watch(sqlite3* db, const char**, const void*) {
    sqlite3_commit_hook(db, &RefusedCommit::beforeCommit, db);
    sqlite3_update_hook(db, &RefusedCommit::rowChanged, db);
    sqlite3_rollback_hook(db, &RefusedCommit::rolledBack, db);
    return SQLITE_OK;
}

RefusedCommit::RefusedCommit() {
    g_current = this;
    // The database layer keeps SQLite's hooks of its own connections and
    // passes their events on; other connections get these hooks.
    static const jet::HookObserver observer{&RefusedCommit::beforeCommit,
                                            &RefusedCommit::rowChanged, &RefusedCommit::rolledBack};
    jet::observeHooks(&observer);
    sqlite3_auto_extension(reinterpret_cast<Entry>(&RefusedCommit::watch));
}

RefusedCommit::~RefusedCommit() {
    sqlite3_cancel_auto_extension(reinterpret_cast<Entry>(&RefusedCommit::watch));
    jet::observeHooks(nullptr);
    g_current = nullptr;
    if (m_other)
        sqlite3_close(m_other);
}

bool RefusedCommit::isTheArmedWrite(sqlite3* db) const {
    if (db == m_other)
        return false;
    const char* name = sqlite3_db_filename(db, "main");
    if (name == nullptr || m_file != name)
        return false;
    if (m_table.isEmpty())
        return true;
    const auto written = m_written.find(db);
    return written != m_written.end() && written->second.count(m_table) > 0;
}

void RefusedCommit::arm(const QString& file, Cause cause, const QString& table) {
    m_path = file;
    m_file = QFile::encodeName(file);
    m_cause = cause;
    m_table = table.toUtf8().toUpper();
    m_armed = true;
    m_came = false;
    if (cause == FileInUse && m_table.isEmpty())
        startReading();
}

void RefusedCommit::fillUp(const QString& file) {
    m_path = file;
    m_file = QFile::encodeName(file);
    m_disk.add(file, FaultyDisk::Full);
}

void RefusedCommit::startReading() {
    if (!m_other) {
        sqlite3_open(m_file.constData(), &m_other);
        // A tool that reads the program's tables has its collations.
        jet::SqlFunctions::registerAll(m_other);
    }
    m_reading = sqlite3_exec(m_other, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                             nullptr, nullptr) == SQLITE_OK;
}

void RefusedCommit::clear() {
    m_armed = false;
    if (m_reading)
        sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr);
    m_reading = false;
    m_disk.makeRoom(m_path);
}

QString RefusedCommit::writesRefused(jet::Connection* own, const QString& change) {
    if (own) {
        try {
            own->Execute(change);
        } catch (const jet::Error& e) {
            return QStringLiteral("the program's write was refused: ") + e.description();
        }
    }
    sqlite3* other = m_other;
    if (!other && sqlite3_open(m_file.constData(), &other) != SQLITE_OK)
        return QStringLiteral("another workstation cannot open the file");
    // Another workstation's write, which stores the number the file holds
    // already; it takes the file for itself at its commit.
    int version = 0;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA user_version", -1, &read, nullptr);
    if (sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const QByteArray write =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + QByteArray::number(version) + "; COMMIT;";
    QString refused;
    if (sqlite3_exec(other, write.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        refused = QStringLiteral("another workstation's write was refused: ") +
                  QString::fromUtf8(sqlite3_errmsg(other));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (other != m_other)
        sqlite3_close(other);
    return refused;
}

QString RefusedCommit::layerSays(Cause cause) {
    return cause == FileInUse ? QStringLiteral("è in uso") : QStringLiteral("è pieno");
}

QString RefusedCommit::nothingSaved() {
    return QStringLiteral("nessuna delle modifiche della transazione è stata salvata");
}

void PrintTo(RefusedCommit::Cause cause, std::ostream* os) {
    *os << (cause == RefusedCommit::FileInUse ? "FileInUse" : "DiskFull");
}
