// The plan validator on small hand-made plans: a sound plan passes, and each
// broken rule is reported.
#include "planvalidator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brimloload::check;

namespace {

// A 1000 x 1000 x 1000 container loaded through its end at Z = 1000, and two
// cubes of 500 of one type; the first at the back, the second on top of it.
ExchangeContent soundPlan() {
    ExchangeContent c;
    c.containers = {{7, "Box truck", 1000, 1000, 1000, 1, 0, 0, 0}};
    c.boxes = {{3, "P3", 500, 500, 500, "Yes", 4, 10, 255, 0},
               {4, "Flat", 400, 200, 100, "Yes", 2, 5, 0, 0}};
    c.loads = {{1, 3, "P3", 0, 0, 0, 500, 500, 500, 255, 7, "Box truck", 1, 1},
               {2, 3, "P3", 0, 500, 0, 500, 500, 500, 255, 7, "Box truck", 1, 1},
               {3, 4, "Flat", 500, 0, 0, 400, 200, 100, 0, 7, "Box truck", 1, 1}};
    return c;
}

struct BrokenPlan {
    const char* rule;
    std::function<void(ExchangeContent&)> breakIt;
};

} // namespace

TEST(PlanValidator, AcceptsASoundPlan) {
    const ValidationReport report = validatePlan(soundPlan());
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    EXPECT_EQ(report.containersUsed, 1);
    EXPECT_DOUBLE_EQ(report.boxVolume, 2 * 125e6 + 400 * 200 * 100);
    EXPECT_DOUBLE_EQ(report.containerVolume, 1e9);

    // The flat box on its length, which alone may stand vertical.
    ExchangeContent turned = soundPlan();
    turned.boxes[1].direction = "No";
    turned.boxes[1].mayStandOn = {false, true, false};
    turned.loads[2].width = 400;
    turned.loads[2].height = 200;
    turned.loads[2].length = 100;
    const ValidationReport turnedReport = validatePlan(turned);
    EXPECT_TRUE(turnedReport.failures.empty()) << turnedReport.failures.front();
}

TEST(PlanValidator, ReportsEachBrokenRule) {
    const BrokenPlan cases[] = {
        {"overlap",
         [](ExchangeContent& c) {
             c.loads[2].posX = 400;
         }},
        {"outside the container",
         [](ExchangeContent& c) {
             c.loads[2].posX = 700;
         }},
        {"floating box",
         [](ExchangeContent& c) {
             c.loads[2].posY = 50;
         }},
        {"resting half on nothing",
         [](ExchangeContent& c) {
             c.loads[1].posX = 250;
         }},
        {"supported only by a later box",
         [](ExchangeContent& c) {
             std::swap(c.loads[0], c.loads[1]);
             c.loads[0].id = 1;
             c.loads[1].id = 2;
         }},
        {"upright box laid down",
         [](ExchangeContent& c) {
             c.loads[2].width = 100;
             c.loads[2].height = 400;
         }},
        {"stands on a side that may not stand vertical",
         [](ExchangeContent& c) {
             c.boxes[1].direction = "No";
             c.boxes[1].mayStandOn = {false, true, true};
             c.loads[2].width = 100;
             c.loads[2].height = 400;
             c.loads[2].length = 200;
         }},
        {"sizes not the box's",
         [](ExchangeContent& c) {
             c.loads[2].width = 300;
         }},
        {"loaded behind a box in the way",
         [](ExchangeContent& c) {
             // The flat box goes in first near the opening, then the cubes behind it.
             c.loads = {{1, 4, "Flat", 0, 0, 600, 400, 200, 100, 0, 7, "Box truck", 1, 1},
                        {2, 3, "P3", 0, 0, 0, 500, 500, 500, 255, 7, "Box truck", 1, 1},
                        {3, 3, "P3", 0, 500, 0, 500, 500, 500, 255, 7, "Box truck", 1, 1}};
         }},
        {"later delivery behind an earlier one",
         [](ExchangeContent& c) {
             c.boxes[0].dest = 50;
             c.boxes[1].dest = 49;
             c.loads[2].posX = 0;
             c.loads[2].posZ = 500;
         }},
        {"over the weight limit",
         [](ExchangeContent& c) {
             c.containers[0].maxWeight = 20;
         }},
        {"more boxes than offered",
         [](ExchangeContent& c) {
             c.boxes[1].quantity = 0;
         }},
        {"unknown box",
         [](ExchangeContent& c) {
             c.loads[2].boxId = 99;
         }},
        {"wrong colour",
         [](ExchangeContent& c) {
             c.loads[0].boxColor = 1;
         }},
        {"IDs not ascending",
         [](ExchangeContent& c) {
             c.loads[2].id = 2;
         }},
        {"two positions in the order of use for one container",
         [](ExchangeContent& c) {
             c.loads[2].containerCount = 2;
         }},
        {"more containers than offered",
         [](ExchangeContent& c) {
             c.loads[2].containerNum = 2;
             c.loads[2].containerCount = 2;
         }},
        {"container numbers not from 1",
         [](ExchangeContent& c) {
             for (LoadRow& r : c.loads) {
                 r.containerNum = 2;
             }
             c.containers[0].quantity = 2;
         }},
    };
    for (const BrokenPlan& broken : cases) {
        ExchangeContent plan = soundPlan();
        broken.breakIt(plan);
        EXPECT_FALSE(validatePlan(plan).failures.empty()) << broken.rule;
    }
}

TEST(PlanValidator, KnowsTheOpenSideOfEachLoadingCode) {
    // One box at the far end of the loading direction, one nearer the opening
    // in its way; loading the far one second is wrong for its code only.
    struct Side {
        int code;
        double nearX, nearY, nearZ; // where the first box stands
        double farX, farY, farZ;    // where the second, hidden one stands
    };
    const Side sides[] = {
        {0, 0, 0, 500, 0, 0, 0},                          // opening at Z = Length
        {1, 0, 0, 500, 0, 0, 0}, {2, 500, 0, 0, 0, 0, 0}, // opening at X = Width
        {3, 500, 0, 0, 0, 0, 0}, {4, 0, 500, 0, 0, 0, 0}, // loaded from above
    };
    for (const Side& s : sides) {
        ExchangeContent c = soundPlan();
        c.containers[0].loadPriority = s.code;
        c.loads = {
            {1, 3, "P3", s.nearX, s.nearY, s.nearZ, 500, 500, 500, 255, 7, "Box truck", 1, 1},
            {2, 3, "P3", s.farX, s.farY, s.farZ, 500, 500, 500, 255, 7, "Box truck", 1, 1}};
        if (s.code != 4) { // a box that stood on nothing would fail for another reason
            EXPECT_FALSE(validatePlan(c).failures.empty()) << "code " << s.code;
        }
        std::swap(c.loads[0], c.loads[1]);
        c.loads[0].id = 1;
        c.loads[1].id = 2;
        EXPECT_TRUE(validatePlan(c).failures.empty()) << "code " << s.code;
    }
}
