// How long a test waits for something that is sure to happen (a window
// shown or resized, an answer from a server of the test's own, a page
// loaded) before it calls the wait a failure.
//
// Far longer than it takes on the busiest machine: every wait ends as soon
// as the thing happens, so only a real fault waits this long, and no
// outcome depends on how fast or busy the machine is. A test that needs a
// time-out to expire gives its own, and the thing it waits for never comes.
#pragma once

namespace testing_patience {
constexpr int kPatienceMs = 120000;
} // namespace testing_patience

using testing_patience::kPatienceMs;
