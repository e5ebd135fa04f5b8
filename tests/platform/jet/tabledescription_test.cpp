// Writes and statements after another workstation changed a table's columns
// (dropped, renamed, retyped, the table made anew): each one works from the
// table as the file describes it now. A command that needs no changed column
// writes what it writes, the recordset shows what the file holds, and the
// next command works too; the text checks follow the new columns. A command
// whose own column is gone writes nothing and says which column of which
// table is gone, in the planner's words.
#include "platform/jet/connection.h"
#include "platform/jet/hookobserver.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

const QStringList boxes = {
    QStringLiteral("CREATE TABLE BOXES (BX_ID INTEGER PRIMARY KEY AUTOINCREMENT, BX_CODE "
                   "TEXT(10) UNIQUE COLLATE BRIMLO_NOCASE, BX_NOTE TEXT(5), BX_QTA LONG DEFAULT "
                   "1, BX_SIZE DOUBLE)"),
    QStringLiteral("INSERT INTO BOXES (BX_CODE, BX_NOTE, BX_QTA, BX_SIZE) VALUES ('A', 'a', 1, "
                   "1.5), ('B', 'b', 2, 2.5), ('C', 'c', 3, 3.5)"),
    QStringLiteral("CREATE TABLE GOODS (GD_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO GOODS VALUES ('A')"),
};

// "CODE:QTA" of rows, sorted by code.
QString sorted(QStringList rows) {
    rows.sort();
    return rows.join(u',');
}

// The rows the recordset shows.
QString shown(jet::Recordset& rs) {
    const int code = rs.fieldIndex(QStringLiteral("BX_CODE"));
    const int quantity = rs.fieldIndex(QStringLiteral("BX_QTA"));
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r)
        rows << rs.valueAt(r, code).toString() + u':' + rs.valueAt(r, quantity).toString();
    return sorted(rows);
}

// The rows the file holds, as another workstation reads them.
QString inTheFile(const TestDatabase& db) {
    jet::Connection other(db.connectionString());
    auto rows = other.Execute(QStringLiteral("SELECT BX_CODE, BX_QTA FROM BOXES"));
    QStringList all;
    for (; !rows->EOF_(); rows->MoveNext())
        all << rows->Fields(0).Value().toString() + u':' + rows->Fields(1).Value().toString();
    return sorted(all);
}

// The codes the file holds, whatever other columns it has.
QString codesInTheFile(const TestDatabase& db) {
    jet::Connection other(db.connectionString());
    return other
        .Execute(QStringLiteral("SELECT group_concat(BX_CODE, ',') FROM (SELECT BX_CODE FROM "
                                "BOXES ORDER BY BX_CODE)"))
        ->Fields(0)
        .Value()
        .toString();
}

void standOn(jet::Recordset& rs, const char* code) {
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        if (rs.Fields(QStringLiteral("BX_CODE")).Value().toString() == QLatin1String(code))
            return;
    FAIL() << "no row " << code;
}

// The number and words of what `act` threw; 0 when it threw nothing.
std::pair<long, QString> failureOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const jet::Error& e) {
        return {e.number(), e.description()};
    }
    return {0, QString()};
}

// What another workstation does to the table.
const struct Change {
    const char* name;
    const char* sql;
    const char* fits; // a statement only the new columns take; null: none
} changes[] = {
    {"a text column dropped", "ALTER TABLE BOXES DROP COLUMN BX_NOTE", nullptr},
    {"a number column dropped", "ALTER TABLE BOXES DROP COLUMN BX_SIZE", nullptr},
    {"a text column renamed", "ALTER TABLE BOXES RENAME COLUMN BX_NOTE TO BX_REMARK",
     "UPDATE BOXES SET BX_REMARK = 'ab' WHERE BX_CODE = 'A'"},
    {"two columns retyped, the table made anew",
     "CREATE TABLE B2 (BX_ID INTEGER PRIMARY KEY AUTOINCREMENT, BX_CODE TEXT(10) UNIQUE COLLATE "
     "BRIMLO_NOCASE, BX_NOTE TEXT(20), BX_QTA LONG DEFAULT 1, BX_SIZE TEXT(20)); "
     "INSERT INTO B2 SELECT * FROM BOXES; DROP TABLE BOXES; ALTER TABLE B2 RENAME TO BOXES",
     "UPDATE BOXES SET BX_NOTE = 'dodici lettere' WHERE BX_CODE = 'A'"},
    {"the table made anew, its columns in another order",
     "CREATE TABLE B2 (bx_size DOUBLE, bx_qta LONG DEFAULT 1, bx_note TEXT(5), bx_code TEXT(10) "
     "UNIQUE COLLATE BRIMLO_NOCASE, bx_id INTEGER PRIMARY KEY AUTOINCREMENT); "
     "INSERT INTO B2 (bx_id, bx_code, bx_note, bx_qta, bx_size) SELECT BX_ID, BX_CODE, BX_NOTE, "
     "BX_QTA, BX_SIZE FROM BOXES; DROP TABLE BOXES; ALTER TABLE B2 RENAME TO BOXES",
     nullptr},
};

