// Rows read apart from the recordset's thread (RowsApart): for a recordset
// opened to be read on first use, and ahead of an Open. Handed over, they are
// the rows the recordset would have read itself; no use of the recordset
// ever sees part of them, and a read that fails or goes stale gives nothing.
#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sourcerows.h"
#include "recordsetevents.h"
#include "support/exclusivehold.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr long kRows = 20000;

// A table of so many rows.
QStringList tableOf(long rows) {
    return {
        QStringLiteral("CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10), T_SIZE DOUBLE)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO T (T_ID, T_CODE, T_SIZE) SELECT i * 10, 'C' || (i % 7), "
                       "i / 4.0 FROM n")
            .arg(rows),
    };
}

const QStringList table = tableOf(kRows);

// Every row as text, in the recordset's order from its current filter.
QStringList rowsOf(jet::Recordset& rs) {
    QStringList rows;
    const std::shared_ptr<jet::Recordset> clone = rs.Clone();
    clone->setFilter(rs.Filter());
    for (; !clone->EOF_(); clone->MoveNext())
        rows << clone->Fields(0).Value().toString() + u'|' + clone->Fields(1).Value().toString() +
                    u'|' + clone->Fields(2).Value().toString();
    return rows;
}

// Every row as text, each of the fields it has, in the recordset's order.
QStringList rowsWithEveryField(jet::Recordset& rs) {
    QStringList rows;
    const std::shared_ptr<jet::Recordset> clone = rs.Clone();
    for (; !clone->EOF_(); clone->MoveNext()) {
        QStringList values;
        for (int f = 0; f < clone->Fields().Count(); ++f)
            values << clone->Fields(f).Value().toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Reads on a thread of its own, as the window has it read.
void readOnAThreadOfItsOwn(jet::RowsApart& read) {
    std::thread reading([&read] { read.read(); });
    reading.join();
}

using Events = RecordsetEvents;

TEST(JetRowsApart, RowsReadApartAreHandedOverAsTheRecordsetsOwnRead) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset own;
    own.Open(QStringLiteral("select * from T"), cn);
    own.setFilter(QStringLiteral("T_CODE = 'C3'"));

    jet::Recordset rs;
    Events events(rs);
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    EXPECT_EQ(rs.unreadRowsAtMost(), kRows) << "the highest row number of the table";
    rs.setFilter(QStringLiteral("T_CODE = 'C3'"));
    int awaited = 0;
    const std::shared_ptr<jet::RowsApart> read = rs.readRowsApart([&] { ++awaited; });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(rs.readRowsApart([] {}), nullptr) << "one read apart at a time";
    EXPECT_TRUE(rs.rowsBeingRead());
    EXPECT_FALSE(rs.rowsRead());
    EXPECT_EQ(rs.editMode(), jet::adEditNone) << "asking whether an edit is pending reads nothing";

    readOnAThreadOfItsOwn(*read);
    EXPECT_EQ(read->rowsRead(), kRows);
    EXPECT_EQ(read->rowsToRead(), kRows);
    EXPECT_FALSE(rs.rowsRead()) << "nothing shows before the hand-over";
    EXPECT_EQ(events.changed + events.moved, 0);
    rs.takeRowsApart(*read);
    EXPECT_TRUE(rs.rowsRead());
    EXPECT_FALSE(rs.rowsBeingRead());
    EXPECT_EQ(awaited, 0);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.moved, 1);
    EXPECT_EQ(rs.unreadRowsAtMost(), -1);
    EXPECT_EQ(rs.RecordCount(), own.RecordCount());
    EXPECT_EQ(rs.Bookmark(), own.Bookmark()) << "on the first row the filter shows";
    EXPECT_EQ(rowsOf(rs), rowsOf(own));
    rs.takeRowsApart(*read);
    EXPECT_EQ(events.changed, 1) << "rows handed over once";

    // The rows are the table's: written through the recordset, and known to
    // match it until someone else writes.
    rs.Fields(QStringLiteral("T_SIZE")).setValue(0.5);
    rs.Update();
    db.byAnotherProgram("DELETE FROM T WHERE T_ID = 40");
    rs.setFilter(QString());
    rs.Resync();
    EXPECT_EQ(rs.RecordCount(), kRows - 1);
    own.Requery();
    own.setFilter(QString());
    EXPECT_EQ(rowsOf(rs), rowsOf(own));
}

