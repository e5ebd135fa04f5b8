// Resync reading every row again after another program changed the table:
// the rows found again take the table's values, the rows gone leave, in
// whatever order the table now gives them and whatever keys they have
// (rowids, other numbers, codes), and the rows the recordset holds keep
// their order.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QStringList tables = {
    QStringLiteral("CREATE TABLE P (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, P_CODE TEXT(10) "
                   "UNIQUE COLLATE BRIMLO_NOCASE, P_QTA LONG DEFAULT 1)"),
    QStringLiteral("INSERT INTO P (P_CODE, P_QTA) VALUES ('A', 1), ('B', 2), ('C', 3), ('D', 4), "
                   "('E', 5), ('F', 6)"),
    // Numbered rows whose number is not the rowid: the table gives them in
    // the order they were stored.
    QStringLiteral("CREATE TABLE R (R_NUM LONG NOT NULL PRIMARY KEY, R_NAME TEXT(10))"),
    QStringLiteral("INSERT INTO R VALUES (10, 'a'), (20, 'b'), (30, 'c'), (40, 'd')"),
    QStringLiteral("CREATE TABLE G (G_CODE TEXT(10) NOT NULL COLLATE BRIMLO_NOCASE PRIMARY KEY, "
                   "G_QTA LONG)"),
    QStringLiteral("INSERT INTO G VALUES ('k', 1), ('m', 2), ('n', 3), ('p', 4)"),
};

// The visible rows, in order: the fields after the first of P, every field
// of the others, joined by ':'.
QString shown(jet::Recordset& rs) {
    const int fields = int(rs.fieldInfos().size());
    const int first = rs.fieldInfos().front().name == QLatin1String("P_ID") ? 1 : 0;
    QStringList rows;
    for (long r = 0; r < rs.RecordCount(); ++r) {
        QStringList values;
        for (int f = first; f < fields; ++f)
            values << rs.valueAt(r, f).toString();
        rows << values.join(u':');
    }
    return rows.join(u',');
}

TEST(JetReread, FindsTheRowsAgainAfterAnotherProgramsChanges) {
    const struct {
        const char* name;
        const char* source;
        const char* change; // by another program
        const char* expected;
        // Rows the recordset itself adds first (R only), by number.
        std::vector<int> added = {};
    } cases[] = {
        {"nothing changed", "select * from [P]", "SELECT 1", "A:1,B:2,C:3,D:4,E:5,F:6"},
        {"the first row deleted", "select * from [P]", "DELETE FROM P WHERE P_ID = 1",
         "B:2,C:3,D:4,E:5,F:6"},
        {"rows deleted in the middle, a later one changed", "select * from [P]",
         "DELETE FROM P WHERE P_ID IN (3, 4); UPDATE P SET P_QTA = 50 WHERE P_ID = 5",
         "A:1,B:2,E:50,F:6"},
        {"the last row deleted, the first changed", "select * from [P]",
         "DELETE FROM P WHERE P_ID = 6; UPDATE P SET P_QTA = 10 WHERE P_ID = 1",
         "A:10,B:2,C:3,D:4,E:5"},
        {"rows added, one deleted (added rows are not taken in)", "select * from [P]",
         "INSERT INTO P (P_CODE) VALUES ('G'), ('H'); DELETE FROM P WHERE P_ID = 2",
         "A:1,C:3,D:4,E:5,F:6"},
        {"every row deleted", "select * from [P]", "DELETE FROM P", ""},
        {"a code rewritten in other letters", "select * from [P]",
         "UPDATE P SET P_CODE = 'b' WHERE P_ID = 2", "A:1,b:2,C:3,D:4,E:5,F:6"},
        {"a row stored again after the others", "select * from [R]",
         "DELETE FROM R WHERE R_NUM = 10; INSERT INTO R VALUES (10, 'z'); "
         "UPDATE R SET R_NAME = 'y' WHERE R_NUM = 40",
         "10:z,20:b,30:c,40:y"},
        {"a row deleted, one with a lower number stored", "select * from [R]",
         "DELETE FROM R WHERE R_NUM = 30; INSERT INTO R VALUES (5, 'e')", "10:a,20:b,40:d"},
        {"rows the recordset added out of the numbers' order",
         "select * from [R]",
         "DELETE FROM R WHERE R_NUM = 20; UPDATE R SET R_NAME = 'x' WHERE R_NUM = 5",
         "10:a,30:c,40:d,5:x,15:n",
         {5, 15}},
        {"numbers falling in the source's order", "select * from [R] order by R_NUM desc",
         "DELETE FROM R WHERE R_NUM = 30; UPDATE R SET R_NAME = 'w' WHERE R_NUM = 10",
         "40:d,20:b,10:w"},
        {"codes, one deleted, one changed", "select * from [G]",
         "DELETE FROM G WHERE G_CODE = 'm'; UPDATE G SET G_QTA = 9 WHERE G_CODE = 'p'",
         "k:1,n:3,p:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tables);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QString::fromLatin1(c.source), cn);
        for (const int number : c.added) {
            rs.AddNew();
            rs.Fields(QStringLiteral("R_NUM")).setValue(number);
            rs.Fields(QStringLiteral("R_NAME")).setValue(QStringLiteral("n"));
            rs.Update();
        }
        db.byAnotherProgram(c.change);
        rs.Resync();
        EXPECT_EQ(shown(rs), QString::fromLatin1(c.expected));
        rs.Resync();
        EXPECT_EQ(shown(rs), QString::fromLatin1(c.expected)) << "read once more";
    }
}

} // namespace
