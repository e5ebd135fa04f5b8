// A recordset over a whole table takes in the rows its caller's own
// statements wrote by reading those rows alone, and still shows what the
// table holds: at once for the rows written, at the next Resync for what
// anyone else changed; where the rows written cannot be told one by one,
// every row is read again.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "support/rowsread.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

constexpr int kRows = 200;

QStringList tables() {
    return {
        QStringLiteral("CREATE TABLE P (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, P_CODE TEXT(10) "
                       "UNIQUE COLLATE BRIMLO_NOCASE, P_QTA LONG DEFAULT 1)"),
        QStringLiteral("CREATE TABLE T (T_CODE TEXT(10) PRIMARY KEY COLLATE BRIMLO_NOCASE, "
                       "T_QTA LONG)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO P (P_CODE, P_QTA) SELECT 'P' || i, 1 FROM n")
            .arg(kRows),
        QStringLiteral("INSERT INTO T VALUES ('A', 1), ('B', 2)"),
    };
}

// "CODE:QTA" of every visible row, in order: the last two fields.
QString shown(jet::Recordset& rs) {
    const int quantity = int(rs.fieldInfos().size()) - 1;
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r)
        rows << rs.valueAt(r, quantity - 1).toString() + u':' + rs.valueAt(r, quantity).toString();
    return rows.join(u',');
}

QString table(jet::Connection& cn, const QString& source) {
    jet::Recordset fresh;
    fresh.Open(source, cn);
    return shown(fresh);
}

void run(jet::Connection& cn, const char* sql) {
    cn.Execute(QString::fromLatin1(sql));
}

