// The headway of work of several steps, as a bar shows it: a step that tells
// nothing for a while (the first pages of a check of a whole file) is still
// seen to go on, over the first part of its stretch only; what it tells
// then fills the rest; and the share shown never goes back.
#include "services/stepheadway.h"
#include "support/patience.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <optional>
#include <thread>

namespace {

// Asks `headway` until its share passes `beyond`; the share it last gave.
double shareOnceBeyond(StepHeadway& headway, double beyond) {
    QElapsedTimer waited;
    waited.start();
    double share = headway.share();
    while (share <= beyond && waited.elapsed() < kPatienceMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        share = headway.share();
    }
    return share;
}

TEST(StepHeadway, AStepThatTellsNothingGoesOnByItsTimeOverThePartOfItsStretchAlone) {
    const struct {
        const char* name;
        std::function<void(StepHeadway&)> enter;
    } cases[] = {
        {"a meter that cannot tell yet",
         [](StepHeadway& h) {
             h.enter(0.2, 0.6, [] { return std::optional<double>(); });
         }},
        {"no meter",
         [](StepHeadway& h) {
             h.enter(0.2, 0.6);
         }},
        {"a share not told yet",
         [](StepHeadway& h) {
             h.enterTold(0.2, 0.6);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepHeadway headway;
        c.enter(headway);
        const double moved = shareOnceBeyond(headway, 0.2);
        EXPECT_GT(moved, 0.2);
        // Most of the stretch is left for what the step tells later.
        EXPECT_LT(moved, 0.2 + 0.4 * 0.5);
    }
}

TEST(StepHeadway, WhatAStepTellsFillsTheRestOfItsStretch) {
    StepHeadway headway;
    const auto tell = headway.enterTold(0.2, 0.6);
    const double crept = shareOnceBeyond(headway, 0.2);
    tell(0.5);
    const double half = headway.share();
    EXPECT_GT(half, crept);
    // Half of what was left beyond where its time had brought it.
    EXPECT_NEAR(half, crept + (0.6 - crept) * 0.5, 0.4 * 0.01);
    tell(1.0);
    EXPECT_DOUBLE_EQ(headway.share(), 0.6);
}

TEST(StepHeadway, TheShareShownNeverGoesBack) {
    StepHeadway headway;
    const auto tell = headway.enterTold(0.0, 0.5);
    tell(0.8);
    const double reached = headway.share();
    EXPECT_DOUBLE_EQ(reached, 0.4);
    const struct {
        const char* name;
        std::function<void()> then;
    } cases[] = {
        {"told less than before",
         [&] {
             tell(0.2);
         }},
        {"a later step that begins further back",
         [&] {
             headway.enter(0.1, 0.3, [] { return std::optional<double>(0.1); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.then();
        EXPECT_GE(headway.share(), reached);
    }
}

} // namespace
