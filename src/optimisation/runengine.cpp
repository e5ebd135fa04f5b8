#include "optimisation/runengine.h"

#include "optimisation/optimizeclock.h"

namespace OptimisationRunEngine {

cOptimize::Services& services() {
    static cOptimize::Services s;
    return s;
}

OptimizeClock& clock() {
    return services().clock ? *services().clock : OptimizeClock::program();
}

} // namespace OptimisationRunEngine
