// The engine's settings. Each has a built-in default that an environment
// variable of the same purpose may override:
//   BRIMLOLOAD_ACCESS_TAG      the access tag the caller must send
//   BRIMLOLOAD_TIME_LIMIT      hard limit of one run in seconds (600)
//   BRIMLOLOAD_SEARCH_SECONDS  safety stop of the search in seconds (60)
//   BRIMLOLOAD_EFFORT          block placements the search may try per run
// The effort alone decides the plan; a run cut by either time limit answers
// the time-limit code.
// The access tag is never written anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace brimloload {

// Filled by fromEnvironment(); the defaults are the planner's own limits.
struct EngineSettings {
    std::string accessTag;
    double timeLimitSeconds = 0;
    double searchSeconds = 0;
    int64_t effort = 0;

    static EngineSettings fromEnvironment();
};

} // namespace brimloload
