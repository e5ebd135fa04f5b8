// The pruned route search against the plain exhaustive walk: the same order,
// the same total to the last bit and the same progress steps, on point sets
// chosen to stress the pruning (near-ties, exact ties, coincident points,
// legs too short to measure).
#include "exhaustiveroute.h"

#include "optimisation/routesearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using Points = std::vector<RouteSearch::Point>;

Points randomPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lng(6.6, 18.5), lat(36.6, 47.1);
    Points points;
    for (int i = 0; i <= n; ++i)
        points.push_back({lng(random), lat(random)});
    return points;
}

// Stops gathered around three towns, so many orders differ by very little.
Points clusteredPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    const RouteSearch::Point towns[] = {{9.19, 45.46}, {11.34, 44.49}, {12.49, 41.90}};
    std::normal_distribution<double> spread(0, 0.02);
    Points points{{10.0, 45.0}};
    for (int i = 1; i <= n; ++i) {
        const auto& town = towns[random() % 3];
        points.push_back({town.longitude + spread(random), town.latitude + spread(random)});
    }
    return points;
}

// Whole-number grid positions: many orders share exactly the shortest total.
Points gridPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    Points points;
    for (int i = 0; i <= n; ++i)
        points.push_back({double(random() % 3), double(random() % 3)});
    return points;
}

// Points so close that some legs measure exactly 0 (the squared difference
// underflows) while the points two steps apart measure more than 0: zero and
// non-zero totals mix, and the replacement rule re-arms in mid-walk.
Points unmeasurablePoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    Points points;
    for (int i = 0; i <= n; ++i)
        points.push_back({1.2e-162 * (random() % 4), 0.0});
    return points;
}

struct Family {
    const char* name;
    Points (*make)(int, unsigned);
};

void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

class RouteSearchMatchesExhaustive : public ::testing::TestWithParam<Family> {};

TEST_P(RouteSearchMatchesExhaustive, SameOrderTotalAndProgress) {
    for (int n = 0; n <= 8; ++n) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const RouteSearch::Distances legs(GetParam().make(n, seed * 97 + n));
            ExhaustiveRoute reference;
            const RouteSearch::Route expected = reference.run(legs);

            std::vector<std::pair<int, int>> levelTwo;
            RouteSearch::Hooks hooks;
            hooks.levelTwoHandled = [&](int a1, int a2) {
                levelTwo.emplace_back(a1, a2);
            };
            const RouteSearch::Route got = RouteSearch::shortest(legs, hooks);

            SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
            EXPECT_EQ(got.order, expected.order);
            EXPECT_EQ(got.total, expected.total);
            EXPECT_EQ(levelTwo, reference.levelTwo);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PointSets, RouteSearchMatchesExhaustive,
                         ::testing::Values(Family{"random", randomPoints},
                                           Family{"clustered", clusteredPoints},
                                           Family{"grid", gridPoints},
                                           Family{"unmeasurable", unmeasurablePoints}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RouteSearch, NineStopsMatchExhaustive) {
    for (auto make : {randomPoints, clusteredPoints, gridPoints}) {
        const RouteSearch::Distances legs(make(9, 5));
        const RouteSearch::Route expected = ExhaustiveRoute().run(legs);
        const RouteSearch::Route got = RouteSearch::shortest(legs);
        EXPECT_EQ(got.order, expected.order);
        EXPECT_EQ(got.total, expected.total);
    }
}

TEST(RouteSearch, DistancesAreFlatDegreesAndSymmetric) {
    const RouteSearch::Distances legs({{0, 0}, {3, 4}, {-1.5, 2}});
    EXPECT_EQ(legs(0, 1), 5.0);
    EXPECT_EQ(legs(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(legs(1, 2), std::sqrt(4.5 * 4.5 + 2.0 * 2.0));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(legs(i, j), legs(j, i));
    }
}

TEST(RouteSearch, FourteenStopsAtOnePlaceGiveTheLastOrderAtOnce) {
    const RouteSearch::Distances legs(Points(15, {12.5, 41.9}));
    int progress = 0;
    RouteSearch::Hooks hooks;
    hooks.levelTwoHandled = [&](int, int) {
        ++progress;
    };
    const RouteSearch::Route got = RouteSearch::shortest(legs, hooks);
    const std::vector<int> last{0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(got.order, last);
    EXPECT_EQ(got.total, 0.0);
    EXPECT_EQ(progress, 14 * 14);
}

TEST(RouteSearch, RefusesMoreThanFourteenStops) {
    const RouteSearch::Distances legs(randomPoints(15, 3));
    int progress = 0;
    RouteSearch::Hooks hooks;
    hooks.levelTwoHandled = [&](int, int) {
        ++progress;
    };
    EXPECT_THROW(RouteSearch::shortest(legs, hooks), std::invalid_argument);
    EXPECT_EQ(progress, 0);
}

} // namespace
