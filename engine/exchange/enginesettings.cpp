// Settings with built-in defaults and environment overrides.
#include "enginesettings.h"

#include "../core/loadplanner.h"

#include <cstdlib>
#include <string>

namespace brimloload {

namespace {

// The tag the program sends by default.
constexpr const char* kBuiltInAccessTag = "<BL7Kq2Xw9RmT>";

double positiveNumber(const char* name, double fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    return (end != value && number > 0) ? number : fallback;
}

} // namespace

EngineSettings EngineSettings::fromEnvironment() {
    EngineSettings s;
    const char* tag = std::getenv("BRIMLOLOAD_ACCESS_TAG");
    s.accessTag = (tag != nullptr && *tag != '\0') ? tag : kBuiltInAccessTag;
    s.timeLimitSeconds = positiveNumber("BRIMLOLOAD_TIME_LIMIT", PlannerLimits{}.timeLimitSeconds);
    s.searchSeconds = positiveNumber("BRIMLOLOAD_SEARCH_SECONDS", PlannerLimits{}.searchSeconds);
    s.effort = int64_t(positiveNumber("BRIMLOLOAD_EFFORT", double(PlannerLimits{}.effort)));
    return s;
}

} // namespace brimloload
