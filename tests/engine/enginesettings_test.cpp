// The engine's limits from the environment: a value counts only when it is
// one number whole, else the built-in default stays.
#include "core/loadplanner.h"
#include "exchange/enginesettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace brimloload;

namespace {

TEST(EngineSettings, EnvironmentNumbersCountOnlyWhenReadWhole) {
    const PlannerLimits defaults;
    const struct {
        const char* value;
        double timeLimit;
        int64_t effort;
    } cases[] = {
        {"30", 30, 30},
        {" 2.5e1 ", 25, 25},
        {"12abc", defaults.timeLimitSeconds, defaults.effort},
        {"0,5", defaults.timeLimitSeconds, defaults.effort},
        {"1e300", 1e300, defaults.effort},
        {"-1", defaults.timeLimitSeconds, defaults.effort},
        {"inf", defaults.timeLimitSeconds, defaults.effort},
        {"", defaults.timeLimitSeconds, defaults.effort},
    };
    for (const auto& c : cases) {
        setenv("BRIMLOLOAD_TIME_LIMIT", c.value, 1);
        setenv("BRIMLOLOAD_EFFORT", c.value, 1);
        const EngineSettings s = EngineSettings::fromEnvironment();
        EXPECT_EQ(s.timeLimitSeconds, c.timeLimit) << c.value;
        EXPECT_EQ(s.effort, c.effort) << c.value;
    }
    unsetenv("BRIMLOLOAD_TIME_LIMIT");
    unsetenv("BRIMLOLOAD_EFFORT");
}

} // namespace
