// A close of the main window that arrives while a route or geocoding command
// waits for its answer: the command carries on to its end, and the window
// closes after it, as it does during an optimisation.
#include "routesfixture.h"

#include <QCoreApplication>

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
    using RoutesFixture::companyGeolocated;
    using RoutesFixture::customerGeolocated;
    using RoutesFixture::roadDistancesFetched;
    using RoutesFixture::routeOrdered;
    using RoutesFixture::startCompanyGeolocation;
    using RoutesFixture::startCustomerGeolocation;
    using RoutesFixture::startRoadDistances;
    using RoutesFixture::startRouteOrdering;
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
    ::testing::Values(LookUpCase{"road_distances",
                                 [](CloseWhileLookingUp& t) { t.startRoadDistances(); },
                                 [](CloseWhileLookingUp& t) {
                                     return t.roadDistancesFetched();
                                 }},
                      LookUpCase{"route_ordering",
                                 [](CloseWhileLookingUp& t) { t.startRouteOrdering(); },
                                 [](CloseWhileLookingUp& t) {
                                     return t.routeOrdered();
                                 }},
                      LookUpCase{"company_geolocation",
                                 [](CloseWhileLookingUp& t) { t.startCompanyGeolocation(); },
                                 [](CloseWhileLookingUp& t) {
                                     return t.companyGeolocated();
                                 }},
                      LookUpCase{"customer_geolocation",
                                 [](CloseWhileLookingUp& t) { t.startCustomerGeolocation(); },
                                 [](CloseWhileLookingUp& t) {
                                     return t.customerGeolocated();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
