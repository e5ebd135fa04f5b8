// A statement of the window's thread that finds its database file held by
// another program: the window's loop turns while a thread of its own sleeps
// through each pause, the window is held and takes no input meanwhile,
// nothing else runs on the waiting connection, and the statement runs once
// the file is let go, or is refused once the busy time-out is spent.
#include "filefixture.h"
#include "platform/jet/error.h"
#include "support/exclusivehold.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

using HeldFileWait = FileFixture;

long palletCount(jet::Connection& connection) {
    return connection.Execute(QStringLiteral("select count(*) from MG02_BOXES"))
        ->Fields(0)
        .Value()
        .toLongLong();
}

TEST_F(HeldFileWait, TheWindowsLoopTurnsWhileTheStatementWaitsAndItRunsOnceTheFileIsLetGo) {
    const long before = palletCount(*bMain::cnLocale);
    ExclusiveHold otherWorkstation(bMain::sDbLocale);
    ASSERT_TRUE(otherWorkstation.holds());
    // Only a turn of the window's loop lets the file go: a statement that
    // slept on the window's thread would wait out the time-out and fail.
    int turns = 0;
    QTimer::singleShot(0, [&] {
        ++turns;
        otherWorkstation.letGo();
    });

    long during = -1;
    EXPECT_NO_THROW(during = palletCount(*bMain::cnLocale));

    EXPECT_EQ(during, before);
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
}

TEST_F(HeldFileWait, PastTheTimeOutTheWindowWasHeldAndTheStatementIsRefusedNamingTheFile) {
    ExclusiveHold otherWorkstation(bMain::sDbLocale);
    ASSERT_TRUE(otherWorkstation.holds());
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(20);

    try {
        palletCount(*bMain::cnLocale);
        ADD_FAILURE() << "the held file was read";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), jet::Error::FileInUse);
        EXPECT_TRUE(e.description().contains(bMain::sDbLocale)) << e.description().toStdString();
    }

    EXPECT_GT(turns, 0);
    EXPECT_EQ(host.mostFileWorkHolds, 1) << "the window is held while the wait shows";
    EXPECT_EQ(host.fileWorkHolds, 0) << "and let go once the statement has ended";
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
}

TEST_F(HeldFileWait, NoKeyAndNoStatementOnTheWaitingConnectionGetThroughMeanwhile) {
    ExclusiveHold otherWorkstation(bMain::sDbLocale);
    ASSERT_TRUE(otherWorkstation.holds());
    QLineEdit typed;
    typed.show();
    long refused = 0;
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&typed, new QKeyEvent(QEvent::KeyPress, Qt::Key_A,
                                                          Qt::NoModifier, QStringLiteral("a")));
        try {
            bMain::cnLocale->Execute(QStringLiteral("select count(*) from MG01_CONTAINERS"));
        } catch (const jet::Error& e) {
            refused = e.number();
        }
        // Posted after the key, so handled after it, while still waiting.
        QTimer::singleShot(0, [&] { otherWorkstation.letGo(); });
    });

    EXPECT_NO_THROW(palletCount(*bMain::cnLocale));
    QCoreApplication::processEvents();

    EXPECT_EQ(refused, jet::Error::FileInUse);
    EXPECT_TRUE(typed.text().isEmpty()) << typed.text().toStdString();
}

} // namespace
