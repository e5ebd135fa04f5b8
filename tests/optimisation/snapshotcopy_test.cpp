// What the warehouse snapshot's copy stands on: the pallet table's file
// attached to the work database for one transaction, and the work that
// passes over the whole warehouse done on a thread of its own while the
// window's message loop turns.
#include "fakeclock.h"

#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/attachedfile.h"
#include "services/offwindowthread.h"
#include "support/datafolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

QString connectionText(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

long countOf(jet::Connection& connection, const QString& sql) {
    return connection.Execute(sql)->Fields(0).Value().toLongLong();
}

class SnapshotCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        pallets.Open(connectionText(palletFile()));
        work.Open(connectionText(folder.file(QStringLiteral("BrimloDataTemp.mdb"))));
        pallets.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('A'), ('B')"));
    }
    QString palletFile() const { return folder.file(QStringLiteral("BrimloData.mdb")); }
    // Copies the pallets through the attached file, as the snapshot does.
    void copyThrough(const QString& schema) {
        work.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE) SELECT MG02_ID, "
                                    "MG02_CODE FROM ") +
                     schema + QStringLiteral(".MG02_BOXES"));
    }

    TempDataFolder folder;
    jet::Connection pallets;
    jet::Connection work;
};

// The file reads through the name while attached, within a transaction of
// the connection it is attached to, which only reads it: until then another
// workstation writes the pallet table as ever. The name is free again once
// the attachment has gone: the next run attaches it anew.
TEST_F(SnapshotCopy, AnAttachedFileIsReadInOneTransactionAndGivenBack) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        work.Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        {
            work.BeginTrans();
            const AttachedFile attached(work, palletFile(), QStringLiteral("source"));
            jet::Connection otherWorkstation(connectionText(palletFile()));
            otherWorkstation.Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_NAME = 'seen' "
                                                    "WHERE MG02_CODE = 'A'"));
            copyThrough(QStringLiteral("source"));
            work.CommitTrans();
        }
        EXPECT_EQ(countOf(work, QStringLiteral("SELECT count(*) FROM MG02_BOXES")), 2);
        EXPECT_THROW(copyThrough(QStringLiteral("source")), jet::Error) << "still attached";
    }
}

// An attachment that cannot be made is refused before anything is read or
// made: no empty database where the pallet file was expected.
TEST_F(SnapshotCopy, AnAttachmentThatCannotBeMadeIsRefused) {
    const QString missing = folder.file(QStringLiteral("Missing.mdb"));
    const QString text = folder.file(QStringLiteral("Notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    struct Case {
        const char* name;
        QString path;
    };
    for (const Case& c :
         {Case{"a file that is not there", missing}, Case{"a file that is no database", text}}) {
        SCOPED_TRACE(c.name);

        EXPECT_ANY_THROW({ const AttachedFile attached(work, c.path, QStringLiteral("source")); });

        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_THROW(copyThrough(QStringLiteral("source")), jet::Error) << "nothing attached";
    }
}

// An attachment that goes while the transaction that read through it is
// still open cannot give the file back; the next attachment under the name
// takes its place all the same.
TEST_F(SnapshotCopy, ANameLeftAttachedIsTakenByTheNextAttachment) {
    work.BeginTrans();
    {
        const AttachedFile attached(work, palletFile(), QStringLiteral("source"));
        copyThrough(QStringLiteral("source"));
    }
    work.CommitTrans();
    work.Execute(QStringLiteral("DELETE FROM MG02_BOXES"));

    const AttachedFile again(work, palletFile(), QStringLiteral("source"));
    copyThrough(QStringLiteral("source"));
    EXPECT_EQ(countOf(work, QStringLiteral("SELECT count(*) FROM MG02_BOXES")), 2);
}

// A clock that counts the turns the wait gives the message loop.
class TurnCount : public FakeClock {
public:
    std::atomic<int> turns = 0;
    void idle() override { ++turns; }
};

// The work runs on a thread of its own while the window's loop keeps
// turning: here it waits for the loop's first turn, which it would never
// see if the loop waited for it.
TEST(OffWindowThread, TheLoopTurnsWhileTheWorkRunsElsewhere) {
    TurnCount clock;
    std::thread::id workThread;
    bool sawATurn = false;
    OffWindowThread::run(
        [&] {
            workThread = std::this_thread::get_id();
            // A guard against a wait that never ends, not a measure.
            for (int i = 0; i < 30000 && clock.turns == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawATurn = clock.turns > 0;
        },
        [&clock] { clock.idle(); });

    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(sawATurn);
}

// What the work throws reaches the caller as it was thrown.
TEST(OffWindowThread, AFailureOfTheWorkReachesTheCaller) {
    TurnCount clock;
    try {
        OffWindowThread::run([] { throw std::overflow_error("disk full"); },
                             [&clock] { clock.idle(); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::overflow_error& failure) {
        EXPECT_STREQ(failure.what(), "disk full");
    }
}

// Work started without the window's thread waiting for it: the window goes
// on, and hears of the end, with what the work threw, from its loop.
TEST(OffWindowThread, StartedWorkEndsThroughTheLoopWithWhatItThrew) {
    std::atomic<bool> go = false;
    std::thread::id workThread;
    int ends = 0;
    std::exception_ptr heard;
    OffWindowThread::Started started(
        [&] {
            workThread = std::this_thread::get_id();
            // A guard against a wait that never ends, not a measure.
            for (int i = 0; i < 30000 && !go; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw std::overflow_error("disk full");
        },
        [&](std::exception_ptr failure) {
            ++ends;
            heard = failure;
        });
    EXPECT_FALSE(started.hasEnded()) << "the starting thread goes on at once";
    go = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 30000));
    EXPECT_TRUE(started.hasEnded());
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(heard);
    try {
        std::rethrow_exception(heard);
    } catch (const std::overflow_error& failure) {
        EXPECT_STREQ(failure.what(), "disk full");
    }
}

// A wait ends with the work, without the loop; a handle that goes waits for
// its work, whose end is then heard of by nobody.
TEST(OffWindowThread, AWaitOrAHandleGoneWaitsForTheStartedWork) {
    int ends = 0;
    std::atomic<bool> done = false;
    {
        OffWindowThread::Started started(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                done = true;
            },
            [&](std::exception_ptr) { ++ends; });
        started.wait();
        EXPECT_TRUE(done);
        EXPECT_TRUE(started.hasEnded());
        EXPECT_FALSE(started.failure());
    }
    done = false;
    {
        OffWindowThread::Started gone(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                done = true;
            },
            [&](std::exception_ptr) { ++ends; });
    }
    EXPECT_TRUE(done) << "the handle waited for its work";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
}

} // namespace