// Each command that needs none of the changed columns, run twice after the
// change, leaves the file and the recordset holding the same rows, those it
// wrote; the text checks still refuse a code too long, and take what the
// new columns take.
TEST(JetTableDescription, ACommandThatNeedsNoChangedColumnWorksAndSoDoesTheNext) {
    const struct {
        const char* name;
        std::function<void(jet::Connection&, jet::Recordset&, int)> run;
        const char* after; // the rows after both runs
    } commands[] = {
        {"a row added through the recordset",
         [](jet::Connection&, jet::Recordset& rs, int round) {
             rs.AddNew();
             rs.Fields(QStringLiteral("BX_CODE")).setValue(round == 0 ? "D" : "E");
             rs.Fields(QStringLiteral("BX_QTA")).setValue(4 + round);
             rs.Update();
         },
         "A:1,B:2,C:3,D:4,E:5"},
        {"a row edited through the recordset",
         [](jet::Connection&, jet::Recordset& rs, int round) {
             standOn(rs, "B");
             rs.Fields(QStringLiteral("BX_QTA")).setValue(20 + round);
             rs.Update();
         },
         "A:1,B:21,C:3"},
        {"a row deleted through the recordset",
         [](jet::Connection&, jet::Recordset& rs, int round) {
             standOn(rs, round == 0 ? "B" : "C");
             rs.Delete();
         },
         "A:1"},
        {"a row added by a statement",
         [](jet::Connection& cn, jet::Recordset& rs, int round) {
             rs.takeInWrites([&] {
                 cn.Execute(
                     round == 0
                         ? QStringLiteral("INSERT INTO BOXES (BX_CODE, BX_QTA) VALUES ('D', 4)")
                         : QStringLiteral("INSERT INTO BOXES (BX_CODE, BX_QTA) VALUES ('E', 5)"));
             });
         },
         "A:1,B:2,C:3,D:4,E:5"},
        {"a code changed by a statement",
         [](jet::Connection& cn, jet::Recordset& rs, int round) {
             rs.takeInWrites([&] {
                 cn.Execute(
                     round == 0
                         ? QStringLiteral("UPDATE BOXES SET BX_CODE = 'A2' WHERE BX_CODE = 'A'")
                         : QStringLiteral("UPDATE BOXES SET BX_CODE = 'A3' WHERE BX_CODE = 'A2'"));
             });
         },
         "A3:1,B:2,C:3"},
    };
    for (const Change& change : changes) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(change.name) + ", " + command.name);
            TestDatabase db(boxes);
            jet::Connection cn(db.connectionString());
            jet::Recordset rs;
            rs.Open(QStringLiteral("select * from [BOXES]"), cn);
            // The writes' statements are prepared before the change.
            standOn(rs, "A");
            rs.Fields(QStringLiteral("BX_QTA")).setValue(1);
            rs.Update();
            db.byAnotherProgram(change.sql);
            for (int round = 0; round < 2; ++round) {
                const auto [number, words] = failureOf([&] { command.run(cn, rs, round); });
                EXPECT_EQ(number, 0) << "round " << round << ": " << words.toStdString();
                EXPECT_EQ(inTheFile(db), shown(rs)) << "round " << round;
            }
            EXPECT_EQ(inTheFile(db), QLatin1String(command.after));
            EXPECT_EQ(failureOf([&] {
                          cn.Execute(QStringLiteral(
                              "UPDATE BOXES SET BX_CODE = 'ABCDEFGHIJK' WHERE BX_QTA = 1"));
                      }).first,
                      jet::Error::InvalidValue)
                << "a code longer than its column";
            if (change.fits) {
                const auto [number, words] =
                    failureOf([&] { cn.Execute(QString::fromUtf8(change.fits)); });
                EXPECT_EQ(number, 0) << words.toStdString();
            }
        }
    }
}