// A use that needs the rows while they are read apart waits for that read
// (through the owner's wait) and takes them all.
TEST(JetRowsApart, AUseDuringTheReadWaitsForItAndGetsEveryRow) {
    using Use = std::function<void(jet::Recordset&)>;
    const struct {
        const char* name;
        Use use;
    } cases[] = {
        {"a count",
         [](jet::Recordset& rs) {
             rs.RecordCount();
         }},
        {"a field's value",
         [](jet::Recordset& rs) {
             rs.Fields(0).Value();
         }},
        {"a clone",
         [](jet::Recordset& rs) {
             EXPECT_EQ(rs.Clone()->RecordCount(), kRows);
         }},
        {"MoveLast",
         [](jet::Recordset& rs) {
             rs.MoveLast();
         }},
        {"a sort",
         [](jet::Recordset& rs) {
             rs.setSort(QStringLiteral("T_ID desc"));
         }},
        {"Resync",
         [](jet::Recordset& rs) {
             rs.Resync();
         }},
        {"a new row",
         [](jet::Recordset& rs) {
             rs.AddNew();
         }},
    };
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jet::Recordset rs;
        rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
        std::shared_ptr<jet::RowsApart> read;
        int awaited = 0;
        // The read has not begun when the use comes: the wait is the one
        // that sees it run to its end.
        read = rs.readRowsApart([&] {
            ++awaited;
            EXPECT_FALSE(rs.rowsRead());
            readOnAThreadOfItsOwn(*read);
        });
        ASSERT_NE(read, nullptr);
        c.use(rs);
        EXPECT_EQ(awaited, 1);
        EXPECT_TRUE(rs.rowsRead());
        EXPECT_FALSE(rs.rowsBeingRead());
        rs.CancelUpdate();
        EXPECT_EQ(rs.RecordCount(), kRows);
    }
}

// A read apart that fails, or is cancelled, hands nothing over: the rows
// stay unread, and the next use reads them itself.
TEST(JetRowsApart, AReadThatFailsGivesNothingAndTheNextUseReadsTheRows) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    Events events(rs);
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    const std::shared_ptr<jet::RowsApart> failing = rs.readRowsApart([] {});
    ASSERT_NE(failing, nullptr);
    db.byAnotherProgram("ALTER TABLE T RENAME TO T_GONE");
    readOnAThreadOfItsOwn(*failing);
    EXPECT_THROW(rs.takeRowsApart(*failing), jet::Error);
    EXPECT_FALSE(rs.rowsRead());
    EXPECT_FALSE(rs.rowsBeingRead());
    EXPECT_EQ(events.changed + events.moved, 0);
    db.byAnotherProgram("ALTER TABLE T_GONE RENAME TO T");

    // Cancelled under a use that waits for it: the use reads the rows.
    std::shared_ptr<jet::RowsApart> cancelled;
    cancelled = rs.readRowsApart([&] {
        cancelled->cancel();
        readOnAThreadOfItsOwn(*cancelled);
    });
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(rs.RecordCount(), kRows);
    EXPECT_TRUE(rs.rowsRead());
    EXPECT_EQ(events.changed, 1);
}

// A recordset read anew, or closed, while its rows are read apart never
// takes that read's rows.
TEST(JetRowsApart, AReadOverTakenByTheRecordsetIsNeverHandedOver) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    const std::shared_ptr<jet::RowsApart> stale = rs.readRowsApart([] {});
    ASSERT_NE(stale, nullptr);
    db.byAnotherProgram("DELETE FROM T WHERE T_ID > 100");
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 10);
    db.byAnotherProgram("DELETE FROM T WHERE T_ID > 50");
    readOnAThreadOfItsOwn(*stale);
    rs.takeRowsApart(*stale);
    EXPECT_EQ(rs.RecordCount(), 10);

    jet::Recordset closed;
    closed.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    const std::shared_ptr<jet::RowsApart> dropped = closed.readRowsApart([] {});
    ASSERT_NE(dropped, nullptr);
    closed.Close();
    EXPECT_FALSE(closed.rowsBeingRead());
    readOnAThreadOfItsOwn(*dropped);
    EXPECT_EQ(dropped->rowsRead(), 0) << "a cancelled read stops before any row";
    closed.takeRowsApart(*dropped);
    EXPECT_EQ(closed.State(), jet::adStateClosed);
}

