// Writes that fail end where the layer says: a statement, a row or a commit
// that another workstation's read keeps out past the busy time-out, or that
// a full disk refuses, stores nothing and leaves no transaction open behind
// the caller's back; a transaction that SQLite ended by itself refuses every
// later write until the caller ends it.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "support/faultydisk.h"
#include "testdatabase.h"

#include <QFile>

#include "qtprinters.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

const QStringList kTable = {
    QStringLiteral("CREATE TABLE T (T_ID INTEGER PRIMARY KEY, T_CODE TEXT(10) COLLATE "
                   "BRIMLO_NOCASE UNIQUE, T_VALUE LONG, T_MEMO MEMO)"),
    QStringLiteral("INSERT INTO T (T_CODE, T_VALUE) VALUES ('A', 1), ('B', 2), ('C', 3)")};

jet::Error errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& e) {
        return e;
    }
    return jet::Error(0, QString());
}

// Another workstation: its own SQLite connection to the file, which the
// layer's process-wide bookkeeping does not know of.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& path) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
        jet::SqlFunctions::registerAll(m_db);
    }
    ~OtherWorkstation() { sqlite3_close(m_db); }

    // Starts a read and holds it (and with it a shared lock on the file)
    // until end().
    void holdARead() { run("BEGIN; SELECT count(*) FROM T;"); }
    void end() { run("COMMIT"); }
    void run(const char* sql) {
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
    }

    // The table as this workstation reads it: code=value pairs.
    QString rows() {
        QString seen;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT T_CODE, T_VALUE FROM T ORDER BY T_ID", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            seen += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) +
                    u'=' + QString::number(sqlite3_column_int(s, 1)) + u' ';
        sqlite3_finalize(s);
        return seen.trimmed();
    }

private:
    sqlite3* m_db = nullptr;
};

const QString kUntouched = QStringLiteral("A=1 B=2 C=3");

// After a refused write the connection is as a new one: its writes are
// stored where another workstation sees them, another workstation can
// write, and a transaction begins and commits.
void expectFree(jet::Connection& cn, OtherWorkstation& other) {
    cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 10 WHERE T_CODE = 'A'"));
    EXPECT_TRUE(other.rows().startsWith(QStringLiteral("A=10 "))) << qPrintable(other.rows());
    other.run("UPDATE T SET T_VALUE = 1 WHERE T_CODE = 'A'");
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO T (T_CODE, T_VALUE) VALUES ('D', 4)"));
    cn.CommitTrans();
    EXPECT_EQ(other.rows(), kUntouched + QStringLiteral(" D=4"));
}

struct BusyCase {
    const char* name;
    std::function<void(jet::Connection&)> write;
};

class JetBusyFile : public ::testing::TestWithParam<BusyCase> {};

