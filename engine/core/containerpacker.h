// Fills one container with blocks by a tree search over block choices, each
// candidate judged by a greedy completion, widening the search until its
// work budget is spent. Works in the container's loading frame: x across the loading
// side, y up, z in depth from the back wall (z = 0) towards the opening.
#pragma once

#include "blockset.h"

#include <chrono>
#include <functional>

namespace brimloload {

using Clock = std::chrono::steady_clock;

// The wall-clock safety stop of a search: far beyond what its work budget
// takes, so that only a machine stuck or absurdly slow ever reaches it.
struct SafetyStop {
    Clock::time_point at = Clock::time_point::max();
    // The clock it reads; empty: the steady clock. Tests hand in their own.
    std::function<Clock::time_point()> clock;

    Clock::time_point now() const { return clock ? clock() : Clock::now(); }
};

// Where a load starts and the way it grows: through an end from the back
// wall (z = 0) towards the opening; through a long side from its start side
// (x = 0) along the opening; from above, anywhere.
enum class Growth { Depth, Across, None };

struct PackSpace {
    Length across = 0, up = 0, depth = 0;
    Weight maxWeight = 0; // 0: no limit
    // Boxes are taken in through the opening at z = depth and must not pass
    // boxes already placed; false for a space loaded from above.
    bool loadThroughOpening = true;
    // Of two loads of equal volume the one reaching least far from where the
    // load starts is kept: a load that fits stands together at its start.
    Growth growth = Growth::Depth;
    // The most boxes this space may take: every placed box becomes a row of
    // the plan, so the count is bounded whatever the quantities offered.
    int64_t maxBoxes = 200'000;
};

// A placed box in the loading frame.
struct PackedBox {
    int item = 0;
    Length x = 0, y = 0, z = 0;
    Length dx = 0, dy = 0, dz = 0;
};

struct PackResult {
    std::vector<PackedBox> boxes; // a valid loading order
    int64_t volume = 0;
    Weight weight = 0;
    bool stoppedByClock = false; // the safety stop cut the search short
};

// Packs as much box volume (or, when items carry a value, as much value) as
// it finds into the space.
// Every box stands on the floor or wholly on boxes placed before it; with
// loadThroughOpening no box is ever placed behind an earlier one that overlaps
// it seen from the opening; group g boxes are never placed after group g+1
// boxes, so later groups lie nearer the opening. Of loads of equal volume it
// keeps the one of least extent in the way the space grows.
// effort bounds the search by the number of block placements tried: the plan
// depends on the input alone, unless the safety stop cuts the search short.
PackResult packContainer(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
                         const SafetyStop& stop);

} // namespace brimloload