// Rows read ahead of an Open are taken by the Open of the same source on the
// same connection, and by no other.
TEST(JetRowsApart, AnOpenTakesTheRowsReadAheadForItsSourceAndConnection) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    const QString source = QStringLiteral("select * from T");
    const std::shared_ptr<jet::RowsApart> ahead = jet::RowsApart::prepare(source, cn);
    ASSERT_NE(ahead, nullptr);
    readOnAThreadOfItsOwn(*ahead);
    // A row the table gained since the read ahead is not among the rows:
    // the Open took them, it did not read the table itself.
    db.byAnotherProgram("INSERT INTO T (T_ID, T_CODE) VALUES (1, 'NEW')");
    jet::Recordset rs;
    Events events(rs);
    rs.Open(source, cn, *ahead);
    EXPECT_EQ(rs.RecordCount(), kRows);
    EXPECT_EQ(rs.Bookmark().toInt(), 10);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.moved, 1);

    const struct {
        const char* name;
        QString source;
        bool reopened;
    } others[] = {
        {"another source", QStringLiteral("select * from T order by T_ID desc"), false},
        {"the connection reopened since", source, true},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const std::shared_ptr<jet::RowsApart> read = jet::RowsApart::prepare(source, cn);
        readOnAThreadOfItsOwn(*read);
        if (other.reopened) {
            cn.Close();
            cn.Open();
        }
        EXPECT_FALSE(read->isOf(other.source, cn));
        jet::Recordset opened;
        opened.Open(other.source, cn, *read);
        EXPECT_EQ(opened.RecordCount(), kRows + 1) << "read by the Open itself";
    }
}

// A requery takes the rows read apart for its source and connection when
// they are still the table's, as its own run of the source gives them:
// filter, sort, first row and events. Rows of a table written since the
// read, of another source, or an edit pending have it run the source.
TEST(JetRowsApart, ARequeryTakesTheRowsReadApartWhileTheyAreTheTables) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    const QString source = QStringLiteral("select * from T");
    const auto requeried = [&](jet::Recordset& rs) {
        jet::Recordset own;
        own.Open(source, cn);
        own.setFilter(rs.Filter());
        own.setSort(rs.Sort());
        return rowsOf(own);
    };
    jet::Recordset rs;
    rs.Open(source, cn);
    rs.setFilter(QStringLiteral("T_CODE = 'C3'"));
    rs.setSort(QStringLiteral("T_SIZE desc"));
    db.byAnotherProgram("INSERT INTO T (T_ID, T_CODE, T_SIZE) VALUES (1, 'C3', 99999)");
    const std::shared_ptr<jet::RowsApart> ahead = jet::RowsApart::prepare(source, cn);
    readOnAThreadOfItsOwn(*ahead);
    Events events(rs);
    rs.Requery(*ahead);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.moved, 1);
    EXPECT_EQ(rs.Bookmark().toInt(), 1) << "on the first row of the filter and the sort";
    EXPECT_EQ(rowsOf(rs), requeried(rs));
    EXPECT_TRUE(rs.rowsMatchTable());

    rs.setSort(QString());
    const struct {
        const char* name;
        QString source;
        const char* written; // by another program after the read
        bool edit;
    } others[] = {
        {"the table written since", source, "DELETE FROM T WHERE T_ID = 1", false},
        {"another source", QStringLiteral("select * from T order by T_ID desc"), nullptr, false},
        {"an edit pending", source, nullptr, true},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const std::shared_ptr<jet::RowsApart> read = jet::RowsApart::prepare(other.source, cn);
        readOnAThreadOfItsOwn(*read);
        if (other.written)
            db.byAnotherProgram(other.written);
        if (other.edit)
            rs.Fields(QStringLiteral("T_SIZE")).setValue(88888.0);
        rs.Requery(*read);
        EXPECT_EQ(rowsOf(rs), requeried(rs)) << "the source run by the requery";
        EXPECT_EQ(rowsOf(rs).filter(QStringLiteral("|88888")).size(), other.edit ? 1 : 0)
            << "the edit stored";
    }
}

