// Rebuilding tables under new definitions: rows, counters, indexes,
// triggers, views and relations survive; a failure leaves the file as it was.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/tablerebuild.h"
#include "testdatabase.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

// The text of H before any rebuild. It is also the first statement of kEarlier, and SQLite keeps a
// table's CREATE text as written. So the failure test can compare sqlite_master's sql to this
// string exactly.
const QString kHead = QStringLiteral(
    "CREATE TABLE H (H_ID INTEGER PRIMARY KEY AUTOINCREMENT, H_CODE TEXT(10) NOT NULL, "
    "H_WEIGHT DOUBLE DEFAULT 0)");

// Builds the schema and rows the rebuild must carry over. GONE gets id 3 and is then deleted, so
// the counter in sqlite_sequence stays at 3 with ids 1 and 2 left, and D refers to both. H_ADDED
// wrote one LOG row for each of the three inserts, and the final DELETE empties LOG so later
// checks see only new entries.
const QStringList kEarlier = {
    kHead,
    QStringLiteral("CREATE UNIQUE INDEX H_BY_CODE ON H (H_CODE)"),
    QStringLiteral("CREATE TABLE D (D_ID INTEGER PRIMARY KEY AUTOINCREMENT, D_H LONG NOT NULL "
                   "REFERENCES H (H_ID) ON DELETE CASCADE)"),
    QStringLiteral("CREATE VIEW HEAVY AS SELECT H_CODE FROM H WHERE H_WEIGHT > 10"),
    QStringLiteral("CREATE TABLE LOG (L_TEXT TEXT(20))"),
    QStringLiteral("CREATE TRIGGER H_ADDED AFTER INSERT ON H BEGIN INSERT INTO LOG VALUES "
                   "(NEW.H_CODE); END"),
    QStringLiteral("INSERT INTO H (H_CODE, H_WEIGHT) VALUES ('ABC', 12.5), ('Def', 13.5), "
                   "('GONE', 1)"),
    QStringLiteral("DELETE FROM H WHERE H_CODE = 'GONE'"),
    QStringLiteral("INSERT INTO D (D_H) VALUES (1), (2)"),
    QStringLiteral("DELETE FROM LOG"),
};

// The head table with codes that compare without case and whole weights.
jet::TableRebuild headRebuild() {
    // Each entry of values is an SQL expression over the old rows whose result fills the column at
    // the same position in columns. The failure test replaces H_ID with H_ID + 100 in the same
    // slot. The weight goes from DOUBLE to LONG through round, so the expected rows below put 12.5
    // at 12 and 13.5 at 14.
    jet::TableRebuild t;
    t.table = QStringLiteral("H");
    t.createStatement = QStringLiteral(
        "CREATE TABLE H (H_ID INTEGER PRIMARY KEY AUTOINCREMENT, H_CODE TEXT(10) NOT NULL "
        "COLLATE BRIMLO_NOCASE, H_WEIGHT LONG DEFAULT 0)");
    t.indexStatements = {QStringLiteral("CREATE UNIQUE INDEX H_BY_CODE ON H (H_CODE)")};
    t.columns = {QStringLiteral("H_ID"), QStringLiteral("H_CODE"), QStringLiteral("H_WEIGHT")};
    t.values = {QStringLiteral("H_ID"), QStringLiteral("H_CODE"),
                QStringLiteral("CAST(round(H_WEIGHT) AS INTEGER)")};
    return t;
}

// Gives the first field of the first row, or a null QVariant when Execute returns no recordset or
// the result is empty.
QVariant scalar(jet::Connection& cn, const QString& sql) {
    auto rs = cn.Execute(sql);
    return rs && !rs->EOF_() ? rs->Fields(0).Value() : QVariant();
}

// The table name is pasted between quotes unescaped, so this is only for the fixed names these
// tests use.
QString definitionOf(jet::Connection& cn, const QString& table) {
    return scalar(cn,
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '") + table + u'\'')
        .toString();
}

