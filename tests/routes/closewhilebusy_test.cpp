// A close of the main window that arrives while a route or geocoding command
// waits for its answer: the command carries on to its end, and the window
// closes after it, as it does during an optimisation.
#include "routesfixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

class CloseWhileLookingUp;
struct LookUpCase {
    const char* name;
    // Lays out what the command needs and starts it.
    std::function<void(CloseWhileLookingUp& test)> run;
    // Whether the command did its work to the end.
    std::function<bool(CloseWhileLookingUp& test)> done;
};

void PrintTo(const LookUpCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseWhileLookingUp : public RoutesFixture, public ::testing::WithParamInterface<LookUpCase> {
public:
    fMain& w() { return *window; }
    using RoutesFixture::addDestination;
    using RoutesFixture::addPallet;
    using RoutesFixture::legs;
    using RoutesFixture::replies;
    using RoutesFixture::routePane;
    using RoutesFixture::select;
    using RoutesFixture::setCompany;
    using RoutesFixture::stopNumbers;

    double stored(const char* sql) {
        auto rs = bMain::cnDati->Execute(QString::fromLatin1(sql));
        return rs->Fields(0).Value().toDouble();
    }
};

TEST_P(CloseWhileLookingUp, TheCommandEndsAndThenTheWindowCloses) {
    const LookUpCase& c = GetParam();
    bool closeSent = false;
    QString hint;
    // The close box, pressed as the command first lets the message loop run.
    QMetaObject::invokeMethod(
        window,
        [&] {
            closeSent = true;
            window->close();
            hint = window->stBar->pane(0)->text();
        },
        Qt::QueuedConnection);

    c.run(*this);

    ASSERT_TRUE(closeSent);
    EXPECT_FALSE(window->Terminated()) << "the close waits for the command";
    EXPECT_EQ(hint,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    EXPECT_TRUE(c.done(*this));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();

    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Terminated()) << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CloseWhileLookingUp,
    ::testing::Values(
        LookUpCase{"road_distances",
                   [](CloseWhileLookingUp& t) {
                       bMain::cnTemp->Execute(QStringLiteral(
                           "insert into MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, "
                           "MG08_KM_AIR, MG08_TEMPO) values (1, 'A', 'B', 0, 10, 0)"));
                       t.replies[QStringLiteral("/maps/get-routes.php?PC=")] = {200, "15*60"};
                       t.w().totCountTimer = 8;
                       t.w().nCountTimer = 7;
                       t.w().TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
                       t.w().TimerFunction->start();
                       t.w().TimerFunction_Timer();
                   },
                   [](CloseWhileLookingUp& t) {
                       return t.legs().value(0).road == 15 &&
                              t.routePane()->text() == QStringLiteral("Percorso recuperato");
                   }},
        LookUpCase{
            "route_ordering",
            [](CloseWhileLookingUp& t) {
                t.setCompany(45.0, 9.0, QStringLiteral("Sede"));
                t.addDestination(QStringLiteral("FAR"), 45.0, 9.3);
                t.addDestination(QStringLiteral("NEAR"), 45.0, 9.1);
                t.select({t.addPallet(QStringLiteral("FAR")), t.addPallet(QStringLiteral("NEAR"))});
                t.w().navMagazzino->OrdinaDestinazioni();
            },
            [](CloseWhileLookingUp& t) {
                const auto numbers = t.stopNumbers();
                return numbers.size() == 2 && numbers.begin()->second == 2 &&
                       numbers.rbegin()->second == 1;
            }},
        LookUpCase{"company_geolocation",
                   [](CloseWhileLookingUp& t) {
                       t.replies[QStringLiteral("/search?format=json&q=Italia")] = {
                           200, R"([{"lat":"45.5","lon":"9.25"}])"};
                       t.w().txtDestCountry->setText(QStringLiteral("Italia"));
                       t.w().txtDestCity->setText(QStringLiteral("Milano"));
                       t.w().cmdDestSalva->click();
                   },
                   [](CloseWhileLookingUp& t) {
                       return t.stored("select AN05_LNG from AN05_AZIENDE") == 9.25;
                   }},
        LookUpCase{"customer_geolocation",
                   [](CloseWhileLookingUp& t) {
                       bMain::cnDati->Execute(
                           QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, "
                                          "AN04_COUNTRY_AN00) values ('C1', 'Bologna', 'Italia')"));
                       t.w().InizialieRecordset();
                       t.replies[QStringLiteral("/search?format=json&q=Italia")] = {
                           200, R"([{"lat":"44.5","lon":"11.25"}])"};
                       t.w().gridClienti_ButtonClick(18);
                   },
                   [](CloseWhileLookingUp& t) {
                       return t.stored("select AN04_LNG from AN04_CLIENTI") == 11.25;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
