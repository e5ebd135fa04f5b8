// The reference for the pieces calculator: the most boxes of one size that a
// layered load holds, each layer the best guillotine pattern of the box's
// footprint (either way round) on the pallet. Computed by dynamic
// programming over the lengths that sums of box sides can reach.
#pragma once

#include <cstdint>

namespace brimloload::bench {

// Boxes per layer times the layers that fit: up / height.
int64_t bestLayeredCount(int64_t width, int64_t length, int64_t up, int64_t boxWidth,
                         int64_t boxLength, int64_t boxHeight);

} // namespace brimloload::bench