// Another connection does not see a transaction's rows before its commit:
// the connection that holds one reads its rows itself.
TEST(JetRowsApart, AConnectionInATransactionIsNotReadApart) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO T (T_ID, T_CODE) VALUES (1, 'NEW')"));
    EXPECT_EQ(jet::RowsApart::prepare(QStringLiteral("select * from T"), cn), nullptr);
    EXPECT_EQ(rs.readRowsApart([] {}), nullptr);
    EXPECT_EQ(rs.RecordCount(), kRows + 1);
    cn.RollbackTrans();
}

// A whole table is read a part at a time: a writer waits for one part at
// most, and gets in between two parts, here while the reader waits for it.
TEST(JetRowsApart, AWholeTableIsReadAPartAtATimeWithTheFileFreeBetweenTheParts) {
    TestDatabase db(table);
    jet::Connection reading(db.connectionString());
    jet::Connection writing(db.connectionString());
    jet::ConnectionCore& core = *reading.core();
    const std::shared_ptr<jet::RowStore> rows =
        jet::SourceRows::emptyStore(*core.sourcePlan(QStringLiteral("select * from T")));
    const jet::ChangeMark mark = core.changeMark(QStringLiteral("T"));
    std::mutex lock;
    std::condition_variable turn;
    bool between = false;
    bool written = false;
    long parts = 0;
    std::thread reader([&] {
        jet::SourceRows::readByRowNumber(core, QStringLiteral("T"), *rows, [&](long) {
            std::unique_lock hold(lock);
            if (parts++ == 0) {
                between = true;
                turn.notify_all();
                turn.wait_for(hold, std::chrono::minutes(2), [&] { return written; });
            }
            return true;
        });
    });
    {
        std::unique_lock hold(lock);
        turn.wait_for(hold, std::chrono::minutes(2), [&] { return between; });
    }
    // Were the file still held by the first part, this would wait for it
    // and fail as a file in use.
    EXPECT_NO_THROW(writing.Execute(QStringLiteral("UPDATE T SET T_CODE = 'W' WHERE T_ID = 10")));
    {
        const std::lock_guard hold(lock);
        written = true;
        turn.notify_all();
    }
    reader.join();
    EXPECT_GE(parts, 2);
    ASSERT_EQ(long(rows->rows.size()), kRows);
    EXPECT_EQ(rows->rows.front().values.value(1).toString(), QStringLiteral("C1"))
        << "read before the write";
    EXPECT_EQ(rows->rows.back().values.value(0).toInt(), kRows * 10) << "in the table's order";
    EXPECT_FALSE(core.unchangedSince(mark)) << "the reader can tell that the table was written";
}

// A table defined anew between two parts of its read apart (by another
// workstation: a column added, the file compacted, the table dropped and
// made again) is seen at the next part. The read ends with the rows of the
// table as it is now when it still has the recordset's fields, else with
// none and why, and the next use reads the rows itself; it never hands over
// rows of two tables, nor reads on past the table's rows.
TEST(JetRowsApart, ATableDefinedAnewBetweenTwoPartsIsReadAgainOrSaysWhy) {
    const struct {
        const char* name;
        const char* change;
        bool sameFields; // the read starts again on the table as it is now
    } cases[] = {
        {"a column added", "ALTER TABLE T ADD COLUMN T_MORE LONG", false},
        {"the file compacted", "VACUUM", true},
        {"dropped and made again, the same columns",
         "DROP TABLE T; CREATE TABLE T (T_ID LONG PRIMARY KEY, T_CODE TEXT(10), T_SIZE DOUBLE); "
         "INSERT INTO T VALUES (7, 'NEW', 1.5), (3, 'NEWER', 2.5)",
         true},
        {"dropped and made again, other columns",
         "DROP TABLE T; CREATE TABLE T (T_ID LONG PRIMARY KEY, T_SIZE DOUBLE, T_CODE TEXT(10)); "
         "INSERT INTO T VALUES (7, 1.5, 'NEW')",
         false},
    };
    // More rows than two parts hold: the part after the change is a whole
    // one. Two tries of three parts at most; a read that runs on is stopped
    // here, as the window's cancel would stop it.
    constexpr long kMoreRows = 2 * kRows;
    constexpr int kPartsAtMost = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tableOf(kMoreRows));
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
        const std::shared_ptr<jet::RowsApart> read = rs.readRowsApart([] {});
        ASSERT_NE(read, nullptr);
        int parts = 0;
        long mostRowsHeld = 0;
        jet::RowsApart::setBetweenParts([&](long rowsRead) {
            mostRowsHeld = std::max(mostRowsHeld, rowsRead);
            if (++parts == 1)
                db.byAnotherProgram(c.change);
            else if (parts > kPartsAtMost)
                read->cancel();
        });
        read->read();
        jet::RowsApart::setBetweenParts({});
        EXPECT_LE(parts, kPartsAtMost) << "the read ends by itself";
        EXPECT_LE(mostRowsHeld, kMoreRows) << "no more rows held than the table has";

        jet::Recordset now;
        now.Open(QStringLiteral("select * from T"), cn);
        if (c.sameFields) {
            rs.takeRowsApart(*read);
            EXPECT_EQ(rowsOf(rs), rowsOf(now));
        } else {
            try {
                rs.takeRowsApart(*read);
                ADD_FAILURE() << "rows handed over";
            } catch (const jet::Error& e) {
                EXPECT_EQ(e.description(), QStringLiteral("Le colonne della tabella \"T\" sono "
                                                          "cambiate mentre le righe venivano "
                                                          "lette."));
            }
            EXPECT_FALSE(rs.rowsRead());
            EXPECT_EQ(rowsOf(rs), rowsOf(now)) << "the next use reads them itself";
            EXPECT_EQ(rs.Fields().Count(), now.Fields().Count());
        }
    }
}

