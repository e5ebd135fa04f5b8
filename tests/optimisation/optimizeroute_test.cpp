// cOptimize::OptimizeRoute as its callers see it: the route table, the
// progress and finish events delivered inside the call, the yields, and the
// standard error report with an empty result on unusable input.
#include "fakeclock.h"

#include "optimisation/coptimize.h"
#include "platform/dialogs/taskdialog.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Records what the RouteProgress and RouteFinish handlers received during one OptimizeRoute call.
// The -1 defaults mean a finish that never fired is seen as -1, not as a plausible zero.
struct Events {
    std::vector<double> progress;
    int finishes = 0;
    double total = -1;
    double seconds = -1;
    qint16 stops = -1;
    qint16 routeModeSeen = -1;
};

struct RouteRun {
    RouteTable route;
    Events events;
    int yields = 0;
    QStringList reports; // contents of standard error reports shown
};

// The cOptimize is built with the fake clock only: no engine and no path or tag providers. The
// handlers and the dialog answerer capture `run` by reference, and the events arrive inside the
// call, so `run` is complete when OptimizeRoute returns. `wall` supplies the clock's wall
// readings; the default is a single 0.
RouteRun optimize(const RouteTable& p, qint16 stops, std::deque<qint64> wall = {0}) {
    FakeClock clock;
    clock.wall = std::move(wall);
    cOptimize optim(cOptimize::Services{nullptr, &clock, {}, {}});
    // The route mode is set to 3 here so the finish handler can report the mode it sees while the
    // event is being delivered.
    optim.TipoRoute = 3;
    RouteRun run;
    QObject::connect(&optim, &cOptimize::RouteProgress,
                     [&](double xProg) { run.events.progress.push_back(xProg); });
    QObject::connect(&optim, &cOptimize::RouteFinish, [&](double total, double seconds, qint16 n) {
        ++run.events.finishes;
        run.events.total = total;
        run.events.seconds = seconds;
        run.events.stops = n;
        run.events.routeModeSeen = optim.TipoRoute;
    });
    // Every report dialog raised during the call is answered with OK, so it never blocks. Its text
    // is kept so the failure tests can match the routine name and the description.
    ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& message) {
        run.reports << message.content;
        return int(TaskDialog::OkButton);
    });
    run.route = optim.OptimizeRoute(p, stops);
    run.yields = clock.yields;
    return run;
}

// Points on one latitude, codes "P0", "P1", ...
RouteTable alongEquator(const std::vector<double>& longitudes) {
    // Each row is [longitude, latitude 0.0, code], so the route table's code is column 2.
    RouteTable p;
    for (size_t i = 0; i < longitudes.size(); ++i)
        p.append(QVariantList{longitudes[i], 0.0, QStringLiteral("P%1").arg(i)});
    return p;
}

// Order checks compare only the codes in column 2, in route order.
QStringList codes(const RouteTable& route) {
    QStringList result;
    for (const QVariantList& row : route)
        result << row[2].toString();
    return result;
}