// A command whose own column another workstation dropped or renamed is
// refused before it writes anything, in words that name the table, the
// column and the file, without any statement; the file keeps its rows, and
// a command that needs no such column works afterwards.
TEST(JetTableDescription, ACommandWhoseColumnIsGoneWritesNothingAndNamesTableAndColumn) {
    const struct {
        const char* name;
        const char* change;
        std::function<void(jet::Connection&, jet::Recordset&)> run;
        const char* column;
    } cases[] = {
        {"an edit of a column dropped", "ALTER TABLE BOXES DROP COLUMN BX_QTA",
         [](jet::Connection&, jet::Recordset& rs) {
             standOn(rs, "B");
             rs.Fields(QStringLiteral("BX_QTA")).setValue(20);
             rs.Update();
         },
         "BX_QTA"},
        {"a row added into a column dropped", "ALTER TABLE BOXES DROP COLUMN BX_QTA",
         [](jet::Connection&, jet::Recordset& rs) {
             rs.AddNew();
             rs.Fields(QStringLiteral("BX_CODE")).setValue("D");
             rs.Fields(QStringLiteral("BX_QTA")).setValue(4);
             rs.Update();
         },
         "BX_QTA"},
        {"a delete after the key was renamed", "ALTER TABLE BOXES RENAME COLUMN BX_ID TO BX_NUM",
         [](jet::Connection&, jet::Recordset& rs) {
             standOn(rs, "B");
             rs.Delete();
         },
         "BX_ID"},
        {"a statement setting a column dropped", "ALTER TABLE BOXES DROP COLUMN BX_QTA",
         [](jet::Connection& cn, jet::Recordset&) {
             cn.Execute(QStringLiteral("update BOXES set BX_QTA = 0"));
         },
         "BX_QTA"},
        {"a statement adding into a column renamed",
         "ALTER TABLE BOXES RENAME COLUMN BX_QTA TO BX_PIECES",
         [](jet::Connection& cn, jet::Recordset&) {
             cn.Execute(QStringLiteral("INSERT INTO BOXES (BX_CODE, BX_QTA) VALUES ('D', 4)"));
         },
         "BX_QTA"},
        {"a join reading a column dropped through its alias",
         "ALTER TABLE BOXES DROP COLUMN BX_QTA",
         [](jet::Connection& cn, jet::Recordset&) {
             cn.Execute(QStringLiteral("UPDATE GOODS SET GD_CODE = 'Z' WHERE GD_CODE IN (SELECT "
                                       "GD_CODE FROM GOODS INNER JOIN BOXES AS x ON x.BX_CODE = "
                                       "GOODS.GD_CODE WHERE x.BX_QTA > 0)"));
         },
         "BX_QTA"},
        {"the columns a command needs, asked first", "ALTER TABLE BOXES DROP COLUMN BX_QTA",
         [](jet::Connection& cn, jet::Recordset&) {
             cn.RequireColumns(QStringLiteral("boxes"),
                               {QStringLiteral("BX_CODE"), QStringLiteral("BX_QTA")});
         },
         "BX_QTA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(boxes);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [BOXES]"), cn);
        db.byAnotherProgram(c.change);
        const auto [number, words] = failureOf([&] { c.run(cn, rs); });
        EXPECT_EQ(number, jet::Error::ColumnGone) << words.toStdString();
        for (const QString& named :
             QStringList{QStringLiteral("BOXES"), QString::fromUtf8(c.column),
                         QString(u'"' + db.path() + u'"')})
            EXPECT_TRUE(words.contains(named)) << words.toStdString();
        for (const char* statement : {"Istruzione", "SELECT", "UPDATE", "INSERT", "DELETE"})
            EXPECT_FALSE(words.contains(QLatin1String(statement), Qt::CaseInsensitive))
                << words.toStdString();
        if (rs.editMode() != jet::adEditNone)
            rs.CancelUpdate();
        EXPECT_EQ(codesInTheFile(db), QStringLiteral("A,B,C")) << "nothing written";
        const auto [next, nextWords] = failureOf([&] {
            cn.Execute(QStringLiteral("UPDATE BOXES SET BX_CODE = 'A2' WHERE BX_CODE = 'A'"));
        });
        EXPECT_EQ(next, 0) << "the next command: " << nextWords.toStdString();
    }
}

