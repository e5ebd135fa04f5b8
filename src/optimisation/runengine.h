// The engine services every optimisation run of the main window hands to its
// cOptimize, and the clock whose yields the run itself makes. The program
// leaves them empty (the real engine, clock and exchange database); tests
// put a stand-in engine and clock here.
#pragma once

#include "optimisation/coptimize.h"

namespace OptimisationRunEngine {

cOptimize::Services& services();

// The services' clock, or the program's when they name none.
OptimizeClock& clock();

} // namespace OptimisationRunEngine
