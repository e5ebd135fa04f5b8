// cFunction.GetLocation and cFunction.GetRouteKm against a local server that
// answers as the geocoding service and the route page do.
#include "dialogrecorder.h"
#include "localwebserver.h"
#include "platform/web/httpget.h"
#include "platform/web/webaddresses.h"
#include "services/cfunction.h"
#include "support/patience.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString fragment(const char* lat, const char* lng) {
    return QStringLiteral("<location>\r\n<lat>") + QString::fromLatin1(lat) +
           QStringLiteral("</lat>\r\n<lng>") + QString::fromLatin1(lng) +
           QStringLiteral("</lng>\r\n</location>\r\n");
}

class WebLookups : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings of this test process only: tests may run in parallel.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        web::setGeocodingBase(server.base());
        web::setRouteBase(server.base() + QStringLiteral("/"));
        // Far longer than a loopback answer takes on the busiest machine;
        // the test that needs a time-out sets a short one of its own.
        web::setRequestTimeoutMs(kPatienceMs);
        web::setEmptyAnswerPauseSeconds(1);
    }

    QTemporaryDir settingsDir;
    // Bodies by the search text the server received (after "q=").
    QHash<QString, LocalWebServer::Reply> replies;
    LocalWebServer server{[this](const QString& target) {
        const QString q = target.mid(target.indexOf(QLatin1String("q=")) + 2);
        if (target.startsWith(QLatin1String("/maps/get-routes.php?PC=")))
            return replies.value(target.mid(24));
        return replies.value(q);
    }};
    cFunction f;
};

LocalWebServer::Reply body(const QByteArray& b, int status = 200, int delay = 0) {
    LocalWebServer::Reply r;
    r.body = b;
    r.status = status;
    r.delayMs = delay;
    return r;
}

TEST_F(WebLookups, FragmentFromTheFirstCoordinatesOfTheAnswer) {
    replies[QStringLiteral("milano")] =
        body(R"([{"place_id":1,"lat":"45.4642035","lon":"9.1899820"},{"lat":"1","lon":"2"}])");
    replies[QStringLiteral("sydney")] = body(R"([{"lat":"-33.8688197","lon":"151.2092955"}])");
    replies[QStringLiteral("nessuno")] = body("[]");
    replies[QStringLiteral("tronco")] = body(R"([{"lat":)");
    replies[QStringLiteral("aperto")] = body(R"([{"lon":"9.19","lat":"45.1)");
    replies[QStringLiteral("errore")] = body("<html>Internal error</html>", 500);
    const struct {
        const char* q;
        QString expected;
        bool found;
    } cases[] = {
        {"milano", fragment("45.4642035", "9.1899820"), true},
        {"sydney", fragment("-33.8688197", "151.2092955"), true},
        {"nessuno", fragment("0", "0"), false},
        {"tronco", fragment("", "0"), false},
        {"aperto", fragment("45.1", "9.19"), true},
        {"errore", fragment("0", "0"), false},
    };
    // A pause far longer than any loopback answer: an answer with text must
    // not wait for it, however busy the machine is.
    constexpr int pauseSeconds = 60;
    web::setEmptyAnswerPauseSeconds(pauseSeconds);
    for (const auto& c : cases) {
        bool found = !c.found;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(f.GetLocation(QString::fromLatin1(c.q), &found), c.expected) << c.q;
        EXPECT_EQ(found, c.found) << c.q;
        EXPECT_LT(clock.elapsed(), pauseSeconds * 1000)
            << c.q << ": an answer with text does not pause";
    }
}

