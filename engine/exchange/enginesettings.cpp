// Settings with built-in defaults and environment overrides.
#include "enginesettings.h"

#include "../core/loadplanner.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace brimloload {

namespace {

// The tag the program sends by default.
constexpr const char* kBuiltInAccessTag = "<BL7Kq2Xw9RmT>";

// The variable's number when the whole value is one, above zero and at most
// `largest`; otherwise the default. The number a value merely begins with
// ("12abc", "0,5") would set a limit nobody asked for. Read with a point whatever the
// locale of the program that loaded the engine.
double positiveNumber(const char* name, double fallback,
                      double largest = std::numeric_limits<double>::max()) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    const char* begin = value;
    const char* end = value + std::strlen(value);
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) {
        --end;
    }
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    const bool whole = error == std::errc() && stop == end;
    return (whole && number > 0 && number <= largest) ? number : fallback;
}

} // namespace

EngineSettings EngineSettings::fromEnvironment() {
    EngineSettings s;
    const char* tag = std::getenv("BRIMLOLOAD_ACCESS_TAG");
    s.accessTag = (tag != nullptr && *tag != '\0') ? tag : kBuiltInAccessTag;
    s.timeLimitSeconds = positiveNumber("BRIMLOLOAD_TIME_LIMIT", PlannerLimits{}.timeLimitSeconds);
    s.searchSeconds = positiveNumber("BRIMLOLOAD_SEARCH_SECONDS", PlannerLimits{}.searchSeconds);
    // The effort is counted in 64 bits; a larger one is no effort at all.
    s.effort = int64_t(positiveNumber("BRIMLOLOAD_EFFORT", double(PlannerLimits{}.effort), 9e18));
    return s;
}

} // namespace brimloload
