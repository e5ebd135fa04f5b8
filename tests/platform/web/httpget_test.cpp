// The blocking GET against a server of the test's own: answers, error pages,
// empty and slow answers, redirects, endless answers, a refused connection,
// and the planner's input and menus while it waits.
#include "localwebserver.h"
#include "platform/web/httpget.h"
#include "platform/web/webaddresses.h"
#include "support/patience.h"
#include "support/serverinput.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(HttpGet, ReadsTheBodyOfAnyAnswerAndGivesUpAfterItsTimeOut) {
    LocalWebServer server([](const QString& target) {
        LocalWebServer::Reply r;
        if (target.startsWith(QLatin1String("/ok")))
            r.body = "[{\"lat\":\"45.46\"}] è";
        else if (target.startsWith(QLatin1String("/missing"))) {
            r.status = 404;
            r.body = "<html>Not found</html>";
        } else if (target.startsWith(QLatin1String("/empty")))
            r.body = "";
        else if (target.startsWith(QLatin1String("/slow"))) {
            // Never answered while the test runs: it times out on any machine.
            r.body = "late";
            r.delayMs = 600000;
        } else
            r.hangUp = true;
        return r;
    });
    const struct {
        const char* path;
        int status;
        const char* text;
        bool timedOut;
    } cases[] = {
        {"/ok", 200, "[{\"lat\":\"45.46\"}] è", false},
        {"/missing", 404, "<html>Not found</html>", false},
        {"/empty", 200, "", false},
        {"/slow", 0, "", true},
        {"/hangup", 0, "", false},
    };
    for (const auto& c : cases) {
        // Only the answer that never comes waits for a short time-out.
        const int timeoutMs = c.timedOut ? 500 : kPatienceMs;
        const web::HttpAnswer a =
            web::httpGet(QUrl(server.base() + QString::fromLatin1(c.path)), timeoutMs);
        EXPECT_EQ(a.status, c.status) << c.path;
        EXPECT_EQ(a.text, QString::fromUtf8(c.text)) << c.path;
        EXPECT_EQ(a.timedOut, c.timedOut) << c.path;
    }
}

TEST(HttpGet, OnlyAWholeSuccessfulAnswerSucceeds) {
    LocalWebServer server([](const QString& target) {
        LocalWebServer::Reply r;
        r.body = "1*2";
        if (target == QLatin1String("/error"))
            r.status = 500;
        else if (target == QLatin1String("/missing"))
            r.status = 404;
        else if (target == QLatin1String("/created"))
            r.status = 201;
        return r;
    });
    const struct {
        const char* path;
        int status;
        bool succeeded;
    } cases[] = {
        {"/ok", 200, true},
        {"/created", 201, true},
        {"/missing", 404, false},
        {"/error", 500, false},
    };
    for (const auto& c : cases) {
        const web::HttpAnswer a =
            web::httpGet(QUrl(server.base() + QString::fromLatin1(c.path)), kPatienceMs);
        EXPECT_EQ(a.status, c.status) << c.path;
        EXPECT_EQ(a.succeeded(), c.succeeded) << c.path;
    }
}

TEST(HttpGet, RedirectsAreFollowedOnTheSameHostOnly) {
    LocalWebServer target([](const QString&) {
        LocalWebServer::Reply r;
        r.body = "arrivato";
        return r;
    });
    LocalWebServer server([&](const QString& path) {
        LocalWebServer::Reply r;
        if (path == QLatin1String("/here"))
            r.location = "/final";
        else if (path == QLatin1String("/there"))
            r.location = target.otherHostBase().toLatin1() + "/final";
        else
            r.body = "arrivato";
        return r;
    });
    const struct {
        const char* path;
        const char* text;
        bool succeeded;
        bool refused;
    } cases[] = {
        {"/here", "arrivato", true, false},
        {"/there", "", false, true},
    };
    for (const auto& c : cases) {
        const web::HttpAnswer a =
            web::httpGet(QUrl(server.base() + QString::fromLatin1(c.path)), kPatienceMs);
        EXPECT_EQ(a.text, QString::fromLatin1(c.text)) << c.path;
        EXPECT_EQ(a.succeeded(), c.succeeded) << c.path;
        EXPECT_EQ(a.redirectRefused, c.refused) << c.path;
        EXPECT_FALSE(a.timedOut) << c.path;
    }
    EXPECT_TRUE(target.targets.isEmpty()) << "the other host is never asked";
}

TEST(HttpGet, AnAnswerPastTheLimitIsAbortedThere) {
    LocalWebServer server([](const QString&) {
        LocalWebServer::Reply r;
        r.endless = true;
        return r;
    });
    constexpr qint64 limit = 256 * 1024;
    // The time-out only ends the test should the limit fail; it is not
    // what the test measures.
    const web::HttpAnswer a =
        web::httpGet(QUrl(server.base() + QStringLiteral("/x")), kPatienceMs, limit);
    EXPECT_TRUE(a.tooLarge);
    EXPECT_FALSE(a.timedOut);
    EXPECT_FALSE(a.succeeded());
    EXPECT_TRUE(a.text.isEmpty());
    EXPECT_GT(a.bodyBytes, limit);
    EXPECT_LE(a.bodyBytes, limit + 1) << "no more than the limit is held";
}