// A read overtaken by another workstation's change of the table's columns,
// between two of its parts or before its first, ends for now: the read
// prepared in its place describes the table as it is then, the recordset
// meanwhile unread, being read and silent, and gives the table's rows with
// its columns as they are. A read cancelled has not ended for now.
TEST(JetRowsApart, AReadOvertakenByAChangeOfColumnsIsPreparedAgainAsTheTableIsNow) {
    const struct {
        const char* name;
        const char* change;
        bool betweenParts; // else before the read's first part
    } cases[] = {
        {"a column added", "ALTER TABLE T ADD COLUMN T_MORE LONG", true},
        {"a column dropped", "ALTER TABLE T DROP COLUMN T_SIZE", true},
        {"a column renamed", "ALTER TABLE T RENAME COLUMN T_CODE TO T_NAME", true},
        {"made anew with a column of another kind",
         "CREATE TABLE T2 (T_ID LONG PRIMARY KEY, T_CODE TEXT(10), T_SIZE TEXT(20)); "
         "INSERT INTO T2 SELECT * FROM T; DROP TABLE T; ALTER TABLE T2 RENAME TO T",
         true},
        {"a column added before the first part", "ALTER TABLE T ADD COLUMN T_MORE LONG", false},
    };
    constexpr long kMoreRows = 2 * kRows;
    constexpr int kPartsAtMost = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(tableOf(kMoreRows));
        jet::Connection cn(db.connectionString());
        jet::Recordset rs;
        Events events(rs);
        int failures = 0;
        QObject::connect(&rs, &jet::Recordset::readApartFailed, [&failures] { ++failures; });
        rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
        const std::shared_ptr<jet::RowsApart> read = rs.readRowsApart([] {});
        ASSERT_NE(read, nullptr);
        int parts = 0;
        jet::RowsApart::setBetweenParts([&](long) {
            if (++parts == 1 && c.betweenParts)
                db.byAnotherProgram(c.change);
            else if (parts > kPartsAtMost)
                read->cancel();
        });
        if (!c.betweenParts)
            db.byAnotherProgram(c.change);
        read->read();
        jet::RowsApart::setBetweenParts({});
        EXPECT_EQ(read->endedForNow(), jet::RowsApart::EndedForNow::TableDefinedAnew);

        const std::shared_ptr<jet::RowsApart> again = rs.readRowsApartAgain(*read, [] {});
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, read);
        EXPECT_EQ(rs.readRowsApartAgain(*read, [] {}), nullptr) << "no longer the read";
        EXPECT_FALSE(rs.rowsRead());
        EXPECT_TRUE(rs.rowsBeingRead());
        EXPECT_EQ(events.changed + events.moved + failures, 0);
        readOnAThreadOfItsOwn(*again);
        EXPECT_EQ(again->endedForNow(), jet::RowsApart::EndedForNow::No);
        rs.takeRowsApart(*again);

        jet::Recordset now;
        now.Open(QStringLiteral("select * from T"), cn);
        ASSERT_EQ(rs.Fields().Count(), now.Fields().Count());
        for (int f = 0; f < now.Fields().Count(); ++f)
            EXPECT_EQ(rs.Fields(f).Name(), now.Fields(f).Name());
        EXPECT_EQ(rs.RecordCount(), kMoreRows);
        EXPECT_EQ(rowsWithEveryField(rs), rowsWithEveryField(now));
        EXPECT_EQ(events.changed, 1);
        EXPECT_EQ(failures, 0);
    }

    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    const std::shared_ptr<jet::RowsApart> cancelled = rs.readRowsApart([] {});
    ASSERT_NE(cancelled, nullptr);
    cancelled->cancel();
    readOnAThreadOfItsOwn(*cancelled);
    EXPECT_EQ(cancelled->endedForNow(), jet::RowsApart::EndedForNow::No);
    EXPECT_THROW(rs.takeRowsApart(*cancelled), jet::Error);
    // A table gone meanwhile is no table to read again: the read prepared in
    // its place says why, and leaves the rows unread.
    const std::shared_ptr<jet::RowsApart> gone = rs.readRowsApart([] {});
    ASSERT_NE(gone, nullptr);
    db.byAnotherProgram("ALTER TABLE T RENAME TO T_GONE");
    readOnAThreadOfItsOwn(*gone);
    int failures = 0;
    QObject::connect(&rs, &jet::Recordset::readApartFailed, [&failures] { ++failures; });
    EXPECT_THROW(rs.readRowsApartAgain(*gone, [] {}), jet::Error);
    EXPECT_FALSE(rs.rowsBeingRead());
    EXPECT_FALSE(rs.rowsRead());
    EXPECT_EQ(failures, 1);
}