// A delete compares the columns the row and the table still share: a row
// another workstation changed, or whose key another row took, is refused as
// changed, with a column dropped at the same time.
TEST(JetTableDescription, ADeleteStillRefusesARowChangedElsewhereAfterAColumnDropped) {
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"the row changed", "UPDATE BOXES SET BX_QTA = 7 WHERE BX_CODE = 'B'"},
        {"its key taken by another row",
         "DELETE FROM BOXES WHERE BX_CODE = 'B'; INSERT INTO BOXES (BX_ID, BX_CODE, BX_QTA) "
         "VALUES (2, 'Z', 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(boxes);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [BOXES]"), cn);
        db.byAnotherProgram(c.change);
        db.byAnotherProgram("ALTER TABLE BOXES DROP COLUMN BX_NOTE");
        const QString before = inTheFile(db);
        standOn(rs, "B");
        const auto [number, words] = failureOf([&] { rs.Delete(); });
        EXPECT_EQ(number, jet::Error::RowChanged) << words.toStdString();
        EXPECT_EQ(inTheFile(db), before);
        EXPECT_EQ(rs.Fields(QStringLiteral("BX_CODE")).Value().toString(), QStringLiteral("B"))
            << "the row stays";
    }
}

// A re-read that finds a field it holds gone from the table reads the rows
// under the table's description as it is now, and stays on the row it
// stood on: the row just added, say, stays the one shown.
TEST(JetTableDescription, AReReadAfterAColumnDroppedStaysOnItsRow) {
    const struct {
        const char* name;
        std::function<void(jet::Recordset&)> reread;
    } ways[] = {
        {"the current row",
         [](jet::Recordset& rs) {
             rs.Resync(jet::adAffectCurrent);
         }},
        {"every row",
         [](jet::Recordset& rs) {
             rs.Resync();
         }},
        {"by keys",
         [](jet::Recordset& rs) {
             rs.resyncRows({1, 2, 3});
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TestDatabase db(boxes);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [BOXES]"), cn);
        standOn(rs, "B");
        db.byAnotherProgram("ALTER TABLE BOXES DROP COLUMN BX_NOTE; "
                            "UPDATE BOXES SET BX_QTA = 20 WHERE BX_CODE = 'B'");
        way.reread(rs);
        EXPECT_EQ(rs.fieldIndex(QStringLiteral("BX_NOTE")), -1) << "described anew";
        EXPECT_EQ(rs.Fields(QStringLiteral("BX_CODE")).Value().toString(), QStringLiteral("B"));
        EXPECT_EQ(rs.Fields(QStringLiteral("BX_QTA")).Value().toInt(), 20);
    }
}

// Another workstation drops a text column while holding the file for a
// write; the program's row waits for the file, and the drop is committed
// while it waits. The row is added at once when the file is free, checked
// against the columns as they are then.
sqlite3* holder = nullptr;

void commitOnWait(void*) {
    if (holder)
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
}

TEST(JetTableDescription, ARowWaitingForTheFileIsCheckedAgainstTheColumnsAsTheyAreThen) {
    const struct {
        const char* name;
        std::function<void(jet::Connection&, jet::Recordset&)> add;
    } ways[] = {
        {"through the recordset",
         [](jet::Connection&, jet::Recordset& rs) {
             rs.AddNew();
             rs.Fields(QStringLiteral("BX_CODE")).setValue("D");
             rs.Update();
         }},
        {"by a statement",
         [](jet::Connection& cn, jet::Recordset&) {
             cn.Execute(QStringLiteral("INSERT INTO BOXES (BX_CODE) VALUES ('D')"));
         }},
    };
    static const jet::HookObserver observer{nullptr, nullptr, nullptr, &commitOnWait};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TestDatabase db(boxes);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [BOXES]"), cn);
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; ALTER TABLE BOXES DROP COLUMN BX_NOTE",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        jet::observeHooks(&observer);
        const auto [number, words] = failureOf([&] { way.add(cn, rs); });
        jet::observeHooks(nullptr);
        sqlite3_close(holder);
        holder = nullptr;
        EXPECT_EQ(number, 0) << words.toStdString();
        EXPECT_EQ(inTheFile(db), QStringLiteral("A:1,B:2,C:3,D:1"));
    }
}

} // namespace
