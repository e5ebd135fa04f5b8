// ConnectionCore's transactions: the caller's levels, a statement that
// stores all of its rows or none, and a transaction that ended under its
// caller. A transaction SQLite still holds while nobody knows of it would
// take every later write of the session into it, commit none of them and
// keep every other workstation from writing the file; each path that can
// fail here therefore ends in a state the caller knows.
#include "platform/jet/connectioncore.h"

#include "platform/jet/error.h"
#include "platform/jet/filelock.h"
#include "platform/jet/sqlitestatement.h"

#include <sqlite3.h>

namespace jet {

namespace {

const QString kNoTransaction = QStringLiteral("Nessuna transazione attiva.");
const QString kEndedByAFailedWrite =
    QStringLiteral("Una scrittura non riuscita ha annullato la transazione: nessuna delle sue "
                   "modifiche è stata salvata.");
const QString kTransactionNotSaved =
    QStringLiteral("nessuna delle modifiche della transazione è stata salvata.");
const QString kStatementNotSaved = QStringLiteral("la modifica non è stata salvata.");

} // namespace

QString ConnectionCore::refusedWriteText(long number, const QString& outcome) const {
    const QString file = u'"' + m_path + u'"';
    QString said;
    switch (number) {
    case Error::FileInUse:
        said = FileLock::inUse(m_path);
        break;
    case Error::DiskFull:
        said = QStringLiteral("Il disco del database ") + file + QStringLiteral(" è pieno");
        break;
    case Error::ReadOnly:
        said = QStringLiteral("Il database ") + file + QStringLiteral(" è di sola lettura");
        break;
    default:
        said = QStringLiteral("Errore di lettura o di scrittura sul disco del database ") + file;
        break;
    }
    return said + QStringLiteral(": ") + outcome;
}

void ConnectionCore::noticeEndedTransaction() {
    if (m_ended || m_transactionDepth == 0 || !m_db || !sqlite3_get_autocommit(m_db))
        return;
    // SQLite has rolled the whole transaction back by itself: the rows it
    // had written are gone, whatever snapshots hold.
    m_ended.emplace(Error::DiskError, kEndedByAFailedWrite);
    ++m_rollbacks;
    m_tables.clear();
    textChecksUndone();
}

void ConnectionCore::requireLiveTransaction() {
    noticeEndedTransaction();
    if (m_ended)
        throw Error(m_ended->first, m_ended->second);
}

void ConnectionCore::endTransaction(long number, const QString& why) {
    if (!sqlite3_get_autocommit(db()))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(m_db))
        throw Error(Error::DiskError,
                    refusedWriteText(Error::DiskError,
                                     QStringLiteral("la transazione non può essere annullata; "
                                                    "chiudere il programma.")));
    if (m_transactionDepth > 0)
        m_ended.emplace(number, why);
    ++m_rollbacks;
    m_tables.clear();
    textChecksUndone();
}

void ConnectionCore::leaveLevel() {
    --m_transactionDepth;
    m_changesAtBegin.pop_back();
    if (m_transactionDepth == 0)
        m_ended.reset();
}

long ConnectionCore::begin(bool alone) {
    requireLiveTransaction();
    if (m_transactionDepth == 0)
        execKept(alone ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        execKept(QStringLiteral("SAVEPOINT jet_level_%1").arg(m_transactionDepth + 1));
    m_changesAtBegin.push_back(changes());
    return ++m_transactionDepth;
}

void ConnectionCore::commit() {
    if (m_transactionDepth == 0)
        throw Error(Error::ProviderError, kNoTransaction);
    noticeEndedTransaction();
    if (m_ended) {
        const Error why(m_ended->first, m_ended->second);
        leaveLevel();
        throw why;
    }
    try {
        if (m_transactionDepth == 1) {
            execKept(QStringLiteral("COMMIT"));
            m_checksInTransaction = false;
        } else
            execKept(QStringLiteral("RELEASE jet_level_%1").arg(m_transactionDepth));
    } catch (const Error& e) {
        // SQLite keeps a transaction whose commit was refused open, and with
        // it the file: it is rolled back, and the caller's rollback or
        // commit ends its levels.
        const QString why = refusedWriteText(e.number(), kTransactionNotSaved);
        endTransaction(e.number(), why);
        throw Error(e.number(), why);
    }
    leaveLevel();
}

void ConnectionCore::rollback() {
    if (m_transactionDepth == 0)
        throw Error(Error::ProviderError, kNoTransaction);
    noticeEndedTransaction();
    if (!m_ended) {
        // Only a rollback that undoes changes leaves snapshots unlike the file.
        if (changes() != m_changesAtBegin.back())
            ++m_rollbacks;
        try {
            if (m_transactionDepth == 1) {
                execKept(QStringLiteral("ROLLBACK"));
            } else {
                execKept(QStringLiteral("ROLLBACK TO jet_level_%1").arg(m_transactionDepth));
                execKept(QStringLiteral("RELEASE jet_level_%1").arg(m_transactionDepth));
            }
        } catch (const Error& e) {
            // Undoing the level failed: the whole transaction goes, so no
            // change of the level can be committed by an outer one.
            endTransaction(e.number(), refusedWriteText(e.number(), kTransactionNotSaved));
        }
    }
    leaveLevel();
    m_tables.clear();
    textChecksUndone();
}

void ConnectionCore::runAllOrNone(SqliteStatement& statement) {
    const bool ownTransaction = m_transactionDepth == 0;
    const qint64 before = changes();
    execKept(ownTransaction ? QStringLiteral("BEGIN IMMEDIATE")
                            : QStringLiteral("SAVEPOINT jet_statement"));
    try {
        while (statement.step()) {
        }
    } catch (...) {
        undoStatement(ownTransaction, before);
        throw;
    }
    try {
        // Releasing the savepoint of a transaction of the caller's commits
        // nothing; committing a transaction of our own can be refused.
        execKept(ownTransaction ? QStringLiteral("COMMIT")
                                : QStringLiteral("RELEASE jet_statement"));
        if (ownTransaction)
            m_checksInTransaction = false;
    } catch (const Error& e) {
        undoStatement(ownTransaction, before);
        throw Error(e.number(), refusedWriteText(e.number(), kStatementNotSaved));
    }
}

void ConnectionCore::undoStatement(bool ownTransaction, qint64 before) {
    // Rows the statement counted as changed are gone again.
    if (changes() != before)
        ++m_rollbacks;
    textChecksUndone();
    if (ownTransaction) {
        if (!sqlite3_get_autocommit(m_db)) {
            const int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK && !sqlite3_get_autocommit(m_db))
                raise(rc, QStringLiteral("ROLLBACK"));
        }
        return;
    }
    noticeEndedTransaction();
    if (m_ended)
        return;
    int rc = sqlite3_exec(m_db, "ROLLBACK TO jet_statement", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "RELEASE jet_statement", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        noticeEndedTransaction();
        if (!m_ended)
            endTransaction(Error::DiskError,
                           refusedWriteText(Error::DiskError, kTransactionNotSaved));
    }
}

} // namespace jet