TEST(JetTakeInWrites, TheRowsWrittenAreReadAloneAndTheRestIsNotReadAgain) {
    TestDatabase db(tables());
    jet::Connection same(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [P]"), same);
    rs.setAbsolutePosition(150);
    const QVariant current = rs.Bookmark();
    RowsRead reads(same);
    rs.takeInWrites([&] {
        same.BeginTrans();
        run(same, "UPDATE P SET P_QTA = 5 WHERE P_CODE IN ('P3', 'P7')");
        run(same, "UPDATE P SET P_QTA = 6 WHERE P_CODE = 'P7'");
        run(same, "DELETE FROM P WHERE P_CODE = 'P9'");
        run(same, "INSERT INTO P (P_CODE, P_QTA) VALUES ('NEW', 8)");
        same.CommitTrans();
    });
    EXPECT_EQ(reads.count, 3) << "the three rows written that the table still holds, each once";
    EXPECT_EQ(rs.RecordCount(), kRows);
    EXPECT_EQ(rs.Bookmark(), current) << "the same row stays current";
    reads.count = 0;
    rs.Resync();
    EXPECT_EQ(reads.count, 0) << "the rows held are the table's";
    EXPECT_EQ(shown(rs), table(same, QStringLiteral("select * from [P]")));
    EXPECT_TRUE(shown(rs).contains(QLatin1String("P3:5,P4:1,P5:1,P6:1,P7:6,P8:1,P10:1")));
    EXPECT_TRUE(shown(rs).endsWith(QLatin1String(",NEW:8")));
}

// What someone else changed is not read with the rows written, but by the
// next Resync; where the rows written cannot be told one by one, or are
// not the table's by their row number, every row is read at once.
TEST(JetTakeInWrites, WhatOthersChangedShowsByTheNextResyncAtTheLatest) {
    const struct {
        const char* name;
        const char* source;
        // Before the writes, by someone else.
        std::function<void(const TestDatabase&, jet::Connection& other)> before;
        const char* writes;
        bool othersShowAtOnce;
    } cases[] = {
        {"another program's update before", "select * from [P]",
         [](const TestDatabase& db, jet::Connection&) {
             db.byAnotherProgram("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'P1'");
         },
         "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'P2'", false},
        {"another connection's delete before", "select * from [P]",
         [](const TestDatabase&, jet::Connection& other) {
             run(other, "DELETE FROM P WHERE P_CODE = 'P1'");
         },
         "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'P2'", false},
        {"a table keyed by a text", "select * from [T]",
         [](const TestDatabase& db, jet::Connection&) {
             db.byAnotherProgram("UPDATE T SET T_QTA = 9 WHERE T_CODE = 'A'");
         },
         "UPDATE T SET T_QTA = 5 WHERE T_CODE = 'B'", true},
        {"a source of some rows", "select * from [P] where P_ID < 10",
         [](const TestDatabase& db, jet::Connection&) {
             db.byAnotherProgram("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'P1'");
         },
         "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'P2'", true},
        {"a delete of every row", "select * from [P]", [](const TestDatabase&, jet::Connection&) {},
         "DELETE FROM P", true},
        {"a delete of every row after another program's update", "select * from [P]",
         [](const TestDatabase& db, jet::Connection&) {
             db.byAnotherProgram("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'P1'");
         },
         "DELETE FROM P", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables());
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        const QString source = QString::fromLatin1(c.source);
        jet::Recordset rs;
        rs.Open(source, same);
        c.before(db, other);
        rs.takeInWrites([&] { run(same, c.writes); });
        const QString inTable = table(same, source);
        EXPECT_EQ(shown(rs) == inTable, c.othersShowAtOnce);
        rs.Resync();
        EXPECT_EQ(shown(rs), inTable);
    }
}

// A current row the writes delete gives its place to the next row, else to
// the last, and the recordset says it moved, as Resync does.
TEST(JetTakeInWrites, ACurrentRowDeletedGivesItsPlaceAsResyncDoes) {
    const struct {
        int deleted; // the pallet Pn with id n
        const char* standsOn;
    } cases[] = {{5, "P6"}, {kRows, "P199"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standsOn);
        TestDatabase db(tables());
        jet::Connection same(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [P]"), same);
        rs.setBookmark(qlonglong(c.deleted));
        int moves = 0;
        QObject::connect(&rs, &jet::Recordset::MoveComplete, [&] { ++moves; });
        rs.takeInWrites(
            [&] { same.Execute(QStringLiteral("DELETE FROM P WHERE P_ID = %1").arg(c.deleted)); });
        ASSERT_FALSE(rs.EOF_());
        EXPECT_EQ(rs.Fields(QStringLiteral("P_CODE")).Value().toString(),
                  QLatin1String(c.standsOn));
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(rs.RecordCount(), kRows - 1);
    }
}

// Writes that fail are thrown on, and nothing is taken in.
TEST(JetTakeInWrites, AFailureIsThrownOnAndTakesNothingIn) {
    TestDatabase db(tables());
    jet::Connection same(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [P]"), same);
    const QString before = shown(rs);
    EXPECT_THROW(rs.takeInWrites([&] {
        same.BeginTrans();
        try {
            run(same, "UPDATE P SET P_QTA = 5 WHERE P_CODE = 'P2'");
            run(same, "INSERT INTO P (P_CODE) VALUES ('p1')");
        } catch (...) {
            same.RollbackTrans();
            throw;
        }
    }),
                 jet::Error);
    EXPECT_EQ(shown(rs), before);
    rs.Resync();
    EXPECT_EQ(shown(rs), before);
}

// A statement that gives one field of every row one value, made through
// another connection of the program on another thread, is taken in without
// reading the rows, which still match the table; after anyone else's write
// nothing is taken in, and the rows are for the caller to read again.
TEST(JetTakeInWrites, AFieldOfEveryRowSetElsewhereIsTakenInWithoutReadingTheRows) {
    const struct {
        const char* name;
        std::function<void(const TestDatabase&, jet::Connection& other)> before;
        bool takenIn;
    } cases[] = {
        {"nobody else wrote", [](const TestDatabase&, jet::Connection&) {}, true},
        {"another program's update before",
         [](const TestDatabase& db, jet::Connection&) {
             db.byAnotherProgram("UPDATE P SET P_CODE = 'X1' WHERE P_ID = 1");
         },
         false},
        {"another connection's delete before",
         [](const TestDatabase&, jet::Connection& other) {
             run(other, "DELETE FROM P WHERE P_ID = 2");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables());
        jet::Connection same(db.connectionString());
        jet::Connection other(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [P]"), same);
        const QString before = shown(rs);
        c.before(db, other);
        long written = 0;
        std::thread writer([&] {
            jet::Connection own(db.connectionString());
            own.Execute(QStringLiteral("UPDATE P SET P_QTA = 0"), &written);
        });
        writer.join();
        RowsRead reads(same);
        EXPECT_EQ(rs.takeInFieldOfEveryRow(QStringLiteral("P_QTA"), written), c.takenIn);
        EXPECT_LE(reads.count, 1) << "one row read for the value, at most";
        if (c.takenIn) {
            EXPECT_EQ(shown(rs), QString(before).replace(QLatin1String(":1"), QLatin1String(":0")));
            rs.Resync();
            EXPECT_EQ(reads.count, 1) << "the rows held are the table's";
        } else {
            EXPECT_EQ(shown(rs), before);
        }
        rs.Resync();
        EXPECT_EQ(shown(rs), table(same, QStringLiteral("select * from [P]")));
    }
}

} // namespace
