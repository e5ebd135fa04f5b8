// Recordset::OpenOnFirstUse: the source runs at the first call that needs a
// row, and from then on the recordset is the one Open would have made.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "recordsetevents.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QStringList table = {
    QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO T (T_ID, T_CODE) VALUES (10, 'A'), (20, 'B'), (30, 'C')"),
};

using Events = RecordsetEvents;

TEST(JetReadOnFirstUse, TheSourceRunsAtTheFirstUseAndTheRecordsetIsThenAsOpenMakesIt) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    Events events(rs);
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);

    EXPECT_EQ(rs.State(), jet::adStateOpen);
    EXPECT_FALSE(rs.rowsRead());
    ASSERT_EQ(rs.fieldInfos().size(), 2u);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("T_CODE")), 1);
    EXPECT_EQ(rs.editMode(), jet::adEditNone);
    EXPECT_EQ(events.changed + events.moved, 0);

    // Rows stored before the first use are among the rows read.
    db.byAnotherProgram("INSERT INTO T (T_ID, T_CODE) VALUES (40, 'D')");
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_TRUE(rs.rowsRead());
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.moved, 1);
    EXPECT_EQ(events.movedTo.toInt(), 10) << "on the first row";
    EXPECT_EQ(rs.Fields(QStringLiteral("T_CODE")).Value().toString(), QStringLiteral("A"));

    // Read once: later uses read nothing again and raise no event of it.
    rs.readRows();
    db.byAnotherProgram("INSERT INTO T (T_ID, T_CODE) VALUES (50, 'E')");
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(events.changed, 1);
}

TEST(JetReadOnFirstUse, EveryUseThatNeedsTheRowsReadsThem) {
    using Use = std::function<void(jet::Recordset&)>;
    const struct {
        const char* name;
        Use use;
        long count;     // rows visible afterwards
        QVariant stand; // bookmark of the current row afterwards
    } cases[] = {
        {"BOF", [](jet::Recordset& rs) { rs.BOF(); }, 3, 10},
        {"EOF", [](jet::Recordset& rs) { rs.EOF_(); }, 3, 10},
        {"a field's value", [](jet::Recordset& rs) { rs.Fields(0).Value(); }, 3, 10},
        {"a row by position", [](jet::Recordset& rs) { rs.valueAt(2, 1); }, 3, 10},
        {"MoveLast", [](jet::Recordset& rs) { rs.MoveLast(); }, 3, 30},
        {"a bookmark", [](jet::Recordset& rs) { rs.setBookmark(20); }, 3, 20},
        {"a sort, which keeps the row",
         [](jet::Recordset& rs) { rs.setSort(QStringLiteral("T_ID desc")); }, 3, 10},
        {"a clone", [](jet::Recordset& rs) { EXPECT_EQ(rs.Clone()->RecordCount(), 3); }, 3, 10},
        {"keys asked for",
         [](jet::Recordset& rs) {
             EXPECT_EQ(rs.missingKeys({20, 25}), std::vector<qint64>{25});
         },
         3, 10},
        {"Resync", [](jet::Recordset& rs) { rs.Resync(); }, 3, 10},
        {"Requery", [](jet::Recordset& rs) { rs.Requery(); }, 3, 10},
        {"a delete", [](jet::Recordset& rs) { rs.Delete(); }, 2, 20},
    };
    for (const auto& c : cases) {
        TestDatabase db(table);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
        c.use(rs);
        EXPECT_TRUE(rs.rowsRead()) << c.name;
        EXPECT_EQ(rs.RecordCount(), c.count) << c.name;
        EXPECT_EQ(rs.Bookmark(), c.stand) << c.name;
    }
}

// A filter needs no row: it is checked at once and applies when the rows
// are read, which then stand on its first row, as after a filter.
TEST(JetReadOnFirstUse, AFilterSetBeforeTheRowsAreReadAppliesWhenTheyAre) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    EXPECT_THROW(rs.setFilter(QStringLiteral("T_NOWHERE = 1")), jet::Error);
    rs.setFilter(QStringLiteral("T_CODE = 'B' OR T_CODE = 'C'"));
    rs.setFilter(QStringLiteral("T_CODE = 'C' OR T_CODE = 'B'"));
    EXPECT_FALSE(rs.rowsRead());
    EXPECT_EQ(rs.Filter(), QStringLiteral("T_CODE = 'C' OR T_CODE = 'B'"));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Bookmark().toInt(), 20);

    jet::Recordset cleared;
    cleared.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    cleared.setFilter(QString());
    EXPECT_FALSE(cleared.rowsRead());
    EXPECT_EQ(cleared.RecordCount(), 3);
}

TEST(JetReadOnFirstUse, AddingARowReadsTheOthersFirstAndKeepsThem) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    rs.AddNew();
    rs.Fields(QStringLiteral("T_ID")).setValue(40);
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.Bookmark().toInt(), 40);
    rs.MoveFirst();
    EXPECT_EQ(rs.Bookmark().toInt(), 10);
}

TEST(JetReadOnFirstUse, ABadSourceFailsAtOnceAndAFailedReadLeavesTheRowsUnread) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset bad;
    EXPECT_THROW(bad.OpenOnFirstUse(QStringLiteral("select * from NOWHERE"), cn), jet::Error);
    EXPECT_EQ(bad.State(), jet::adStateClosed);

    // The table is gone when the rows are first needed (another program
    // renamed it): the read fails, and the rows are read at the next use.
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    db.byAnotherProgram("ALTER TABLE T RENAME TO T_GONE");
    EXPECT_THROW(rs.RecordCount(), jet::Error);
    EXPECT_FALSE(rs.rowsRead());
    db.byAnotherProgram("ALTER TABLE T_GONE RENAME TO T");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_TRUE(rs.rowsRead());
}

TEST(JetReadOnFirstUse, ClosedUnreadItIsClosedAsAnyOther) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    rs.Close();
    EXPECT_EQ(rs.State(), jet::adStateClosed);
    EXPECT_THROW(rs.RecordCount(), jet::Error);
    rs.Open(QStringLiteral("select * from T"), cn);
    EXPECT_EQ(rs.RecordCount(), 3);
}

} // namespace
