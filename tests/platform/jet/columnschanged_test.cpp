// Re-reads of a recordset after another workstation changed its table's
// columns (a newer copy of the program upgrading the shared file adds one;
// a tool makes the table again): every re-read, however it reads, shows the
// values the file holds, and every later one too. Rows keep the fields they
// had while the table still has their columns; a field gone from the table
// has the source described anew.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "support/rowsread.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

const QStringList pallets = {
    QStringLiteral("CREATE TABLE P (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, P_CODE TEXT(10) "
                   "UNIQUE COLLATE BRIMLO_NOCASE, P_QTA LONG DEFAULT 1)"),
    QStringLiteral("INSERT INTO P (P_CODE, P_QTA) VALUES ('A', 1), ('B', 2), ('C', 3)"),
};

// "CODE:QTA" of every visible row, in order, each field found by its name
// ("-" for a field the recordset does not have).
QString shown(jet::Recordset& rs) {
    const int code = rs.fieldIndex(QStringLiteral("P_CODE"));
    const int quantity = rs.fieldIndex(QStringLiteral("P_QTA"));
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r)
        rows << rs.valueAt(r, code).toString() + u':' +
                    (quantity < 0 ? QStringLiteral("-") : rs.valueAt(r, quantity).toString());
    return rows.join(u',');
}

void readApart(jet::Recordset& rs, jet::RowsNotHeld notHeld) {
    const std::shared_ptr<jet::RowsApart> read = rs.readAgainApart();
    ASSERT_TRUE(read);
    std::thread([read] { read->read(); }).join();
    rs.resyncFrom(*read, notHeld);
}

// Another workstation changes the columns, then a quantity and a code, deletes
// a pallet and adds one; the recordset, standing on "B", reads its rows again
// in each of its ways, then once more after another change.
TEST(JetColumnsChanged, EveryReReadShowsTheFilesValuesAfterTheColumnsChanged) {
    const struct {
        const char* name;
        const char* change;
        const char* all;     // after a re-read of every row (or of every key)
        const char* current; // after a re-read of the current row alone
        const char* later;   // after the code "A" changed too
    } cases[] = {
        {"a column added",
         "ALTER TABLE P ADD COLUMN P_MORE LONG DEFAULT 7; "
         "UPDATE P SET P_QTA = 30 WHERE P_CODE = 'B'; DELETE FROM P WHERE P_CODE = 'C'; "
         "INSERT INTO P (P_CODE, P_QTA) VALUES ('D', 4)",
         "A:1,B:30", "A:1,B:30,C:3", "A2:1,B:30"},
        {"made again, its columns in another order and in other letters",
         "CREATE TABLE P2 (p_qta LONG DEFAULT 1, p_code TEXT(10) UNIQUE COLLATE BRIMLO_NOCASE, "
         "p_id INTEGER PRIMARY KEY AUTOINCREMENT); "
         "INSERT INTO P2 (p_id, p_code, p_qta) SELECT P_ID, P_CODE, P_QTA FROM P; "
         "DROP TABLE P; ALTER TABLE P2 RENAME TO P; "
         "UPDATE P SET p_qta = 30 WHERE p_code = 'B'; DELETE FROM P WHERE p_code = 'C'; "
         "INSERT INTO P (p_code, p_qta) VALUES ('D', 4)",
         "A:1,B:30", "A:1,B:30,C:3", "A2:1,B:30"},
        // The rows are read anew under the table's description: the field
        // dropped goes, the pallet added comes, as with Requery.
        {"a column the rows hold dropped",
         "ALTER TABLE P DROP COLUMN P_QTA; UPDATE P SET P_CODE = 'B2' WHERE P_CODE = 'B'; "
         "DELETE FROM P WHERE P_CODE = 'C'; INSERT INTO P (P_CODE) VALUES ('D')",
         "A:-,B2:-,D:-", "A:-,B2:-,D:-", "A2:-,B2:-,D:-"},
    };
    const struct {
        const char* name;
        bool currentAlone;
        std::function<void(jet::Recordset&)> reread;
    } ways[] = {
        {"Resync", false,
         [](jet::Recordset& rs) {
             rs.Resync();
         }},
        {"Resync of the current row", true,
         [](jet::Recordset& rs) {
             rs.Resync(jet::adAffectCurrent);
         }},
        {"read apart", false,
         [](jet::Recordset& rs) {
             readApart(rs, jet::RowsNotHeld::LeftOut);
         }},
        {"by keys", false,
         [](jet::Recordset& rs) {
             std::vector<qint64> keys;
             for (long r = 0; r < rs.RecordCount(); ++r)
                 keys.push_back(rs.bookmarkAt(r).toLongLong());
             rs.resyncRows(keys);
         }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            TestDatabase db(pallets);
            jet::Connection cn(db.connectionString());
            jet::Recordset rs;
            rs.Open(QStringLiteral("select * from [P]"), cn);
            rs.setFilter(QStringLiteral("P_CODE = 'B'"));
            const QVariant onB = rs.Bookmark();
            rs.setFilter(QString());
            rs.setBookmark(onB);
            db.byAnotherProgram(c.change);
            way.reread(rs);
            EXPECT_EQ(shown(rs), QLatin1String(way.currentAlone ? c.current : c.all));
            db.byAnotherProgram("UPDATE P SET P_CODE = 'A2' WHERE P_CODE = 'A'");
            rs.Resync();
            EXPECT_EQ(shown(rs), QLatin1String(c.later)) << "a later re-read";
        }
    }
}

