#include "optimisation/runengine.h"

namespace OptimisationRunEngine {

cOptimize::Services& services() {
    static cOptimize::Services s;
    return s;
}

} // namespace OptimisationRunEngine