TEST_F(WebLookups, OnlyASuccessfulAnswerWithAPlaceOnEarthIsFound) {
    const QByteArray milano = R"([{"lat":"45.4642035","lon":"9.1899820"}])";
    replies[QStringLiteral("errore")] = body(milano, 500);
    replies[QStringLiteral("assente")] = body(milano, 404);
    replies[QStringLiteral("lat")] = body(R"([{"lat":"999.5","lon":"9.19"}])");
    replies[QStringLiteral("lon")] = body(R"([{"lat":"45.46","lon":"-720.25"}])");
    replies[QStringLiteral("nord")] = body(R"([{"lat":"90.0000001","lon":"0"}])");
    replies[QStringLiteral("testo")] = body(R"([{"lat":"abc","lon":"9.19"}])");
    replies[QStringLiteral("nan")] = body(R"([{"lat":"nan","lon":"9.19"}])");
    replies[QStringLiteral("bordi")] = body(R"([{"lat":"-90","lon":"180"}])");
    replies[QStringLiteral("qui")] = body(milano);
    replies[QStringLiteral("enorme")] = body(milano + QByteArray(web::kMaxAnswerBytes, ' '));
    LocalWebServer::Reply elsewhere;
    elsewhere.location = server.otherHostBase().toLatin1() + "/search?format=json&q=qui";
    replies[QStringLiteral("altrove")] = elsewhere;
    LocalWebServer::Reply sameHost;
    sameHost.location = "/search?format=json&q=qui";
    replies[QStringLiteral("rinvio")] = sameHost;
    const struct {
        const char* q;
        QString expected;
        bool found;
    } cases[] = {
        {"errore", fragment("0", "0"), false},
        {"assente", fragment("0", "0"), false},
        {"lat", fragment("999.5", "9.19"), false},
        {"lon", fragment("45.46", "-720.25"), false},
        {"nord", fragment("90.0000001", "0"), false},
        {"testo", fragment("abc", "9.19"), false},
        {"nan", fragment("nan", "9.19"), false},
        {"bordi", fragment("-90", "180"), true},
        {"altrove", fragment("0", "0"), false},
        {"rinvio", fragment("45.4642035", "9.1899820"), true},
        {"enorme", fragment("0", "0"), false},
    };
    web::setEmptyAnswerPauseSeconds(0);
    for (const auto& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(f.GetLocation(QString::fromLatin1(c.q), &found), c.expected) << c.q;
        EXPECT_EQ(found, c.found) << c.q;
    }
}

TEST_F(WebLookups, SearchTextIsEncodedWholeOnTheWire) {
    replies[QStringLiteral("x")] = body("[]");
    f.GetLocation(QStringLiteral("Italia, Milano, Via dell'Orto 3 & C. #2 +bis è"));
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_EQ(server.targets.first(),
              QStringLiteral("/search?format=json&q=Italia%2C%20Milano%2C%20Via%20dell%27Orto%"
                             "203%20%26%20C.%20%232%20%2Bbis%20%C3%A8"));
}

TEST_F(WebLookups, NoAnswerGivesZerosAfterAPauseWithEventsGoingOn) {
    // The slow answer never comes while the test runs, so it times out on
    // any machine.
    web::setRequestTimeoutMs(400);
    replies[QStringLiteral("lento")] = body(R"([{"lat":"1","lon":"2"}])", 200, 600000);
    replies[QStringLiteral("vuoto")] = body("");
    for (const char* q : {"lento", "vuoto"}) {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(100);
        QElapsedTimer clock;
        clock.start();
        bool found = true;
        EXPECT_EQ(f.GetLocation(QString::fromLatin1(q), &found), fragment("0", "0")) << q;
        EXPECT_FALSE(found) << q;
        EXPECT_GE(clock.elapsed(), 1000) << q << ": the pause follows an empty answer";
        EXPECT_GT(ticks, 0) << q << ": window events go on meanwhile";
    }
}

TEST_F(WebLookups, RoadDistanceOfTheSessionKey) {
    replies[QStringLiteral("pc01_0503202614070925")] = body("123.4*5678");
    f.PC_KEY_SESSION = QStringLiteral("pc01_0503202614070925");
    EXPECT_EQ(f.GetRouteKm(), QStringLiteral("123.4*5678"));
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_EQ(server.targets.first(),
              QStringLiteral("/maps/get-routes.php?PC=pc01_0503202614070925"));

    f.PC_KEY_SESSION = QStringLiteral("sconosciuta");
    EXPECT_EQ(f.GetRouteKm(), QString()) << "an empty answer stays empty";

    replies[QStringLiteral("guasto")] = body("12*34 Internal error", 500);
    f.PC_KEY_SESSION = QStringLiteral("guasto");
    EXPECT_EQ(f.GetRouteKm(), QString()) << "an error page is no answer";
}

TEST_F(WebLookups, UnreachableServiceIsNotAnError) {
    DialogRecorder dialogs;
    web::setGeocodingBase(closedPortBase());
    web::setRouteBase(closedPortBase());
    bool found = true;
    EXPECT_EQ(f.GetLocation(QStringLiteral("Roma"), &found), fragment("0", "0"));
    EXPECT_FALSE(found);
    EXPECT_EQ(f.GetRouteKm(), QString());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
