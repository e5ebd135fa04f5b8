// The packing algorithm on plain structs, without a database: outcomes the
// planner reports, and the loading order it hands out.
#include "core/loadorder.h"
#include "core/loadplanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <tuple>

using namespace brimloload;

namespace {

ContainerType cube(int64_t quantity = 1, Weight maxWeight = 0) {
    return {1, "Cube", 1000, 1000, 1000, quantity, maxWeight, LoadSide::EndFromLeft, 0};
}

BoxType box(Length w, Length l, Length h, int64_t qty, Weight weight = 1, Turns turns = kUpright) {
    return {1, "B", w, l, h, turns, qty, weight, 0, 0};
}

// The given effort, the time limits at their far defaults.
PlannerLimits withEffort(int64_t effort) {
    PlannerLimits limits;
    limits.effort = effort;
    return limits;
}

struct OutcomeCase {
    const char* name;
    LoadRequest request;
    size_t placed;
    bool everythingLoaded, allContainersUsed, tooLarge, nothingLoadable, tooHeavy, weightLimited;
};

} // namespace

TEST(LoadPlanner, OutcomesOfSmallLoads) {
    const PlannerLimits quick = withEffort(200000);
    const OutcomeCase cases[] = {
        {"exact fit",
         {{cube()}, {box(500, 500, 500, 8)}},
         8,
         true,
         true,
         false,
         false,
         false,
         false},
        {"room to spare",
         {{cube(2)}, {box(500, 500, 500, 7)}},
         7,
         true,
         false,
         false,
         false,
         false,
         false},
        {"one too many",
         {{cube()}, {box(500, 500, 500, 9)}},
         8,
         false,
         true,
         false,
         false,
         false,
         false},
        {"weight bound",
         {{cube(1, 35)}, {box(500, 500, 500, 8, 10)}},
         3,
         false,
         true,
         false,
         false,
         false,
         true},
        {"too heavy",
         {{cube(1, 5)}, {box(500, 500, 500, 8, 10)}},
         0,
         false,
         false,
         false,
         false,
         true,
         false},
        {"too large",
         {{cube()}, {box(1001, 10, 10, 1, 1, kAnyWay)}},
         0,
         false,
         false,
         true,
         true,
         false,
         false},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadPlan plan = planLoad(c.request, quick);
        EXPECT_EQ(plan.placements.size(), c.placed);
        EXPECT_EQ(plan.outcome.everythingLoaded, c.everythingLoaded);
        EXPECT_EQ(plan.outcome.allContainersUsed, c.allContainersUsed);
        EXPECT_EQ(plan.outcome.someBoxTooLarge, c.tooLarge);
        EXPECT_EQ(plan.outcome.nothingLoadable, c.nothingLoadable);
        EXPECT_EQ(plan.outcome.someBoxTooHeavy, c.tooHeavy);
        EXPECT_EQ(plan.outcome.weightLimited, c.weightLimited);
    }
}

// Two boxes of equal height but different types stand side by side; a box
// of a later delivery, as wide as both, fits only on their joint top.
TEST(LoadPlanner, ABoxRestsAcrossTwoOfEqualHeight) {
    LoadRequest request;
    request.containers.push_back({1, "Narrow", 200, 100, 200, 1, 0, LoadSide::EndFromLeft, 0});
    request.boxes.push_back({1, "A", 100, 100, 100, kUpright, 1, 1, 0, 0});
    request.boxes.push_back({2, "B", 100, 100, 100, kUpright, 1, 1, 0, 0});
    request.boxes.push_back({3, "Wide", 200, 100, 100, kUpright, 1, 1, 0, 1});
    const LoadPlan plan = planLoad(request, withEffort(200000));
    ASSERT_EQ(plan.placements.size(), 3u);
    EXPECT_TRUE(plan.outcome.everythingLoaded);
    const Placement& wide = plan.placements.back();
    EXPECT_EQ(wide.boxType, 2);
    EXPECT_EQ(wide.y, 100);
    EXPECT_EQ(wide.width, 200);
}

