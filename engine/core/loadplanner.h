// The whole plan: which containers to use, in which order, and what each
// holds. Plain structs in, plain structs out; no database.
#pragma once

#include "containerpacker.h"

namespace brimloload {

struct PlannerLimits {
    // Block placements the search may try over the whole plan; bounds the work
    // so that equal input gives an equal plan. About 3 s of one core on a
    // heavily mixed container load: the time limit below stays a safety net.
    int64_t effort = 3'500'000;
    // Wall-clock time for the search; it returns its best plan when it runs out.
    double searchSeconds = 5.0;
    // Hard limit: a search still running then is cut short and reported as such.
    double timeLimitSeconds = 600.0;
    // The most boxes one plan places: each becomes a row the program reads
    // back, and memory and time grow with them.
    int64_t mostBoxes = 200'000;
};

// Plans the load. Containers are opened one after the other; without prices
// the plan aims at the fewest containers, then the least container volume,
// with prices at the least total price; when not everything fits, boxes of
// later deliveries (higher rank) are loaded first and the most volume goes in.
// Box types that fit no container, or are heavier than every container
// allows, stay out and are reported in the outcome. No box type contributes
// more boxes than fit by volume into all offered containers, and no plan more
// than limits.mostBoxes; once the hard time limit has passed no further
// container is opened.
LoadPlan planLoad(const LoadRequest& request, const PlannerLimits& limits = {});

} // namespace brimloload
