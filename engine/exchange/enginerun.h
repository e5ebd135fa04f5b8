// One engine run from connection text to result code: the glue between the
// exchange database and the planner.
#pragma once

#include "../core/loadmodel.h"
#include "enginesettings.h"

#include <cstdint>

namespace brimloload {

// The result code the program expects for a finished plan.
int16_t resultCodeOf(const LoadOutcome& outcome);

// Checks the tag, reads the input, plans, writes LoadTable and answers the
// result code. Never throws.
int16_t runEngine(const char* connection, bool considerPrice, const EngineSettings& settings);

} // namespace brimloload
