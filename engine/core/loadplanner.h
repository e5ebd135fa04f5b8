// The whole plan: which containers to use, in which order, and what each
// holds. Plain structs in, plain structs out; no database.
#pragma once

#include "containerpacker.h"

namespace brimloload {

struct PlannerLimits {
    // Work the search may do over the whole plan, in block placements (64
    // blocks looked at past a fit list count as one), shared out among the
    // containers in the same measure: the plan depends on the input alone.
    // About 3 s of one core on a heavily mixed container load.
    int64_t effort = 3'500'000;
    // Safety stop, far beyond what the effort takes: a search still running
    // then ends with its best plan so far, and the plan says it was cut.
    double searchSeconds = 60.0;
    // Hard limit: no container is opened after it, and the plan says so.
    double timeLimitSeconds = 600.0;
    // The most boxes one plan places: each becomes a row the program reads
    // back, and memory and time grow with them.
    int64_t mostBoxes = 200'000;
    // The clock both time limits read; empty: the steady clock.
    std::function<Clock::time_point()> clock;
};

// Plans the load. Containers are opened one after the other; without prices
// the plan aims at the fewest containers, then the least container volume,
// with prices at the least total price; when not everything fits, boxes of
// later deliveries (higher rank) are loaded first and the most volume goes in.
// Box types that fit no container, or are heavier than every container
// allows, stay out and are reported in the outcome. No box type contributes
// more boxes than fit by volume into all offered containers, and no plan more
// than limits.mostBoxes. Once a time limit has passed, the searches end and,
// after the hard one, no further container is opened; the outcome then says
// the plan was cut.
LoadPlan planLoad(const LoadRequest& request, const PlannerLimits& limits = {});

} // namespace brimloload
