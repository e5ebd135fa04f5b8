// Other programs that have a database file open while the program works on
// it: another workstation of the program's own, which has it attached (its
// lock file says so), and a program of another maker writing it inside a
// transaction of its own, an insert not yet committed, which says nothing
// on the lock file: a second connection of this process, or a process of
// its own.
#pragma once

#include "platform/jet/sqlfunctions.h"
#include "support/patience.h"

#include <QFile>
#include <QProcess>
#include <QString>

#include <sqlite3.h>

// Another program, on this computer or another workstation, that has a
// database file open until it ends.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& database) {
        m_process.start(QStringLiteral(BRIMLO_HOLDDATABASE), {database});
        m_open = m_process.waitForReadyRead(kPatienceMs) &&
                 m_process.readAllStandardOutput().startsWith("open");
    }
    ~OtherWorkstation() { crash(); }
    bool holdsTheFile() const { return m_open; }
    // Ends without closing anything, as a crash or a power cut would.
    void crash() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kPatienceMs);
    }

private:
    QProcess m_process;
    bool m_open = false;
};

// A program of another maker with `statements` written into `database` in a
// transaction it has not committed yet; given up, if never committed, when
// it goes.
class WriterInTransaction {
public:
    enum class Where { ThisProcess, OwnProcess };

    WriterInTransaction(Where where, const QString& database, const char* statements)
        : m_where(where) {
        if (where == Where::OwnProcess) {
            m_process.start(QStringLiteral(BRIMLO_HOLDWRITING),
                            {database, QString::fromUtf8(statements)});
            m_holds = answer() == "held";
            return;
        }
        m_holds = sqlite3_open_v2(QFile::encodeName(database).constData(), &m_db,
                                  SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  jet::SqlFunctions::registerTextCollation(m_db) == SQLITE_OK &&
                  sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(m_db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriterInTransaction() {
        if (m_where == Where::OwnProcess) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kPatienceMs))
                m_process.kill();
            m_process.waitForFinished(kPatienceMs);
        }
        sqlite3_close(m_db);
    }
    WriterInTransaction(const WriterInTransaction&) = delete;
    WriterInTransaction& operator=(const WriterInTransaction&) = delete;

    static const char* nameOf(Where where) {
        return where == Where::ThisProcess ? "a connection of this process" : "another process";
    }

    bool holds() const { return m_holds; }
    // Commits what it wrote: empty when the commit succeeded, else why not.
    QString commit() {
        if (m_where == Where::OwnProcess) {
            m_process.write("commit\n");
            const QByteArray said = answer();
            return said == "committed" ? QString() : QString::fromUtf8(said);
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return {};
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    }

private:
    // The next line the process prints, without its end.
    QByteArray answer() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(kPatienceMs))
                return QByteArrayLiteral("no answer");
        return m_process.readLine().trimmed();
    }

    Where m_where;
    QProcess m_process;
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};