struct RouteCase {
    const char* name;
    std::vector<double> longitudes;
    QStringList order;
    double total;
    std::vector<double> progress; // empty: not checked
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class OptimizeRouteCases : public ::testing::TestWithParam<RouteCase> {};

TEST_P(OptimizeRouteCases, RouteTotalAndEvents) {
    const RouteCase& c = GetParam();
    // The first row is the start and is not counted as a stop; P0 stays first in every expected
    // order. A single-row table gives 0 stops.
    const auto n = qint16(c.longitudes.size() - 1);
    const RouteRun run = optimize(alongEquator(c.longitudes), n);
    EXPECT_EQ(codes(run.route), c.order);
    EXPECT_EQ(run.events.finishes, 1);
    // In these cases the total is the sum of the longitude gaps between successive rows, with no
    // return to the start. For example, east_then_west is P0→P1→P2 = 1 + 2 = 3.
    EXPECT_EQ(run.events.total, c.total);
    EXPECT_EQ(run.events.stops, n);
    // The route emits n×n progress events: 0 for no_stop, 1 for one_stop, 4 for east_then_west and
    // 9 for three_progress_rows. In every listed case the first value is 100/n truncated: 100, 50,
    // 33.
    EXPECT_EQ(run.events.progress.size(), size_t(n * n));
    if (!c.progress.empty()) {
        EXPECT_EQ(run.events.progress, c.progress);
    }
    EXPECT_TRUE(run.reports.isEmpty());
}

// In equal_totals_first_in_order, P0,P4,P2,P1,P3 also totals 1+1+3+3 = 8. The expected route is
// the P2-first one, which totals 2+1+2+3 = 8. With all points in one place, every total is 0 and
// the expected order is P4 down to P1.
INSTANTIATE_TEST_SUITE_P(
    Routes, OptimizeRouteCases,
    ::testing::Values(
        RouteCase{"no_stop", {5}, {"P0"}, 0, {}},
        RouteCase{"one_stop", {0, 2.5}, {"P0", "P1"}, 2.5, {100}},
        RouteCase{"east_then_west", {0, 1, -1}, {"P0", "P1", "P2"}, 3, {50, 51, 99, 100}},
        RouteCase{"three_stops", {0, 3, 1, 2}, {"P0", "P2", "P3", "P1"}, 3, {}},
        RouteCase{"equal_totals_first_in_order",
                  {0, -1, 2, -4, 1},
                  {"P0", "P2", "P4", "P1", "P3"},
                  8,
                  {}},
        RouteCase{"all_at_one_place", {7, 7, 7, 7, 7}, {"P0", "P4", "P3", "P2", "P1"}, 0, {}},
        RouteCase{"three_progress_rows",
                  {0, 1, 2, 3},
                  {"P0", "P1", "P2", "P3"},
                  3,
                  {33, 34, 35, 65, 66, 67, 98, 99, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// The longitudes 0, 1.5, 3, 4.5 and 6 are already in route order, so each returned row must equal
// its input row. This covers a null code, an int, text, a date and a double, and checks that each
// code keeps its type.
TEST(OptimizeRoute, CodesOfAnyKindComeBackUnchanged) {
    const QVariantList codesIn{QVariant(), 42, QStringLiteral("Cliente 'A'"), QDate(2026, 12, 13),
                               2.75};
    RouteTable p;
    for (int i = 0; i < codesIn.size(); ++i)
        p.append(QVariantList{QVariant(i * 1.5), QVariant(qint64(0)), codesIn[i]});
    const RouteRun run = optimize(p, 4);
    ASSERT_EQ(run.route.size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(run.route[k], p[k]); // already in order along the line
        EXPECT_EQ(run.route[k][2].typeId(), codesIn[k].typeId());
    }
}

TEST(OptimizeRoute, FinishCarriesWholeSecondsAcrossMidnightAndTheRouteMode) {
    // The two wall readings are 2 apart, and the finish event reports exactly 2.0 seconds.
    const RouteRun run = optimize(alongEquator({0, 1, 2}), 2, {1797119999, 1797120001});
    EXPECT_EQ(run.events.seconds, 2.0);
    EXPECT_EQ(run.events.routeModeSeen, 3);
}

TEST(OptimizeRoute, YieldsAfterEveryProgressAndInsideLongSearches) {
    // Five stops give 25 progress events and exactly 25 yields, one per event. With six stops the
    // yields exceed the 36 progress events, so the longer search yields on its own as well.
    const RouteRun small = optimize(alongEquator({0, 4, 1, 3, 2, 5}), 5);
    EXPECT_EQ(small.yields, 25);
    const RouteRun six = optimize(alongEquator({0, 4, 1, 3, 2, 5, 6}), 6);
    EXPECT_GT(six.yields, 36);
}

TEST(OptimizeRoute, FourteenStopsGiveAnOrderOfEveryStop) {
    RouteTable p;
    for (int i = 0; i <= 14; ++i)
        p.append(QVariantList{9.0 + (i * 37 % 15) * 0.1, 45.0 + (i * 11 % 15) * 0.07, i});
    const RouteRun run = optimize(p, 14);
    ASSERT_EQ(run.route.size(), 15);
    std::vector<bool> seen(15, false);
    for (const QVariantList& row : run.route)
        seen[row[2].toInt()] = true;
    // The route must be a permutation of all 15 rows, with row 0 still at the start.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 15);
    EXPECT_EQ(run.route[0][2].toInt(), 0);
    // The first progress value is 100/14 truncated, which is 7.
    EXPECT_EQ(run.events.progress.front(), 7);
    EXPECT_EQ(run.events.progress.back(), 100);
}

struct FailureCase {
    const char* name;
    RouteTable p;
    qint16 stops;
    const char* description;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class OptimizeRouteFailures : public ::testing::TestWithParam<FailureCase> {};

// On unusable input the call returns an empty table and emits no events. It raises exactly one
// report, which names the routine and carries the expected description.
TEST_P(OptimizeRouteFailures, ReportEmptyResultNoEvents) {
    const FailureCase& c = GetParam();
    const RouteRun run = optimize(c.p, c.stops);
    EXPECT_TRUE(run.route.isEmpty());
    EXPECT_EQ(run.events.finishes, 0);
    EXPECT_TRUE(run.events.progress.empty());
    ASSERT_EQ(run.reports.size(), 1);
    EXPECT_TRUE(run.reports[0].contains(QStringLiteral("Routine: cOptimize.OptimizeRoute()")));
    EXPECT_TRUE(run.reports[0].contains(QString::fromUtf8(c.description)));
}

RouteTable withCoordinate(const QVariant& value) {
    RouteTable p = alongEquator({0, 1, 2});
    // Column 1 is the latitude of the third row (P2), so each case below spoils one coordinate of
    // a stop.
    p[2][1] = value;
    return p;
}

// Fifteen stops are rejected, while fourteen succeed above. A count of -1 fails, and so do two
// rows with two stops, since the start row plus two stops needs three rows. A row missing its code
// column also fails. These give the range description; null, text or infinite coordinates give the
// type description.
INSTANTIATE_TEST_SUITE_P(
    Unusable, OptimizeRouteFailures,
    ::testing::Values(
        FailureCase{"fifteen_stops", alongEquator(std::vector<double>(16, 1.0)), 15,
                    "Indice non compreso nell'intervallo"},
        FailureCase{"negative_count", alongEquator({0, 1}), -1,
                    "Indice non compreso nell'intervallo"},
        FailureCase{"fewer_rows_than_stops", alongEquator({0, 1}), 2,
                    "Indice non compreso nell'intervallo"},
        FailureCase{"row_without_code", RouteTable{{0.0, 0.0, 1}, {1.0, 1.0}}, 1,
                    "Indice non compreso nell'intervallo"},
        FailureCase{"empty_coordinate", withCoordinate(QVariant()), 2, "Tipo non corrispondente"},
        FailureCase{"text_coordinate", withCoordinate(QStringLiteral("nord")), 2,
                    "Tipo non corrispondente"},
        FailureCase{"infinite_coordinate", withCoordinate(std::numeric_limits<double>::infinity()),
                    2, "Tipo non corrispondente"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
