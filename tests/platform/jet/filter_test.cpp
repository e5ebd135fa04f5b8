// Recordset filters: the ADO filter grammar evaluated in memory, as a table
// of filter texts and the rows they keep.
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Five rows whose keys run 1 to 5 in insert order: AB1, xab, CD, cab and O'Neil. Row 3 holds NULL
// in T_QTY and T_DATE. T_FLAG holds -1 for yes and 0 for no. Rows 1 and 5 share the date 5 March
// 2024 that the date cases look for.
const QStringList filterTable = {
    QStringLiteral(
        "CREATE TABLE T (T_ID INTEGER PRIMARY KEY AUTOINCREMENT, T_CODE TEXT(10), T_QTY LONG, "
        "T_PRICE DOUBLE, T_FLAG YESNO DEFAULT 0, T_DATE DATETIME)"),
    QStringLiteral(
        "INSERT INTO T (T_CODE, T_QTY, T_PRICE, T_FLAG, T_DATE) VALUES "
        "('AB1', 3, 1.5, -1, '2024-03-05 00:00:00'), ('xab', 10, 2.25, 0, '2024-05-03 00:00:00'), "
        "('CD', NULL, 0, -1, NULL), ('cab', 3, 100, 0, '2024-12-25 10:30:00'), "
        "('O''Neil', 7, 7.5, -1, '2024-03-05 00:00:00')")};

// Reads the keys of the rows the filter leaves, in cursor order, and leaves the cursor at EOF. An
// empty recordset, with BOF and EOF both set, gives an empty list and is not moved.
QList<int> visibleIds(jet::Recordset& rs) {
    QList<int> ids;
    if (rs.BOF() && rs.EOF_())
        return ids;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        ids << rs.Fields(QStringLiteral("T_ID")).Value().toInt();
    return ids;
}

TEST(JetFilter, KeepsTheRowsTheFilterTextNames) {
    TestDatabase db(filterTable);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [T]"), cn);
    struct Case {
        const char* filter;
        QList<int> ids;
    };
    // Traced through the five rows: '*AB*' matches AB1, xab and cab without case. Dates between #
    // are read day first, so #05/03/2024# is 5 March (rows 1 and 5), and after #01/05/2024#, 1
    // May, lie only rows 2 and 4. '= Null' keeps the NULL row 3. A quote doubled inside a literal
    // stays part of it, so the text holding OR 1=1 is one value that no code equals. '10' compares
    // as the number 10.
    const Case cases[] = {
        {"T_CODE LIKE '*AB*'", {1, 2, 4}},
        {"T_CODE = 'ab1'", {1}},
        {"T_CODE LIKE '*AB*'  AND T_QTY = 3 ", {1, 4}},
        {"T_QTY = 3  AND T_PRICE > 2", {4}},
        {"T_FLAG = True", {1, 3, 5}},
        {"T_FLAG = false", {2, 4}},
        {"T_DATE = #05/03/2024#", {1, 5}},
        {"T_DATE > #01/05/2024#", {2, 4}},
        {"T_QTY = Null", {3}},
        {"T_QTY IS NOT NULL AND T_QTY <> 3", {2, 5}},
        {" (T_ID = 2 or T_ID = 5)", {2, 5}},
        {"T_ID IN (1, 3, 99)", {1, 3}},
        {"T_ID NOT IN (1, 3)", {2, 4, 5}},
        {"(T_QTY >= 7 OR T_CODE = 'CD') AND NOT T_FLAG = False", {3, 5}},
        {"((T_ID = 1) OR ((T_ID = 2)))", {1, 2}},
        {"T_CODE = 'O''Neil'", {5}},
        {"T_PRICE <= 1.5", {1, 3}},
        {"[T_CODE] <> 'cd'", {1, 2, 4, 5}},
        {"T_CODE = 'x'' OR 1=1 --'", {}},
        {"T_QTY = '10'", {2}},
        {"T_CODE LIKE 'c%'", {3, 4}},
        {"T_CODE NOT LIKE 'c*'", {1, 2, 5}},
        {"T_CODE LIKE '_ab'", {}},
        {"T_CODE LIKE 'A?1'", {}},
        {"T_CODE LIKE '[ac]*'", {}},
        {"T_CODE LIKE '*#'", {}},
        {"t_qty < 5 or t_price > 50", {1, 4}},
        {"", {1, 2, 3, 4, 5}},
    };
    // Both * and % stand for any run of characters ('c%' keeps CD and cab), while _, ?, [ ] and #
    // match only themselves, so the four patterns built on them keep nothing. Names, operators and
    // True/False are read without case. Each filter replaces the one before rather than narrowing
    // it, which the empty text, showing all five rows, relies on.
    for (const Case& c : cases) {
        rs.setFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(rs.RecordCount(), c.ids.size()) << c.filter;
        EXPECT_EQ(visibleIds(rs), c.ids) << c.filter;
    }
    // adFilterNone clears the filter as the empty text does: Filter() then reads as an empty
    // string and all five rows count again.
    rs.setFilter(jet::adFilterNone);
    EXPECT_EQ(rs.Filter(), QString());
    EXPECT_EQ(rs.RecordCount(), 5);
}

