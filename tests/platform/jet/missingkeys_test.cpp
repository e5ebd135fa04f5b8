// Recordset::missingKeys: which keys no row of the recordset has, whether
// the rows lie in the order of their key (found by halving) or not (walked).
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <vector>

namespace {

// T_ID is a key of its own, not the table's row number: rows come back in
// the order they were stored, whatever their keys.
const QStringList keyedTable = {
    QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO T (T_ID, T_CODE) VALUES (10, 'A'), (20, 'B'), (30, 'C'), "
                   "(40, 'D'), (50, 'E')"),
    QStringLiteral("CREATE TABLE U (U_ID LONG PRIMARY KEY, U_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO U (U_ID, U_CODE) VALUES (30, 'A'), (10, 'B'), (50, 'C'), "
                   "(20, 'D'), (40, 'E')"),
};

std::vector<qint64> bookmarksOf(jet::Recordset& rs) {
    const std::shared_ptr<jet::Recordset> all = rs.Clone();
    all->setFilter(QString());
    std::vector<qint64> keys;
    for (long i = 0; i < all->RecordCount(); ++i)
        keys.push_back(all->bookmarkAt(i).toLongLong());
    return keys;
}

void addRow(jet::Recordset& rs, int id) {
    rs.AddNew();
    rs.Fields(QStringLiteral("T_ID")).setValue(id);
    rs.Fields(QStringLiteral("T_CODE")).setValue(QStringLiteral("N%1").arg(id));
    rs.Update();
}

TEST(JetMissingKeys, FollowTheRowsHeldWhateverTheirOrder) {
    using Step = std::function<void(jet::Connection&, jet::Recordset&)>;
    const Step none = [](jet::Connection&, jet::Recordset&) {
    };
    const struct {
        const char* name;
        const char* source;
        Step change;
        std::vector<qint64> missing; // of 0, 10, 20, 25, 30, 40, 50, 60
    } cases[] = {
        {"every row, in key order", "select * from T", none, {0, 25, 60}},
        {"rows in no order", "select * from U", none, {0, 25, 60}},
        {"rows ordered by another column",
         "select * from T order by T_CODE desc",
         none,
         {0, 25, 60}},
        {"rows hidden by the filter still count",
         "select * from T",
         [](jet::Connection&, jet::Recordset& rs) { rs.setFilter(QStringLiteral("T_CODE = 'A'")); },
         {0, 25, 60}},
        {"a row deleted through the recordset",
         "select * from T",
         [](jet::Connection&, jet::Recordset& rs) {
             rs.setBookmark(30);
             rs.Delete();
         },
         {0, 25, 30, 60}},
        {"a row deleted through a clone, in no order",
         "select * from U",
         [](jet::Connection&, jet::Recordset& rs) {
             const std::shared_ptr<jet::Recordset> clone = rs.Clone();
             clone->setBookmark(50);
             clone->Delete();
         },
         {0, 25, 50, 60}},
        {"rows deleted elsewhere, then read again",
         "select * from T",
         [](jet::Connection& cn, jet::Recordset& rs) {
             cn.Execute(QStringLiteral("DELETE FROM T WHERE T_ID IN (10, 50)"));
             rs.Requery();
         },
         {0, 10, 25, 50, 60}},
        {"a row's key changed to one past the next rows'",
         "select * from T",
         [](jet::Connection&, jet::Recordset& rs) {
             rs.setBookmark(30);
             rs.Fields(QStringLiteral("T_ID")).setValue(55);
             rs.Update();
         },
         {0, 25, 30, 60}},
        {"rows added after the others in key order",
         "select * from T",
         [](jet::Connection&, jet::Recordset& rs) { addRow(rs, 60); },
         {0, 25}},
        {"a row added with a key below the others",
         "select * from T",
         [](jet::Connection&, jet::Recordset& rs) {
             addRow(rs, 0);
             addRow(rs, 25);
         },
         {60}},
        {"every row gone",
         "select * from T",
         [](jet::Connection& cn, jet::Recordset& rs) {
             cn.Execute(QStringLiteral("DELETE FROM T"));
             rs.Requery();
         },
         {0, 10, 20, 25, 30, 40, 50, 60}},
    };
    const std::vector<qint64> asked = {60, 0, 10, 20, 25, 30, 40, 50, 25};
    for (const auto& c : cases) {
        TestDatabase db(keyedTable);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QString::fromLatin1(c.source), cn);
        // Asked once before the change, so that what is known of the rows'
        // order is put to the test by the rows the change adds.
        EXPECT_EQ(rs.missingKeys({25}), std::vector<qint64>{25}) << c.name;
        c.change(cn, rs);
        EXPECT_EQ(rs.missingKeys(asked), c.missing) << c.name;
        EXPECT_EQ(rs.missingKeys(bookmarksOf(rs)), std::vector<qint64>{}) << c.name;
        EXPECT_EQ(rs.missingKeys({}), std::vector<qint64>{}) << c.name;
    }
}

TEST(JetMissingKeys, NumbersWithGapsAreFoundWhereverTheirNumberPlacesThem) {
    // Rows numbered one after another but for some gaps, and rows deleted
    // through the recordset, which it still holds: a key is looked for
    // first as far on as its number says, which the gaps put too far.
    const QSet<qint64> gaps = {5, 17, 18, 19, 33, 59};
    QStringList rows;
    for (qint64 id = 1; id <= 60; ++id)
        if (!gaps.contains(id))
            rows << QStringLiteral("(%1, 'R%1')").arg(id);
    TestDatabase db({QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
                     QStringLiteral("INSERT INTO T (T_ID, T_CODE) VALUES ") + rows.join(u',')});
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from T"), cn);
    QSet<qint64> gone = gaps;
    for (const qint64 id : {2, 20, 21, 40}) {
        rs.setBookmark(int(id));
        rs.Delete();
        gone.insert(id);
    }
    // Every number, then every second, third ... one, each from 0 to 62.
    for (int step = 1; step <= 9; ++step) {
        for (int start = 0; start < step; ++start) {
            std::vector<qint64> asked;
            std::vector<qint64> expected;
            for (qint64 id = start; id <= 62; id += step) {
                asked.push_back(id);
                if (id < 1 || id > 60 || gone.contains(id))
                    expected.push_back(id);
            }
            EXPECT_EQ(rs.missingKeys(asked), expected) << "every " << step << " from " << start;
        }
    }
}

TEST(JetMissingKeys, RowsWithoutAKeyAnswerToTheirBookmarks) {
    TestDatabase db(keyedTable);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select T_CODE from T"), cn);
    std::vector<qint64> bookmarks = bookmarksOf(rs);
    ASSERT_EQ(bookmarks.size(), 5u);
    EXPECT_EQ(rs.missingKeys(bookmarks), std::vector<qint64>{});
    const qint64 past = *std::max_element(bookmarks.begin(), bookmarks.end()) + 1;
    EXPECT_EQ(rs.missingKeys({past, bookmarks[2]}), std::vector<qint64>{past});
}

} // namespace