TEST(HttpGet, AnAnswerAnnouncedPastTheLimitIsNotRead) {
    LocalWebServer server([](const QString&) {
        LocalWebServer::Reply r;
        r.body = QByteArray(5000, 'x');
        return r;
    });
    const web::HttpAnswer a =
        web::httpGet(QUrl(server.base() + QStringLiteral("/x")), kPatienceMs, 4999);
    EXPECT_TRUE(a.tooLarge);
    EXPECT_FALSE(a.succeeded());
    EXPECT_TRUE(a.text.isEmpty());
    const web::HttpAnswer fits =
        web::httpGet(QUrl(server.base() + QStringLiteral("/x")), kPatienceMs, 5000);
    EXPECT_TRUE(fits.succeeded());
    EXPECT_EQ(fits.text.size(), 5000);
}

TEST(HttpGet, RefusedConnectionGivesNoTextAndAnError) {
    const web::HttpAnswer a =
        web::httpGet(QUrl(closedPortBase() + QStringLiteral("/x")), kPatienceMs);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(a.text.isEmpty());
    EXPECT_FALSE(a.error.isEmpty());
    EXPECT_FALSE(a.timedOut);
}

// A click that reaches the window while a request waits is carried out
// then, not kept until the answer has come.
TEST(HttpGet, TheWindowTakesInputWhileItWaits) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Premi"), &window);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    ServerInput input(&window);
    bool waiting = false;
    QList<bool> clicksWhileWaiting;
    QObject::connect(button, &QPushButton::clicked, [&] { clicksWhileWaiting.append(waiting); });
    bool clicked = false;
    LocalWebServer server([&](const QString&) {
        LocalWebServer::Reply reply;
        reply.body = "1*2";
        // Held until the window has read the click from the X server.
        reply.holdUntil = [&] {
            if (!clicked) {
                clicked = true;
                input.click(button);
                input.mark();
            }
            return input.markRead();
        };
        return reply;
    });

    waiting = true;
    const web::HttpAnswer a = web::httpGet(QUrl(server.base() + QStringLiteral("/x")), kPatienceMs);
    waiting = false;
    input.mark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.markRead(); }, kPatienceMs));
    QCoreApplication::processEvents();

    EXPECT_TRUE(a.succeeded());
    EXPECT_EQ(clicksWhileWaiting, QList<bool>{true});
}

// A menu or a box the planner opens while a request waits runs a loop of its
// own, and the request returns only once that is closed. An answer that came
// while it was open is the answer, however long after the time-out it is
// closed: the time-out counts only the wait for the answer.
TEST(HttpGet, AnAnswerThatCameIsKeptWhileAMenuHoldsTheWaitPastTheTimeOut) {
    for (int timeoutMs = 1500;; timeoutMs *= 2) {
        ASSERT_LE(timeoutMs, kPatienceMs) << "the machine never let the answer come in time";
        const int inTime = timeoutMs / 4;
        QElapsedTimer began;
        QElapsedTimer open;
        qint64 letGoAfter = -1;
        LocalWebServer server([&](const QString&) {
            LocalWebServer::Reply reply;
            reply.body = "1*2";
            // Sent while the menu is open, so the answer comes inside its loop.
            reply.holdUntil = [&] {
                if (letGoAfter < 0 && open.isValid())
                    letGoAfter = began.elapsed();
                return open.isValid();
            };
            return reply;
        });
        bool closedPastTheTimeOut = false;
        qint64 longestStill = 0;
        // The menu's loop, as QMenu::exec runs it, from the request's first
        // turn.
        QTimer::singleShot(0, [&] {
            QEventLoop menu;
            QTimer planner;
            qint64 lastTurn = began.elapsed();
            // Closed once the time-out has passed since the request began,
            // with room for a timer that fires late.
            QObject::connect(&planner, &QTimer::timeout, &menu, [&] {
                longestStill = std::max(longestStill, began.elapsed() - lastTurn);
                lastTurn = began.elapsed();
                if (began.elapsed() > timeoutMs + inTime) {
                    closedPastTheTimeOut = true;
                    menu.quit();
                }
            });
            planner.start(10);
            open.start();
            menu.exec();
        });

        began.start();
        const web::HttpAnswer a =
            web::httpGet(QUrl(server.base() + QStringLiteral("/x")), timeoutMs);

        ASSERT_TRUE(closedPastTheTimeOut) << "the menu was open while the request waited";
        // The answer left the server and the loop never stood still, each
        // well inside the time-out: the answer was in before the time-out
        // could end the wait. A machine too busy for that tells nothing.
        if (letGoAfter < 0 || letGoAfter > inTime || longestStill > inTime)
            continue;
        EXPECT_FALSE(a.timedOut);
        EXPECT_TRUE(a.succeeded());
        EXPECT_EQ(a.text, QStringLiteral("1*2"));
        break;
    }
}

TEST(WebAddresses, AreSettingsWithDefaults) {
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    web::setGeocodingBase(QStringLiteral("http://127.0.0.1:9/"));
    web::setRouteBase(QStringLiteral("http://127.0.0.1:10"));
    web::setRequestTimeoutMs(1234);
    web::setEmptyAnswerPauseSeconds(0);
    EXPECT_EQ(web::geocodingBase(), QStringLiteral("http://127.0.0.1:9"))
        << "a trailing slash is dropped, so paths join cleanly";
    EXPECT_EQ(web::routeBase(), QStringLiteral("http://127.0.0.1:10"));
    EXPECT_EQ(web::requestTimeoutMs(), 1234);
    EXPECT_EQ(web::emptyAnswerPauseSeconds(), 0);
    web::setRequestTimeoutMs(-5);
    EXPECT_EQ(web::requestTimeoutMs(), 15000) << "a time-out that makes no sense falls back";
}

} // namespace