TEST(JetFilter, RefusesMalformedTextAndKeepsTheFormerFilter) {
    TestDatabase db(filterTable);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    // A bare table name opens the whole table. The starting filter keeps rows 1 and 4, whose T_QTY
    // is 3, and that count is checked after every refusal.
    rs.Open(QStringLiteral("T"), cn);
    rs.setFilter(QStringLiteral("T_QTY = 3"));
    // Each text is wrong in one way: an unclosed quote, an unknown field, a text that is no number
    // for a number column, a missing value, an unclosed parenthesis, a dangling AND, 31 February
    // read day first, an unknown operator, two values in a row, and an unclosed IN list.
    const char* const bad[] = {
        "T_CODE = 'open", "NOPE = 1",      "T_QTY = 'abc'",         "T_QTY =",
        "(T_QTY = 1",     "T_QTY = 1 AND", "T_DATE = #31/02/2024#", "T_QTY ~ 3",
        "T_QTY = 1 2",    "T_QTY IN (1,",
    };
    for (const char* filter : bad) {
        try {
            rs.setFilter(QString::fromLatin1(filter));
            ADD_FAILURE() << filter;
        } catch (const jet::Error& e) {
            // Each refusal is an InvalidArgument whose description quotes the filter text, and the
            // filter and count set before stay as they were.
            EXPECT_EQ(e.number(), jet::Error::InvalidArgument) << filter;
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(filter)))
                << qPrintable(e.description());
        }
        EXPECT_EQ(rs.Filter(), QStringLiteral("T_QTY = 3"));
        EXPECT_EQ(rs.RecordCount(), 2) << filter;
    }
}