// Past the 64th, box types share the search's marks of what is left with
// earlier ones: the small boxes of type 65 still count as left once type 1,
// which shares their mark, is used up, so the room above type 1 stays theirs.
TEST(LoadPlanner, TheSixtyFifthTypeStillFindsItsRoom) {
    LoadRequest request;
    request.containers.push_back(cube());
    request.boxes.push_back({1, "Floor", 1000, 1000, 900, kUpright, 1, 1, 0, 0});
    for (int64_t id = 2; id <= 64; ++id) {
        request.boxes.push_back({id, "None", 100, 100, 100, kUpright, 0, 1, 0, 0});
    }
    request.boxes.push_back({65, "Small", 100, 100, 100, kUpright, 100, 1, 0, 1});
    const LoadPlan plan = planLoad(request, withEffort(200000));
    EXPECT_TRUE(plan.outcome.everythingLoaded);
    ASSERT_EQ(plan.placements.size(), 101u);
    EXPECT_EQ(plan.placements.back().boxType, 64);
    EXPECT_EQ(plan.placements.back().y, 900);
}

TEST(LoadPlanner, UprightBoxesKeepTheirHeight) {
    // 300 x 200 x 100 boxes in a 600 x 600 x 300 room: lying down the room
    // takes 18 of them, upright only 6 per floor with 3 floors.
    LoadRequest request{{{1, "Room", 600, 600, 300, 1, 0, LoadSide::EndFromLeft, 0}},
                        {box(300, 200, 100, 30, 1, kUpright)}};
    const LoadPlan upright = planLoad(request, withEffort(200000));
    EXPECT_EQ(upright.placements.size(), 18u);
    for (const Placement& p : upright.placements) {
        EXPECT_EQ(p.height, 100);
    }
}

TEST(LoadPlanner, BoxesStandOnlyTheWaysTheirTurnsAllow) {
    // 300 x 200 x 100 boxes (width, length, height) in a room 600 across,
    // 300 up and 600 deep; each set of turns gives its own best count.
    using Extents = std::tuple<Length, Length, Length>; // across, up, depth
    struct TurnCase {
        const char* name;
        Turns turns;
        size_t count;
        std::vector<Extents> allowed;
    };
    const TurnCase cases[] = {
        {"height vertical", kUpright, 18, {{300, 100, 200}, {200, 100, 300}}},
        {"length vertical",
         turnsStandingOn(false, true, false),
         12,
         {{300, 200, 100}, {100, 200, 300}}},
        {"width vertical",
         turnsStandingOn(true, false, false),
         18,
         {{200, 300, 100}, {100, 300, 200}}},
        {"one turn alone", kWidthUpLengthAcross, 18, {{200, 300, 100}}},
        {"height or length vertical",
         turnsStandingOn(false, true, true),
         18,
         {{300, 100, 200}, {200, 100, 300}, {300, 200, 100}, {100, 200, 300}}},
        {"any way",
         kAnyWay,
         18,
         {{300, 100, 200},
          {200, 100, 300},
          {300, 200, 100},
          {100, 200, 300},
          {200, 300, 100},
          {100, 300, 200}}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadRequest request{{{1, "Room", 600, 600, 300, 1, 0, LoadSide::EndFromLeft, 0}},
                                  {box(300, 200, 100, 40, 1, c.turns)}};
        const LoadPlan plan = planLoad(request, withEffort(200000));
        EXPECT_EQ(plan.placements.size(), c.count);
        for (const Placement& p : plan.placements) {
            const Extents placed{p.width, p.height, p.length};
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), placed), c.allowed.end())
                << p.width << " x " << p.height << " x " << p.length;
        }
    }
}

