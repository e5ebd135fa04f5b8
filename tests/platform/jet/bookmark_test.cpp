// Recordset::setBookmark: whichever way it finds the row (the row just
// named, halving over rows in the order of their key, a walk), it stands on
// the row shown with that bookmark, under filters, sorts, adds and deletes,
// and refuses a bookmark no row shown has.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// T_ID is a key of its own: U holds its rows out of the order of their keys.
const QStringList tables = {
    QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO T (T_ID, T_CODE) VALUES (10, 'A'), (20, 'B'), (30, 'C'), "
                   "(40, 'D'), (50, 'E'), (60, 'F')"),
    QStringLiteral("CREATE TABLE U (U_ID LONG PRIMARY KEY, U_CODE TEXT(10))"),
    QStringLiteral("INSERT INTO U (U_ID, U_CODE) VALUES (30, 'A'), (10, 'B'), (50, 'C'), "
                   "(20, 'D'), (40, 'E')"),
};

long errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& e) {
        return e.number();
    }
    return 0;
}

// Every row shown is found by its bookmark, in each of the forms a caller
// may hold it, from the first row, from the last, and right after another
// row was named; a bookmark no row shown has is refused, the position kept.
void expectEveryRowFound(jet::Recordset& rs, const std::vector<QVariant>& absent) {
    const long count = rs.RecordCount();
    ASSERT_GT(count, 0);
    for (long at = 0; at < count; ++at) {
        const QVariant bookmark = rs.bookmarkAt(at);
        const std::vector<QVariant> forms = {bookmark, QVariant(bookmark.toLongLong()),
                                             QVariant(bookmark.toString())};
        for (const QVariant& form : forms)
            for (const long from : {0L, count - 1}) {
                rs.setAbsolutePosition(from + 1);
                rs.bookmarkAt((at + 1) % count);
                rs.setBookmark(form);
                EXPECT_EQ(rs.AbsolutePosition(), at + 1)
                    << "bookmark " << form.toString().toStdString() << " from row " << from;
                EXPECT_EQ(rs.Bookmark().toLongLong(), bookmark.toLongLong());
            }
    }
    for (const QVariant& missing : absent) {
        rs.setAbsolutePosition(count);
        EXPECT_EQ(errorOf([&] { rs.setBookmark(missing); }), jet::Error::InvalidArgument)
            << missing.toString().toStdString();
        EXPECT_EQ(rs.AbsolutePosition(), count);
    }
}

void addRow(jet::Recordset& rs, const char* key, const char* code, int id) {
    rs.AddNew();
    rs.Fields(QString::fromLatin1(key)).setValue(id);
    rs.Fields(QString::fromLatin1(code)).setValue(QStringLiteral("N%1").arg(id));
    rs.Update();
}

TEST(JetBookmark, EveryRowShownIsFoundByItsBookmark) {
    using Step = std::function<void(jet::Recordset&)>;
    const Step none = [](jet::Recordset&) {
    };
    const struct {
        const char* name;
        const char* source;
        Step change;
        std::vector<QVariant> absent;
    } cases[] = {
        {"rows in the order of their key", "select * from T", none, {0, 25, 70, QString()}},
        {"rows in no order", "select * from U", none, {0, 25, 60}},
        {"rows ordered by another column", "select * from T order by T_CODE desc", none, {25}},
        {"a sort in memory",
         "select * from T",
         [](jet::Recordset& rs) { rs.setSort(QStringLiteral("T_CODE desc")); },
         {25}},
        {"a filter hides rows",
         "select * from T",
         [](jet::Recordset& rs) { rs.setFilter(QStringLiteral("T_ID > 15 AND T_ID < 55")); },
         {10, 60, 25}},
        {"a filter of keys",
         "select * from T",
         [](jet::Recordset& rs) { rs.setFilter(QStringLiteral("T_ID IN (20, 40, 60)")); },
         {10, 30, 50}},
        {"rows added and deleted",
         "select * from T",
         [](jet::Recordset& rs) {
             addRow(rs, "T_ID", "T_CODE", 70);
             addRow(rs, "T_ID", "T_CODE", 5);
             rs.setBookmark(30);
             rs.Delete();
         },
         {30, 25}},
        {"rows a clone added",
         "select * from T",
         [](jet::Recordset& rs) {
             rs.MoveLast();
             addRow(*rs.Clone(), "T_ID", "T_CODE", 80);
         },
         {25, 90}},
        {"rows of a query that is not the whole table",
         "select * from T where T_ID <> 30",
         none,
         {30, 25}},
        {"rows without a key", "select T_CODE from T", none, {0, 99}},
        {"rows without a key, a filter and a sort",
         "select T_CODE from T",
         [](jet::Recordset& rs) {
             rs.setFilter(QStringLiteral("T_CODE <> 'C'"));
             rs.setSort(QStringLiteral("T_CODE desc"));
         },
         {0, 99}},
    };
    TestDatabase db(tables);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QString::fromLatin1(c.source), cn);
        c.change(rs);
        expectEveryRowFound(rs, c.absent);
    }
}

// A row being added answers to its own number, which the key of a stored row
// may equal: the stored row is the one found, as the first shown, whether
// the rows are in the order of their key or not.
TEST(JetBookmark, AStoredRowComesBeforeTheRowBeingAddedWithItsNumber) {
    TestDatabase db({QStringLiteral("CREATE TABLE V (V_ID LONG PRIMARY KEY, V_CODE TEXT(10))"),
                     QStringLiteral("INSERT INTO V (V_ID, V_CODE) VALUES (2, 'A'), (4, 'B'), "
                                    "(6, 'C'), (8, 'D'), (10, 'E')")});
    for (const char* source : {"select * from V", "select * from V order by V_CODE desc"}) {
        SCOPED_TRACE(source);
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QString::fromLatin1(source), cn);
        rs.AddNew();
        const QVariant adding = rs.Bookmark();
        ASSERT_EQ(adding.toLongLong(), 6); // the rows read are numbered 1 to 5
        rs.Fields(QStringLiteral("V_ID")).setValue(99);
        rs.Fields(QStringLiteral("V_CODE")).setValue(QStringLiteral("N"));
        rs.bookmarkAt(rs.RecordCount() - 1);
        rs.setBookmark(adding);
        EXPECT_EQ(rs.Fields(QStringLiteral("V_CODE")).Value(), QStringLiteral("C"));
        cn.Execute(QStringLiteral("DELETE FROM V WHERE V_ID = 99"));
    }
}

} // namespace