// Rows read again after a column was added elsewhere are the table's: the
// recordset's own writes are then taken in by reading the rows written alone.
TEST(JetColumnsChanged, OwnWritesAfterAColumnAddedElsewhereAreTakenInAlone) {
    TestDatabase db(pallets);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [P]"), cn);
    db.byAnotherProgram("ALTER TABLE P ADD COLUMN P_MORE LONG; "
                        "UPDATE P SET P_QTA = 30 WHERE P_CODE = 'B'");
    rs.Resync();
    EXPECT_TRUE(rs.rowsMatchTable());
    RowsRead reads(cn);
    rs.takeInWrites(
        [&] { cn.Execute(QStringLiteral("UPDATE P SET P_QTA = 9 WHERE P_CODE = 'C'")); });
    EXPECT_EQ(reads.count, 1) << "the row written alone";
    EXPECT_EQ(shown(rs), QStringLiteral("A:1,B:30,C:9"));
    EXPECT_TRUE(rs.rowsMatchTable());
}

// Another workstation adds a column, changes a row and adds one while every
// row is being read again: on the recordset's thread before the read, or
// apart from it between two parts of the read. The rows show the change;
// the row added joins them when asked. Read on its thread, every row held,
// the rows are known to match the table; a read apart knows the table only
// as it stood when the read was prepared, before the change.
TEST(JetColumnsChanged, ARowAddedMeanwhileJoinsTheRowsHeldWhenAsked) {
    // More rows than one part of a read apart.
    constexpr int kRows = 20000;
    const QStringList table = {
        QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10), T_SIZE DOUBLE)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO T SELECT i, 'C' || i, i / 4.0 FROM n")
            .arg(kRows),
    };
    const char* const change = "ALTER TABLE T ADD COLUMN T_MORE LONG; "
                               "UPDATE T SET T_CODE = 'CHANGED' WHERE T_ID = 10; "
                               "INSERT INTO T (T_ID, T_CODE, T_SIZE) VALUES (0, 'NEW', 1)";
    const struct {
        const char* name;
        bool apart;
        jet::RowsNotHeld notHeld;
    } cases[] = {
        {"on its thread, left out", false, jet::RowsNotHeld::LeftOut},
        {"on its thread, joined", false, jet::RowsNotHeld::Joined},
        {"apart, left out", true, jet::RowsNotHeld::LeftOut},
        {"apart, joined", true, jet::RowsNotHeld::Joined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(table);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QStringLiteral("select * from T"), cn);
        if (c.apart) {
            int parts = 0;
            jet::RowsApart::setBetweenParts([&](long) {
                if (++parts == 1)
                    db.byAnotherProgram(change);
            });
            readApart(rs, c.notHeld);
            jet::RowsApart::setBetweenParts({});
            EXPECT_GT(parts, 1) << "the change came between two parts";
        } else {
            db.byAnotherProgram(change);
            rs.Resync(jet::adAffectAll, jet::adResyncAllValues, c.notHeld);
        }
        const bool joined = c.notHeld == jet::RowsNotHeld::Joined;
        EXPECT_EQ(rs.Fields().Count(), 3) << "the fields held";
        ASSERT_EQ(rs.RecordCount(), joined ? kRows + 1 : kRows);
        EXPECT_EQ(rs.valueAt(9, 1).toString(), QStringLiteral("CHANGED"));
        EXPECT_EQ(rs.valueAt(kRows - 1, 1).toString(), QStringLiteral("C%1").arg(kRows));
        if (joined) {
            EXPECT_EQ(rs.valueAt(kRows, 1).toString(), QStringLiteral("NEW"));
        }
        EXPECT_EQ(rs.rowsMatchTable(), joined && !c.apart);
    }
}

} // namespace