TEST(JetTableRebuild, TablesTakeTheirNewDefinitionAndKeepWhatHangsOnThem) {
    TestDatabase db(kEarlier);
    jet::Connection cn(db.connectionString());
    // Takes a list of rebuilds; here the only one is H.
    jet::RebuildTables(cn, {headRebuild()});

    EXPECT_TRUE(
        definitionOf(cn, QStringLiteral("H")).contains(QStringLiteral("COLLATE BRIMLO_NOCASE")));
    // 'dEF' finds id 2 only if the new no-case collation is in force. HEAVY must still pick both
    // rows, whose whole weights 12 and 14 are above 10. The expected table list puts H last, after
    // D and LOG, and holds no other table name.
    const struct {
        const char* name;
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"rows and values converted",
         "SELECT group_concat(H_ID || ':' || H_CODE || ':' || H_WEIGHT, ' ') FROM H",
         QStringLiteral("1:ABC:12 2:Def:14")},
        {"the new collation", "SELECT H_ID FROM H WHERE H_CODE = 'dEF'", 2},
        {"the index", "SELECT count(*) FROM sqlite_master WHERE name = 'H_BY_CODE'", 1},
        {"the view", "SELECT group_concat(H_CODE) FROM HEAVY", QStringLiteral("ABC,Def")},
        {"no table left aside", "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'",
         QStringLiteral("sqlite_sequence,D,LOG,H")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(cn, QString::fromLatin1(c.sql)), c.expected) << c.name;

    // The counter goes on past the row deleted before, the trigger still
    // fires, and deleting a head still removes its rows of D.
    cn.Execute(QStringLiteral("INSERT INTO H (H_CODE) VALUES ('NEW')"));
    // The counter stood at 3 after GONE was deleted, so the next id is 4 and not 3: the rebuild
    // kept sqlite_sequence's value for H.
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT H_ID FROM H WHERE H_CODE = 'NEW'")), 4);
    // LOG was emptied in kEarlier, so its only row is the one the trigger wrote for NEW.
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT L_TEXT FROM LOG")), QStringLiteral("NEW"));
    cn.Execute(QStringLiteral("DELETE FROM H WHERE H_ID = 1"));
    // Of D's two rows, referring to heads 1 and 2, the cascade removes the one for head 1, leaving
    // 1.
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT count(*) FROM D")), 1);
    // No head has id 99, so the insert must be refused as a broken reference.
    EXPECT_THROW(cn.Execute(QStringLiteral("INSERT INTO D (D_H) VALUES (99)")), jet::Error);
    // Text too long for its column is still refused.
    EXPECT_THROW(cn.Execute(QStringLiteral("UPDATE H SET H_CODE = 'ABCDEFGHIJK'")), jet::Error);
}

TEST(JetTableRebuild, AFailedRebuildLeavesTheFileAsItWas) {
    // In the first case, 'abc' and 'ABC' coexist under the old unique index. The new no-case
    // collation makes them equal, so recreating H_BY_CODE refuses them with DuplicateKey. In the
    // second case, heads become 101 and 102 while D still holds 1 and 2, and the error expected is
    // ProviderError.
    const struct {
        const char* name;
        QString extraRow;
        QStringList values;
        long error;
    } cases[] = {
        // Two codes that differ only in case meet the new unique index.
        {"codes equal without case",
         QStringLiteral("INSERT INTO H (H_CODE) VALUES ('abc')"),
         {QStringLiteral("H_ID"), QStringLiteral("H_CODE"), QStringLiteral("H_WEIGHT")},
         jet::Error::DuplicateKey},
        // Rows of D would refer to heads that the copy renumbered.
        {"relation broken",
         QString(),
         {QStringLiteral("H_ID + 100"), QStringLiteral("H_CODE"), QStringLiteral("H_WEIGHT")},
         jet::Error::ProviderError},
    };
    for (const auto& c : cases) {
        // Each case works on a file of its own, so the first case's extra row never reaches the
        // second.
        QStringList statements = kEarlier;
        if (!c.extraRow.isEmpty())
            statements << c.extraRow;
        TestDatabase db(statements);
        jet::Connection cn(db.connectionString());
        // Rows as they stood before the attempt, compared again after the failure.
        const QString rowsBefore = scalar(cn, QStringLiteral("SELECT group_concat(H_ID || "
                                                             "H_CODE || H_WEIGHT) FROM H"))
                                       .toString();
        jet::TableRebuild t = headRebuild();
        t.values = c.values;
        try {
            jet::RebuildTables(cn, {t});
            // Reached only if RebuildTables returned without throwing.
            ADD_FAILURE() << c.name << ": the rebuild went through";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.name << ": " << qPrintable(e.description());
        }
        // Both the stored definition and the rows must match what the file held before, not a
        // half-built table.
        EXPECT_EQ(definitionOf(cn, QStringLiteral("H")), kHead) << c.name;
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT group_concat(H_ID || H_CODE || H_WEIGHT) "
                                            "FROM H"))
                      .toString(),
                  rowsBefore)
            << c.name;
        // The connection goes on enforcing relations.
        EXPECT_THROW(cn.Execute(QStringLiteral("INSERT INTO D (D_H) VALUES (99)")), jet::Error)
            << c.name;
    }
}

} // namespace
