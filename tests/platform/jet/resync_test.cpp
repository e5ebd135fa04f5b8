// Resync of a recordset over a whole table (on its thread, apart from it, or
// of some keys): rows that only the recordset's own writes have changed are
// not read again, so after every other kind of change it must still show
// what the table holds.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

// Three rows, A:1, B:2 and C:3; the columns fall at positions 0 (P_ID), 1 (P_CODE) and 2 (P_QTA),
// and shown reads them by those positions.
const QStringList table = {
    QStringLiteral("CREATE TABLE P (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, P_CODE TEXT(10) "
                   "UNIQUE COLLATE BRIMLO_NOCASE, P_QTA LONG DEFAULT 1)"),
    QStringLiteral("INSERT INTO P (P_CODE, P_QTA) VALUES ('A', 1), ('B', 2), ('C', 3)"),
};

// "CODE:QTA" of every visible row, in order.
QString shown(jet::Recordset& rs) {
    // Reads each row by position without moving the recordset, so the current row and the move
    // events stay as they are; no rows give an empty string.
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r)
        rows << rs.valueAt(r, 1).toString() + u':' + rs.valueAt(r, 2).toString();
    return rows.join(u',');
}

// Relies on the filter leaving the one row with that code current, so the value and the Update go
// to it; the filter is cleared afterwards so shown and later steps see every row again.
void setQuantity(jet::Recordset& rs, const QString& code, int quantity) {
    rs.setFilter(QStringLiteral("P_CODE = '") + code + u'\'');
    rs.Fields(QStringLiteral("P_QTA")).setValue(quantity);
    rs.Update();
    rs.setFilter(QString());
}

// P_ID is left unset for the table to number; Update writes the new row through the recordset's
// own connection.
void add(jet::Recordset& rs, const QString& code, int quantity) {
    rs.AddNew();
    rs.Fields(QStringLiteral("P_CODE")).setValue(code);
    rs.Fields(QStringLiteral("P_QTA")).setValue(quantity);
    rs.Update();
}

// References only, so each case's lambda acts on the connections and recordset of its own run.
struct Sides {
    jet::Connection& same;  // the recordset's own connection
    jet::Connection& other; // another connection to the file
    jet::Recordset& rs;
};

// Every case is run under every way of reading again, seven by three, each on a database made
// anew.
TEST(JetResync, AWholeTableShowsWhatTheTableHoldsWhoeverChangedIt) {
    const struct {
        const char* name;
        std::function<void(Sides&)> change;
        const char* expected;
    } cases[] = {
        {"its own add, update and delete",
         [](Sides& s) {
             add(s.rs, QStringLiteral("D"), 4);
             setQuantity(s.rs, QStringLiteral("A"), 10);
             s.rs.setFilter(QStringLiteral("P_CODE = 'C'"));
             s.rs.Delete();
             s.rs.setFilter(QString());
         },
         "A:10,B:2,D:4"},
        {"an update through the same connection",
         [](Sides& s) {
             s.same.Execute(QStringLiteral("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'B'"));
         },
         "A:1,B:9,C:3"},
        {"an update through another connection",
         [](Sides& s) {
             s.other.Execute(QStringLiteral("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'B'"));
         },
         "A:1,B:9,C:3"},
        {"a delete through another connection",
         [](Sides& s) { s.other.Execute(QStringLiteral("DELETE FROM P WHERE P_CODE = 'A'")); },
         "B:2,C:3"},
        {"its own add, rolled back",
         [](Sides& s) {
             // The rollback drops the D the recordset added itself, so reading again must drop a
             // row the recordset holds as its own write.
             s.same.BeginTrans();
             add(s.rs, QStringLiteral("D"), 4);
             s.same.RollbackTrans();
         },
         "A:1,B:2,C:3"},
        {"its own write after another connection's",
         [](Sides& s) {
             // Another connection writes first: the recordset's own later write must not hide that
             // B changed, so B:9 must still show.
             s.other.Execute(QStringLiteral("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'B'"));
             setQuantity(s.rs, QStringLiteral("A"), 10);
         },
         "A:10,B:9,C:3"},
        {"its own write after an update through the same connection",
         [](Sides& s) {
             s.same.Execute(QStringLiteral("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'B'"));
             setQuantity(s.rs, QStringLiteral("A"), 10);
         },
         "A:10,B:9,C:3"},
    };
    // Every row read again on the recordset's thread, on another one, and
    // by the keys of every row held.
    const struct {
        const char* name;
        std::function<void(jet::Recordset&)> reread;
    } ways[] = {
        {"Resync",
         [](jet::Recordset& rs) {
             rs.Resync();
         }},
        {"read apart",
         [](jet::Recordset& rs) {
             // The read is prepared here, run on a thread of its own and joined before the rows
             // are handed back on the recordset's thread.
             const std::shared_ptr<jet::RowsApart> read = rs.readAgainApart();
             ASSERT_TRUE(read);
             std::thread([read] { read->read(); }).join();
             rs.resyncFrom(*read);
         }},
        {"by keys",
         [](jet::Recordset& rs) {
             // Only the keys of rows already held are asked for, so a row that another connection
             // adds cannot come in this way.
             std::vector<qint64> keys;
             for (long r = 0; r < rs.RecordCount(); ++r)
                 keys.push_back(rs.bookmarkAt(r).toLongLong());
             rs.resyncRows(keys);
         }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            TestDatabase db(table);
            jet::Connection same(db.connectionString());
            jet::Connection other(db.connectionString());
            jet::Recordset rs;
            rs.Open(QStringLiteral("select * from [P]"), same);
            Sides sides{same, other, rs};
            c.change(sides);
            way.reread(rs);
            EXPECT_EQ(shown(rs), QString::fromLatin1(c.expected));
            // A recordset opened fresh shows what the table holds, so the expected text is checked
            // against the table itself and not only against the recordset read again.
            jet::Recordset fresh;
            fresh.Open(QStringLiteral("select * from [P]"), same);
            EXPECT_EQ(shown(fresh), QString::fromLatin1(c.expected)) << "the table itself";
        }
    }
}