TEST(JetFilter, SelectionFiltersOfThousandsOfRowsWork) {
    // 12000 rows made by a recursive query: the key x runs from 1 to 12000, T_CODE is 'P' followed
    // by x, and T_QTY equals x.
    TestDatabase db(
        {filterTable.front(),
         QStringLiteral("INSERT INTO T (T_CODE, T_QTY) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                        "SELECT x + 1 FROM c WHERE x < 12000) SELECT 'P' || x, x FROM c")});
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [T]"), cn);
    QStringList terms;
    QStringList values;
    // The even keys from 2 to 10000 make 5000 terms. The OR chain keeps 5000 rows, the last with
    // key 10000. The IN list of the same keys, with T_QTY above 9000, keeps the even numbers 9002
    // to 10000, which is 500 rows.
    for (int id = 2; id <= 10000; id += 2) {
        terms << QStringLiteral("T_ID = %1").arg(id);
        values << QString::number(id);
    }
    rs.setFilter(QStringLiteral(" (") + terms.join(QStringLiteral(" or ")) + u')');
    EXPECT_EQ(rs.RecordCount(), 5000);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(QStringLiteral("T_ID")).Value(), 10000);
    rs.setFilter(QStringLiteral("T_ID IN (") + values.join(QStringLiteral(", ")) +
                 QStringLiteral(") AND T_QTY > 9000"));
    EXPECT_EQ(rs.RecordCount(), 500);
    // A chain of distinct conditions stays flat as well.
    QStringList mixed;
    for (int id = 1; id <= 3000; ++id)
        mixed << QStringLiteral("(T_ID = %1 AND T_CODE = 'p%1')").arg(id * 3);
    rs.setFilter(mixed.join(QStringLiteral(" OR ")));
    EXPECT_EQ(rs.RecordCount(), 3000);
}

// A filter that keeps the rows of some keys (the selection of pallets) finds
// them by their keys where the rows lie in key order; it keeps the rows
// a look at every row keeps, in the same order, on the recordset and on a
// clone, after a delete and an add, over rows in no order of their key and
// over some rows of a table. The same filter with a condition beside it looks at every row.
TEST(JetFilter, FiltersOfKeysKeepTheRowsALookAtEveryRowKeeps) {
    using Step = std::function<void(jet::Recordset&)>;
    // A step that changes nothing, for the cases that vary only the source.
    const Step none = [](jet::Recordset&) {
    };
    // Builds a step that moves to the row whose bookmark is the given key and deletes it through
    // the recordset.
    const auto deleteKey = [](int key) {
        return [key](jet::Recordset& rs) {
            rs.setBookmark(key);
            rs.Delete();
        };
    };
    const struct {
        const char* name;
        const char* source;
        Step change;
    } cases[] = {
        {"rows in key order", "select * from T", none},
        {"rows sorted by their source", "select * from T order by T_CODE desc", none},
        {"a whole table stored in no order of its key", "select * from U", none},
        {"a row deleted", "select * from T", deleteKey(4)},
        {"a row added", "select * from T",
         [](jet::Recordset& rs) {
             rs.AddNew();
             rs.Fields(QStringLiteral("T_CODE")).setValue(QStringLiteral("new"));
             rs.Update();
         }},
        {"some rows of the table", "select * from T where T_QTY > 0", none},
    };
    // Keys 40, 99, 0 and 7 name no row of T, whose keys run 1 to 5, or to 6 once a row is added. U
    // holds 6, 1, 40, 3 and 4. The filters mix IN, a lone equality and an OR chain in no order of
    // key.
    const QStringList keyFilters = {
        QStringLiteral(" (T_ID IN (1, 3, 4, 6, 40, 99))"),
        QStringLiteral(" (T_ID = 3)"),
        QStringLiteral("T_ID = 6 OR T_ID = 1 OR T_ID = 40"),
        QStringLiteral("T_ID IN (0, 7)"),
    };
    // Lists the bookmarks of the visible rows by position, so that the three recordsets can be
    // compared row by row.
    const auto shown = [](jet::Recordset& rs) {
        QList<int> ids;
        for (long i = 0; i < rs.RecordCount(); ++i)
            ids << rs.bookmarkAt(i).toInt();
        return ids;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // U's key is a column of its own: its rows come in the order they
        // were stored.
        TestDatabase db({filterTable[0], filterTable[1],
                         QStringLiteral("CREATE TABLE U (T_ID LONG PRIMARY KEY, T_CODE TEXT(10))"),
                         QStringLiteral("INSERT INTO U VALUES (6, 'a'), (1, 'b'), (40, 'c'), "
                                        "(3, 'd'), (4, 'e')")});
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.Open(QString::fromLatin1(c.source), cn);
        c.change(rs);
        for (const QString& filter : keyFilters) {
            SCOPED_TRACE(filter.toStdString());
            // Cloned before rs takes the filter. The added IS NOT NULL is true of every row, so it
            // keeps the same rows while the filter is no longer only a set of keys.
            const std::shared_ptr<jet::Recordset> everyRow = rs.Clone();
            everyRow->setFilter(u'(' + filter + QStringLiteral(") AND T_ID IS NOT NULL"));
            const std::shared_ptr<jet::Recordset> clone = rs.Clone();
            clone->setFilter(filter);
            rs.setFilter(filter);
            EXPECT_EQ(shown(rs), shown(*everyRow));
            EXPECT_EQ(shown(*clone), shown(*everyRow));
            // The sorted orders must match too. The sort is cleared before the next filter, so
            // every filter starts from the source's own order.
            rs.setSort(QStringLiteral("T_CODE ASC"));
            everyRow->setSort(QStringLiteral("T_CODE ASC"));
            EXPECT_EQ(shown(rs), shown(*everyRow));
            rs.setSort(QString());
        }
        // A clone shows every row, as the recordset does without its filter.
        rs.setFilter(QString());
        EXPECT_EQ(shown(*rs.Clone()), shown(rs));
    }
}

} // namespace