// Each case waits out the layer's busy time-out once.
TEST_P(JetBusyFile, AWriteAReaderKeepsOutStoresNothingAndLeavesTheConnectionFree) {
    TestDatabase db(kTable);
    jet::Connection cn(db.connectionString());
    OtherWorkstation other(db.path());
    other.holdARead();
    const jet::Error refused = errorOf([&] { GetParam().write(cn); });
    EXPECT_EQ(refused.number(), jet::Error::FileInUse);
    const QString said = refused.description();
    EXPECT_TRUE(said.contains(db.path())) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("in uso"))) << qPrintable(said);
    for (const char* internal :
         {"jet_statement", "jet_level", "RELEASE", "COMMIT", "SAVEPOINT", "Istruzione"})
        EXPECT_FALSE(said.contains(QLatin1String(internal))) << qPrintable(said);
    other.end();
    EXPECT_EQ(other.rows(), kUntouched);
    expectFree(cn, other);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, JetBusyFile,
    ::testing::Values(
        BusyCase{"InsertStatement",
                 [](jet::Connection& cn) {
                     cn.Execute(QStringLiteral("INSERT INTO T (T_CODE, T_VALUE) VALUES ('N', 9)"));
                 }},
        BusyCase{"UpdateStatement",
                 [](jet::Connection& cn) {
                     cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = T_VALUE + 100"));
                 }},
        BusyCase{"AddedRow",
                 [](jet::Connection& cn) {
                     jet::Recordset rs;
                     rs.Open(QStringLiteral("select * from T"), cn);
                     rs.AddNew();
                     rs.Fields(QStringLiteral("T_CODE")).setValue(QStringLiteral("N"));
                     rs.Update();
                 }},
        BusyCase{"ChangedRow",
                 [](jet::Connection& cn) {
                     jet::Recordset rs;
                     rs.Open(QStringLiteral("select * from T order by T_ID"), cn);
                     rs.Fields(QStringLiteral("T_VALUE")).setValue(100);
                     rs.Update();
                 }},
        BusyCase{"CommitOfATransaction",
                 [](jet::Connection& cn) {
                     cn.BeginTrans();
                     cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 20 WHERE T_CODE = 'B'"));
                     try {
                         cn.CommitTrans();
                     } catch (const jet::Error& e) {
                         // Until the caller ends it, the transaction refuses
                         // writes with the error that ended it.
                         EXPECT_EQ(errorOf([&] {
                                       cn.Execute(QStringLiteral(
                                           "UPDATE T SET T_VALUE = 30 WHERE T_CODE = 'C'"));
                                   }).description(),
                                   e.description());
                         cn.RollbackTrans();
                         throw;
                     }
                 }}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

// The file may grow by no page more: the next write that needs one finds
// the disk full. Such a write keeps no journal of its own (one row, OR
// FAIL), so SQLite rolls the caller's whole transaction back by itself.
void fillTheDisk(jet::Connection& cn) {
    const qint64 pages =
        cn.Execute(QStringLiteral("PRAGMA page_count"))->Fields(0).Value().toLongLong();
    cn.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

void makeRoom(jet::Connection& cn) {
    cn.Execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
}

const QString kLongMemo(20000, u'm');

TEST(JetEndedTransaction, AFullDiskEndsItAndEveryLaterWriteIsRefusedUntilTheCallerEndsIt) {
    const struct {
        const char* name;
        std::function<void(jet::Connection&)> refusedWrite;
    } cases[] = {
        {"insert",
         [](jet::Connection& cn) {
             jet::Recordset rs;
             rs.Open(QStringLiteral("select * from T"), cn);
             rs.AddNew();
             rs.Fields(QStringLiteral("T_CODE")).setValue(QStringLiteral("N"));
             rs.Fields(QStringLiteral("T_MEMO")).setValue(kLongMemo);
             rs.Update();
         }},
        {"update",
         [](jet::Connection& cn) {
             jet::Recordset rs;
             rs.Open(QStringLiteral("select * from T where T_CODE = 'A'"), cn);
             rs.Fields(QStringLiteral("T_MEMO")).setValue(kLongMemo);
             rs.Update();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(kTable);
        jet::Connection cn(db.connectionString());
        OtherWorkstation other(db.path());
        cn.BeginTrans();
        cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 20 WHERE T_CODE = 'B'"));
        fillTheDisk(cn);
        EXPECT_EQ(errorOf([&] { c.refusedWrite(cn); }).number(), jet::Error::DiskFull);
        makeRoom(cn);

        // Stored alone, in autocommit, this would outlive the transaction.
        const jet::Error afterwards = errorOf(
            [&] { cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 30 WHERE T_CODE = 'C'")); });
        EXPECT_EQ(afterwards.number(), jet::Error::DiskError);
        EXPECT_TRUE(afterwards.description().contains(QStringLiteral("nessuna")))
            << qPrintable(afterwards.description());
        EXPECT_EQ(errorOf([&] {
                      jet::Recordset rs;
                      rs.Open(QStringLiteral("select * from T where T_CODE = 'C'"), cn);
                      rs.Fields(QStringLiteral("T_VALUE")).setValue(30);
                      rs.Update();
                  }).description(),
                  afterwards.description());
        EXPECT_EQ(errorOf([&] { cn.BeginTrans(); }).description(), afterwards.description());

        const jet::Error commit = errorOf([&] { cn.CommitTrans(); });
        EXPECT_EQ(commit.number(), jet::Error::DiskError);
        EXPECT_EQ(commit.description(), afterwards.description());
        EXPECT_EQ(other.rows(), kUntouched);
        expectFree(cn, other);
    }
}

// A write the full disk ends drops the connection's table descriptions
// while it still reads the one of its own table. After other work on the
// same connection and tables (a write a busy file refused, rows of both
// tables read and written), the memory those descriptions held is soon
// taken again: the refusal must still be the full disk's, and nothing of
// the transaction stored.
TEST(JetEndedTransaction, AWriteAFullDiskEndsAfterOtherWorkSaysTheDiskIsFull) {
    const struct {
        const char* name;
        std::function<void(jet::Recordset&)> write;
    } cases[] = {
        {"added row",
         [](jet::Recordset& rs) {
             rs.AddNew();
             rs.Fields(QStringLiteral("T_CODE")).setValue(QStringLiteral("N"));
             rs.Fields(QStringLiteral("T_MEMO")).setValue(kLongMemo);
             rs.Update();
         }},
        {"changed row",
         [](jet::Recordset& rs) {
             rs.Fields(QStringLiteral("T_MEMO")).setValue(kLongMemo);
             rs.Update();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(kTable +
                        QStringList{QStringLiteral("CREATE TABLE U (U_ID INTEGER PRIMARY KEY, "
                                                   "U_NAME TEXT(50), U_T LONG)"),
                                    QStringLiteral("INSERT INTO U (U_NAME) VALUES ('u')")});
        jet::Connection cn(db.connectionString());
        OtherWorkstation other(db.path());
        other.holdARead();
        EXPECT_EQ(errorOf([&] {
                      cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 5 WHERE T_CODE = 'A'"));
                  }).number(),
                  jet::Error::FileInUse);
        other.end();
        jet::Recordset u;
        u.Open(QStringLiteral("select * from U"), cn);
        u.Fields(QStringLiteral("U_NAME")).setValue(QStringLiteral("letto"));
        u.Update();
        jet::Recordset t;
        t.Open(QStringLiteral("select * from T order by T_ID"), cn);

        cn.BeginTrans();
        cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 20 WHERE T_CODE = 'B'"));
        fillTheDisk(cn);
        const jet::Error refused = errorOf([&] { c.write(t); });
        EXPECT_EQ(refused.number(), jet::Error::DiskFull) << qPrintable(refused.description());
        EXPECT_TRUE(refused.description().contains(QStringLiteral("pieno")))
            << qPrintable(refused.description());
        makeRoom(cn);
        EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }).number(), jet::Error::DiskError);
        EXPECT_EQ(other.rows(), kUntouched);
        expectFree(cn, other);
    }
}

TEST(JetEndedTransaction, ACommitAFullDiskRefusesStoresNothingAndTheRollbackEndsIt) {
    TestDatabase db(kTable);
    const QString folder = db.folder() + u'/';
    FaultyDisk disk;
    jet::Connection cn(db.connectionString());
    OtherWorkstation other(db.path());
    cn.BeginTrans();
    for (int i = 0; i < 50; ++i)
        cn.Execute(QStringLiteral("INSERT INTO T (T_CODE, T_MEMO) VALUES ('N%1', '%2')")
                       .arg(i)
                       .arg(QString(2000, u'x')));
    cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 20 WHERE T_CODE = 'B'"));
    disk.add(folder, FaultyDisk::Full);
    const jet::Error commit = errorOf([&] { cn.CommitTrans(); });
    EXPECT_EQ(commit.number(), jet::Error::DiskFull);
    EXPECT_TRUE(commit.description().contains(db.path())) << qPrintable(commit.description());
    EXPECT_TRUE(commit.description().contains(QStringLiteral("nessuna delle modifiche")))
        << qPrintable(commit.description());
    disk.makeRoom(folder);
    EXPECT_EQ(errorOf([&] {
                  cn.Execute(QStringLiteral("UPDATE T SET T_VALUE = 30 WHERE T_CODE = 'C'"));
              }).description(),
              commit.description());
    cn.RollbackTrans();
    EXPECT_EQ(other.rows(), kUntouched);
    expectFree(cn, other);
}

TEST(JetEndedTransaction, EveryStatementThatWritesRowsStoresAllOfThemOrNone) {
    const char* statements[] = {
        "INSERT INTO T (T_CODE) SELECT T_CODE || 'x' FROM T UNION ALL SELECT 'troppo lungo'",
        "UPDATE T SET T_CODE = CASE WHEN T_CODE = 'C' THEN 'troppo lungo' ELSE T_CODE || 'y' END",
        "REPLACE INTO T (T_ID, T_CODE) SELECT T_ID, CASE WHEN T_CODE = 'C' THEN 'troppo lungo' "
        "ELSE T_CODE || 'z' END FROM T",
        "WITH R(C) AS (SELECT 'E' UNION ALL SELECT 'troppo lungo') INSERT INTO T (T_CODE) "
        "SELECT C FROM R",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        TestDatabase db(kTable);
        jet::Connection cn(db.connectionString());
        OtherWorkstation other(db.path());
        EXPECT_EQ(errorOf([&] { cn.Execute(QString::fromLatin1(sql)); }).number(),
                  jet::Error::InvalidValue);
        EXPECT_EQ(other.rows(), kUntouched);
        expectFree(cn, other);
    }
}

} // namespace