TEST(JetResync, TheCurrentRowAloneIsReadByItsKey) {
    TestDatabase db(table);
    jet::Connection same(db.connectionString());
    jet::Connection other(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("P"), same);
    // C becomes current; the other connection then changes A and C, and reading the current row
    // alone takes only C:30, leaving A at 1.
    rs.MoveLast();
    other.Execute(QStringLiteral("UPDATE P SET P_QTA = 30 WHERE P_CODE IN ('A', 'C')"));
    rs.Resync(jet::adAffectCurrent);
    EXPECT_EQ(shown(rs), QStringLiteral("A:1,B:2,C:30")) << "only the current row";
    // The current row deleted elsewhere and read alone leaves the recordset's rows.
    other.Execute(QStringLiteral("DELETE FROM P WHERE P_CODE = 'C'"));
    rs.Resync(jet::adAffectCurrent);
    EXPECT_EQ(shown(rs), QStringLiteral("A:1,B:2"));
}

// A current row deleted elsewhere gives its place to the row the recordset
// showed after it, else to its last row: a grid over it keeps a row to
// stand on, and hears that the position moved.
TEST(JetResync, ACurrentRowThatLeftGivesItsPlaceToTheNextElseTheLast) {
    // Four rows, A to D, each with the default quantity 1.
    const QStringList rows = {
        table[0],
        QStringLiteral("INSERT INTO P (P_CODE) VALUES ('A'), ('B'), ('C'), ('D')"),
    };
    const struct {
        const char* name;
        const char* current;
        const char* deleted; // codes another program deletes
        jet::AffectEnum affect;
        // For example, with C current and C and D deleted, no row follows C, so the last remaining
        // row, B, becomes current.
        const char* expected; // the current row's code afterwards; "" none
    } cases[] = {
        {"a row in the middle", "B", "'B'", jet::adAffectAll, "C"},
        {"the last row", "D", "'D'", jet::adAffectAll, "C"},
        {"the last two rows", "C", "'C', 'D'", jet::adAffectAll, "B"},
        {"the row and the one before it", "B", "'A', 'B'", jet::adAffectAll, "C"},
        {"every row", "B", "'A', 'B', 'C', 'D'", jet::adAffectAll, ""},
        {"the last row, resynchronised alone", "D", "'D'", jet::adAffectCurrent, "C"},
        {"another row", "B", "'C'", jet::adAffectAll, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(rows);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from [P]"), cn);
        // The filter finds the bookmark of the chosen row; once the filter is cleared, the
        // bookmark makes that row current among all four.
        rs.setFilter(QStringLiteral("P_CODE = '") + QLatin1String(c.current) + u'\'');
        const QVariant bookmark = rs.Bookmark();
        rs.setFilter(QString());
        rs.setBookmark(bookmark);
        db.byAnotherProgram(
            (QStringLiteral("DELETE FROM P WHERE P_CODE IN (") + QLatin1String(c.deleted) + u')')
                .toUtf8()
                .constData());
        // Connected only after positioning, so only moves made by the Resync are counted.
        int moves = 0;
        QObject::connect(&rs, &jet::Recordset::MoveComplete, [&] { ++moves; });
        rs.Resync(c.affect);
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(rs.BOF() && rs.EOF_());
        } else {
            ASSERT_FALSE(rs.EOF_());
            EXPECT_EQ(rs.Fields(QStringLiteral("P_CODE")).Value().toString(), expected);
        }
        // One move exactly when the current row changed. For "another row", B stays current and no
        // move is counted. For "every row", the expected "" differs from B, so one move is
        // counted.
        EXPECT_EQ(moves, expected == QLatin1String(c.current) ? 0 : 1);
    }
}

// Whether the rows are still the table's is known without reading them:
// another program's write to the file makes them unknown until they are
// read again; the recordset's own writes do not.
TEST(JetResync, RowsAreKnownToMatchTheTableUntilSomeoneElseWrites) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [P]"), cn);
    EXPECT_TRUE(rs.rowsMatchTable()) << "just read";
    // The recordset's own write keeps its rows known to match the table.
    setQuantity(rs, QStringLiteral("A"), 5);
    EXPECT_TRUE(rs.rowsMatchTable()) << "after its own write";
    db.byAnotherProgram("DELETE FROM P WHERE P_CODE = 'B'");
    EXPECT_FALSE(rs.rowsMatchTable()) << "after another program's delete";
    // Nothing is read until the Resync, so B still shows after another program deleted it.
    EXPECT_EQ(shown(rs), QStringLiteral("A:5,B:2,C:3")) << "nothing read meanwhile";
    rs.Resync();
    EXPECT_TRUE(rs.rowsMatchTable()) << "read again";
    EXPECT_EQ(shown(rs), QStringLiteral("A:5,C:3"));
    jet::Recordset part;
    // A query with a WHERE clause is not a whole table, so its rows are never known to match one,
    // even when just read.
    part.Open(QStringLiteral("select P_CODE from [P] where P_QTA > 1"), cn);
    EXPECT_FALSE(part.rowsMatchTable()) << "rows of a query are never known to be a table's";
}

} // namespace
