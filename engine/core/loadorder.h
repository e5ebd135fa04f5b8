// The loading order of one container's boxes: a sequence a forklift can
// follow that keeps the boxes of one wall together, so consecutive loads
// share their depth where the plan allows.
#pragma once

#include "containerpacker.h"

namespace brimloload {

// Reorders boxes that already form a valid loading sequence (each box on the
// floor or on boxes before it; through the opening: no earlier box in front of
// it, seen from the opening) into one that is still valid and takes boxes wall
// by wall: through an end by depth, then bottom up, then across; through a
// long side stretch by stretch from the start side, each from the back wall
// forward, then bottom up. From above (growth None) layer by layer. Very
// large loads keep the given sequence.
std::vector<PackedBox> wallOrder(const std::vector<PackedBox>& boxes, Growth growth);

} // namespace brimloload