TEST(LoadPlanner, AbsurdQuantitiesStopAtTheMostBoxesOfOnePlan) {
    // Each would ask for billions of placements; the plan holds no more than
    // the limit, and says that not everything went in.
    struct Absurd {
        const char* name;
        Length side;
        int64_t quantity;
        int64_t containers;
    };
    const Absurd cases[] = {
        {"1 mm cubes, quantity 1e18", 1, 1'000'000'000'000'000'000, 3},
        {"10 mm cubes, quantity 1e9", 10, 1'000'000'000, 3},
        {"quantities of both at their largest", 10, std::numeric_limits<int64_t>::max(),
         std::numeric_limits<int64_t>::max()},
    };
    for (const Absurd& a : cases) {
        SCOPED_TRACE(a.name);
        PlannerLimits limits = withEffort(20000);
        limits.mostBoxes = 5000;
        const LoadPlan plan =
            planLoad({{cube(a.containers)}, {box(a.side, a.side, a.side, a.quantity)}}, limits);
        EXPECT_EQ(plan.placements.size(), 5000u);
        EXPECT_FALSE(plan.outcome.everythingLoaded);
    }
}

TEST(LoadPlanner, NoContainerIsOpenedAfterTheTimeLimit) {
    // Loads that need many containers, with a time limit that has passed
    // before the first container is filled: that one is the plan.
    std::vector<BoxType> manyTypes;
    for (int i = 0; i < 3000; ++i) {
        manyTypes.push_back(box(150 + i % 97 * 3, 150 + i % 89 * 4, 150 + i % 83 * 5, 50));
    }
    struct Late {
        const char* name;
        LoadRequest request;
    };
    const Late cases[] = {
        {"one box type, fifty containers", {{cube(50)}, {box(500, 500, 500, 500)}}},
        {"3000 box types, three containers", {{cube(3)}, manyTypes}},
    };
    for (const Late& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerLimits limits = withEffort(2'000'000);
        limits.timeLimitSeconds = 1e-9;
        const LoadPlan plan = planLoad(c.request, limits);
        ASSERT_FALSE(plan.placements.empty());
        EXPECT_TRUE(plan.outcome.timedOut);
        EXPECT_TRUE(std::all_of(plan.placements.begin(), plan.placements.end(),
                                [](const Placement& p) { return p.containerOrder == 1; }));
    }
}

namespace {

// A clock that moves on by a fixed step at every read, as on a slower
// machine, and once leaps ahead, as when another program holds the
// processor for a while; it counts its reads.
struct SteppingClock {
    Clock::duration step{};
    int64_t leapAt = -1;
    Clock::duration leap{};
    int64_t reads = 0;
    Clock::time_point time{};

    std::function<Clock::time_point()> reader() {
        return [this] {
            time += reads == leapAt ? leap : Clock::duration{};
            ++reads;
            return time += step;
        };
    }
};

Clock::duration secondsOf(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool samePlacements(const LoadPlan& a, const LoadPlan& b) {
    auto fields = [](const Placement& p) {
        return std::tie(p.boxType, p.containerType, p.containerNumber, p.containerOrder, p.x, p.y,
                        p.z, p.width, p.height, p.length);
    };
    return std::equal(
        a.placements.begin(), a.placements.end(), b.placements.begin(), b.placements.end(),
        [&](const Placement& p, const Placement& q) { return fields(p) == fields(q); });
}

} // namespace

TEST(LoadPlanner, AClockThatRunsSlowChangesNoPlan) {
    // Two box types that need 25 containers when the large boxes go first.
    const LoadRequest request{{{1, "C", 600, 1000, 1600, 40, 0, LoadSide::EndFromLeft, 0}},
                              {{1, "Small", 600, 200, 800, kAnyWay, 20, 1, 0, 0},
                               {2, "Large", 400, 800, 1000, kAnyWay, 50, 1, 0, 0}}};
    SteppingClock frozen;
    PlannerLimits limits;
    limits.clock = frozen.reader();
    const LoadPlan reference = planLoad(request, limits);
    ASSERT_FALSE(reference.outcome.timedOut);
    ASSERT_GT(frozen.reads, 0);

    // The run reads seconds off the clock step by step, or in one leap while
    // the first container is searched, as on a slow or busy machine: the
    // plan is the same as long as the run stays within the safety stop, and
    // says so when it does not.
    struct Slow {
        const char* name;
        double steps, leap; // seconds over the whole run, seconds at once
        bool cut;
    };
    const Slow cases[] = {
        {"a run of 20 s", 20, 0, false},
        {"a leap of 20 s early on", 0, 20, false},
        {"a run beyond the stop", 2 * limits.searchSeconds, 0, true},
    };
    for (const Slow& c : cases) {
        SCOPED_TRACE(c.name);
        SteppingClock slow;
        slow.step = secondsOf(c.steps / double(frozen.reads));
        slow.leapAt = 10;
        slow.leap = secondsOf(c.leap);
        limits.clock = slow.reader();
        const LoadPlan plan = planLoad(request, limits);
        EXPECT_EQ(plan.outcome.timedOut, c.cut);
        EXPECT_TRUE(plan.outcome.everythingLoaded);
        if (!c.cut) {
            EXPECT_TRUE(samePlacements(plan, reference));
        }
    }
}

namespace {

// How far a container's load reaches from where loading starts (the front
// wall, or the start side of a side-loaded one), and the longest empty
// stretch between loaded boxes along that way.
struct Reach {
    Length extent = 0, gap = 0;
};

Reach reachOf(const LoadPlan& plan, const ContainerType& c) {
    std::vector<std::pair<Length, Length>> spans;
    for (const Placement& p : plan.placements) {
        const bool fromBack = c.side == LoadSide::SideFromBack;
        const Length from = fromBack ? c.length - p.z - p.length : p.z;
        spans.push_back({from, from + p.length});
    }
    std::sort(spans.begin(), spans.end());
    Reach r;
    for (const auto& [from, to] : spans) {
        r.gap = std::max(r.gap, from - r.extent);
        r.extent = std::max(r.extent, to);
    }
    return r;
}

} // namespace

TEST(LoadPlanner, LoadsThatFitStandTogetherAtTheStartSide) {
    // Six 1200 x 800 pallets that nothing may stand on in a 13.6 m trailer:
    // two rows across its 2450 mm take 2400 mm of its length, whoever they
    // go to and whichever side they are loaded through.
    struct Fit {
        const char* name;
        LoadSide side;
        int customers;
    };
    const Fit cases[] = {
        {"through the long side from the left, two customers", LoadSide::SideFromFront, 2},
        {"through the long side from the right, two customers", LoadSide::SideFromBack, 2},
        {"through the long side, one customer", LoadSide::SideFromFront, 1},
        {"through the end, two customers", LoadSide::EndFromLeft, 2},
    };
    for (const Fit& f : cases) {
        SCOPED_TRACE(f.name);
        const ContainerType trailer{1, "Trailer", 2450, 13600, 2700, 1, 0, f.side, 0};
        LoadRequest request{{trailer}, {}};
        for (int customer = 0; customer < f.customers; ++customer) {
            const int64_t pallets = 6 / f.customers;
            request.boxes.push_back(
                {customer + 1, "EUR", 800, 1200, 2700, kUpright, pallets, 300, 0, customer + 1});
        }
        const LoadPlan plan = planLoad(request, withEffort(200000));
        ASSERT_TRUE(plan.outcome.everythingLoaded);
        const Reach reach = reachOf(plan, trailer);
        EXPECT_EQ(reach.extent, 2400);
        EXPECT_EQ(reach.gap, 0);
    }
}

TEST(LoadOrder, WallByWallAndStillLoadable) {
    // A valid sequence that builds two columns one after the other; the wall
    // order takes the back wall first, bottom up, across.
    const std::vector<PackedBox> sequence = {
        {0, 0, 0, 0, 100, 100, 100},   {0, 0, 100, 0, 100, 100, 100},
        {0, 0, 0, 100, 100, 100, 100}, {0, 0, 100, 100, 100, 100, 100},
        {0, 100, 0, 0, 100, 100, 100}, {0, 100, 100, 0, 100, 100, 100},
    };
    const std::vector<PackedBox> ordered = wallOrder(sequence, Growth::Depth);
    ASSERT_EQ(ordered.size(), sequence.size());
    const std::vector<std::tuple<Length, Length, Length>> expected = {
        {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}, {0, 0, 100}, {0, 100, 100}};
    for (size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(std::make_tuple(ordered[i].x, ordered[i].y, ordered[i].z), expected[i]) << i;
    }
    // Through a long side: stretch by stretch from the start side, each from
    // the back wall forward.
    const std::vector<PackedBox> stretches = wallOrder(sequence, Growth::Across);
    ASSERT_EQ(stretches.size(), sequence.size());
    const std::vector<std::tuple<Length, Length, Length>> fromStart = {
        {0, 0, 0}, {0, 100, 0}, {0, 0, 100}, {0, 100, 100}, {100, 0, 0}, {100, 100, 0}};
    for (size_t i = 0; i < stretches.size(); ++i) {
        EXPECT_EQ(std::make_tuple(stretches[i].x, stretches[i].y, stretches[i].z), fromStart[i])
            << i;
    }
    // From above: the whole floor (three boxes) first.
    const std::vector<PackedBox> layered = wallOrder(sequence, Growth::None);
    for (size_t i = 0; i < layered.size(); ++i) {
        EXPECT_EQ(layered[i].y, i < 3 ? 0 : 100) << i;
    }
}
