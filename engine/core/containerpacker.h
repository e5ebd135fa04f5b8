// Fills one container with blocks by a tree search over block choices, each
// candidate judged by a greedy completion, widening the search until the
// deadline. Works in the container's loading frame: x across the loading
// side, y up, z in depth from the back wall (z = 0) towards the opening.
#pragma once

#include "blockset.h"

#include <chrono>

namespace brimloload {

using Clock = std::chrono::steady_clock;

struct PackSpace {
    Length across = 0, up = 0, depth = 0;
    Weight maxWeight = 0; // 0: no limit
    // Boxes are taken in through the opening at z = depth and must not pass
    // boxes already placed; false for a space loaded from above.
    bool loadThroughOpening = true;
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
    bool deadlineReached = false;
};

// Packs as much box volume (or, when items carry a value, as much value) as
// it finds into the space before the deadline.
// Every box stands on the floor or wholly on boxes placed before it; with
// loadThroughOpening no box is ever placed behind an earlier one that overlaps
// it seen from the opening; group g boxes are never placed after group g+1
// boxes, so later groups lie nearer the opening.
// effort bounds the search by the number of block placements tried (the
// plan then depends on the input alone); the deadline is a safety net.
PackResult packContainer(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
                         Clock::time_point deadline);

} // namespace brimloload
