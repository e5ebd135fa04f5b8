// Route-page key, waits, opening addresses, time texts, colour bytes and
// colour texts, air distance, and the number texts for SQL and web.
#include "dialogrecorder.h"
#include "services/cfunction.h"
#include "services/numbertext.h"

#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QDateTime kMoment(QDate(2026, 3, 5), QTime(14, 7, 9, 250));

TEST(GetNamePC, KeyFromTheComputerNameAndTheMoment) {
    const struct {
        const char* computer;
        const char* prefix;
    } cases[] = {
        {"", "PcNoName_"},
        {"   ", "PcNoName_"},
        {"UFFICIO-Magazzino.local", "ufficiomagazzinolocal_"},
        {"pc(2)=a/b,c\\d", "pc2abcd_"},
    };
    for (const auto& c : cases) {
        const QString key = cFunction::BuildNamePC(QString::fromLatin1(c.computer), kMoment);
        EXPECT_TRUE(key.startsWith(QString::fromLatin1(c.prefix)))
            << c.computer << " -> " << key.toStdString();
        for (const QChar bad : QStringLiteral(" -/:.,\\()="))
            EXPECT_FALSE(key.contains(bad)) << key.toStdString();
        EXPECT_TRUE(key.contains(QStringLiteral("2026")) || key.contains(QStringLiteral("26")));
    }
    EXPECT_NE(cFunction::BuildNamePC(QStringLiteral("pc"), kMoment),
              cFunction::BuildNamePC(QStringLiteral("pc"), kMoment.addMSecs(10)))
        << "a new moment gives a new key";
    cFunction f;
    EXPECT_FALSE(f.GetNamePC().isEmpty());
}

TEST(Attendi, WaitsHundredthsWhileEventsRunAndHandlesThePointer) {
    cFunction f;
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    f.Attendi(5, false, false);
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_TRUE(timerRan) << "window events go on during the wait";
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor)
        << "MouseWaitStart false leaves the pointer";

    f.Attendi(1, true, false);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor)
        << "MouseWaitFinish false keeps the hourglass";
    f.Attendi(-3, false, true);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(Navigate, HandsWebAndMailAddressesToTheDesktopAndNeverReports) {
    DialogRecorder dialogs;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    cFunction f;
    f.Navigate(nullptr, QStringLiteral("https://www.example.invalid/percorso?PC=abc"));
    f.Navigate(nullptr, QStringLiteral("mailto:assistenza@example.invalid"));
    f.Navigate(nullptr, QString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls.at(0).toString(),
              QStringLiteral("https://www.example.invalid/percorso?PC=abc"));
    EXPECT_EQ(catcher.urls.at(1).scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(TrasformaInHHMMSS, GroupsOfTwoDigitsAndUnboundedHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},  {3725, "01:02:05"},   {3726, "01:02:06"},  {360000, "100:00:00"},
                 {59, "00:00:59"}, {3599.6, "00:00:00"}, {86399, "23:59:59"}, {-65, "-00:01:05"}};
    cFunction f;
    for (const auto& c : cases)
        EXPECT_EQ(f.TrasformaInHHMMSS(c.seconds), QString::fromLatin1(c.text)) << c.seconds;

    DialogRecorder dialogs;
    EXPECT_EQ(f.TrasformaInHHMMSS(3e10), QString());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().content.contains(
        QStringLiteral("Routine: cFunction.TrasformaInHHMMSS()")));
}

TEST(Colours, PartsAndTexts) {
    const struct {
        qint32 colour;
        qint16 red, green, blue;
        const char* html;
    } cases[] = {
        {16777215, 255, 255, 255, "#FFFFFF"},
        {65280, 0, 255, 0, "#00FF00"},
        {255, 255, 0, 0, "#FF0000"},
        {10526975, 255, 160, 160, "#FFA0A0"},
        {0, 0, 0, 0, "#000000"},
        {10, 10, 0, 0, "#0A0000"},
    };
    cFunction f;
    for (const auto& c : cases) {
        qint16 r = -1, g = -1, b = -1;
        f.LongToRGB(c.colour, r, g, b);
        EXPECT_EQ(r, c.red) << c.colour;
        EXPECT_EQ(g, c.green) << c.colour;
        EXPECT_EQ(b, c.blue) << c.colour;
        EXPECT_EQ(f.ColourToHTML(c.colour), QString::fromLatin1(c.html)) << c.colour;
        EXPECT_EQ(f.GetHexColors(c.colour), QString::fromLatin1(c.html)) << c.colour;
    }
    qint16 r = 1, g = 1, b = 1;
    f.LongToRGB(-1, r, g, b);
    EXPECT_LE(r, 0);
    EXPECT_LE(g, 0);
    EXPECT_LE(b, 0);
}

TEST(Colours, SystemColourIsResolvedOnlyByColourToHTML) {
    cFunction f;
    const qint32 windowText = static_cast<qint32>(0x80000008u);
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    EXPECT_EQ(f.ColourToHTML(windowText), text.name().toUpper());
    EXPECT_EQ(f.GetHexColors(windowText), QStringLiteral("#080000"));
}

TEST(GetDistanzaKm2Punti, KnownDistances) {
    const struct {
        double lat1, lng1, lat2, lng2, km, tolerance;
    } cases[] = {
        {45, 12, 46, 12, 111.18957696, 1e-4},
        {0, 12, 0, 13, 111.18957696, 1e-4},
        {43.7696, 11.2558, 45.4642, 9.19, 249.452, 1e-3},
        {0, 0, 0, 180, 20014.1238528, 1e-6},
        {45.4642, 9.19, 45.4642, 9.19, 0, 0},
        {41.9027835, 12.4963655, 41.9027835, 12.4963655, 0, 0},
    };
    DialogRecorder dialogs;
    cFunction f;
    for (const auto& c : cases) {
        EXPECT_NEAR(f.GetDistanzaKm2Punti(c.lat1, c.lng1, c.lat2, c.lng2), c.km, c.tolerance)
            << c.lat1 << "," << c.lng1 << " " << c.lat2 << "," << c.lng2;
        EXPECT_NEAR(f.GetDistanzaKm2Punti(c.lat2, c.lng2, c.lat1, c.lng1), c.km, c.tolerance);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "equal points are 0 km, not an error";
}

TEST(NumberText, SqlNumbersUseAPointAndNoGrouping) {
    const struct {
        double value;
        const char* text;
    } sql[] = {{45.4642035, "45.4642035"},
               {-3.70379, "-3.70379"},
               {54.4, "54.4"},
               {12, "12"},
               {0, "0"},
               {-0.0, "0"},
               {1234.56, "1234.56"},
               {0.1 + 0.2, "0.3"},
               {1e6, "1000000"}};
    for (const auto& c : sql)
        EXPECT_EQ(NumberText::sql(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace

#include "systemservices_test.moc"