// A read refused by a file another program holds past the busy wait ends
// for now: the read prepared in its place while the file is still held
// waits for it in its turn, and gives the rows once it is let go.
TEST(JetRowsApart, AReadRefusedByAHeldFileIsPreparedAgainAndGivesTheRowsOnceItIsFree) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    std::shared_ptr<jet::RowsApart> read;
    std::shared_ptr<jet::RowsApart> again;
    {
        ExclusiveHold otherProgram(db.path());
        ASSERT_TRUE(otherProgram.holds());
        read = rs.readRowsApart([] {});
        ASSERT_NE(read, nullptr);
        readOnAThreadOfItsOwn(*read);
        EXPECT_EQ(read->endedForNow(), jet::RowsApart::EndedForNow::FileHeld);
        again = rs.readRowsApartAgain(*read, [] {});
        ASSERT_NE(again, nullptr) << "prepared while the file is held";
        otherProgram.letGoOnceWaitedOffTheWindowsThread();
        readOnAThreadOfItsOwn(*again);
    }
    EXPECT_EQ(again->endedForNow(), jet::RowsApart::EndedForNow::No);
    rs.takeRowsApart(*again);
    EXPECT_TRUE(rs.rowsRead());
    EXPECT_EQ(rs.RecordCount(), kRows);
}

// Rows read apart while another thread keeps writing the whole table are of
// one state of it: parts of different states are read again.
TEST(JetRowsApart, RowsReadWhileTheTableIsWrittenAreOfOneStateOfIt) {
    TestDatabase db(table);
    jet::Connection cn(db.connectionString());
    jet::Connection writing(db.connectionString());
    std::atomic<bool> reading = true;
    std::thread writer([&] {
        try {
            while (reading)
                writing.Execute(QStringLiteral("UPDATE T SET T_SIZE = T_SIZE + 1"));
        } catch (const jet::Error&) {
            // A write that waited too long for the reader: the writes end.
        }
    });
    jet::Recordset rs;
    rs.OpenOnFirstUse(QStringLiteral("select * from T"), cn);
    const std::shared_ptr<jet::RowsApart> read = rs.readRowsApart([] {});
    ASSERT_NE(read, nullptr);
    read->read();
    reading = false;
    writer.join();
    rs.takeRowsApart(*read);
    ASSERT_EQ(rs.RecordCount(), kRows);
    std::set<double> added;
    for (long position = 0; position < kRows; ++position)
        added.insert(rs.valueAt(position, 2).toDouble() - rs.valueAt(position, 0).toDouble() / 40);
    EXPECT_EQ(added.size(), 1u) << "every row as one write left it";
}

} // namespace
