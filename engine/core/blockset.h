// Blocks: cuboids made of boxes of one delivery group that stand on their own
// floor with every box fully supported. The search places blocks, not boxes.
#pragma once

#include "loadmodel.h"

#include <vector>

namespace brimloload {

// A box type as the container search sees it: its sizes, the ways it may
// stand, how many are offered, its weight and its delivery group (0 is loaded
// first, deepest in the container).
struct PackItem {
    Length width = 0, length = 0, height = 0;
    Turns turns = kUpright;
    int64_t quantity = 0;
    Weight weight = 0;
    int group = 0;
    int64_t value = 0; // what one box is worth to the search; 0: its volume
};

// One orientation of an item: extents across, up and in depth.
struct Orientation {
    Length across = 0, up = 0, depth = 0;
};

// The distinct orientations an item may take: those of its turns, without
// repeats where sides are equal.
std::vector<Orientation> orientationsOf(const PackItem& item);

// A regular array of one item in one orientation, offset inside its block.
struct BlockPart {
    int item = 0;
    Orientation box;
    int nx = 1, ny = 1, nz = 1;
    Length ox = 0, oy = 0, oz = 0;
    int64_t count() const { return int64_t(nx) * ny * nz; }
};

struct Block {
    Length sx = 0, sy = 0, sz = 0;
    int64_t volume = 0; // volume of the boxes (equal to the cuboid's: blocks have no gaps)
    int64_t value = 0;  // what its boxes are worth to the search
    Weight weight = 0;
    int group = 0;
    int partCount = 1;
    BlockPart parts[2];
};

// Builds the blocks for a container of the given inner sizes (across, up,
// depth): every array of one item that fits and does not exceed the quantity
// offered, and pairs of arrays of the same group that together form a gap-free
// cuboid with a flat top. Sorted by volume, largest first; deterministic.
// At most maxBlocks blocks are kept; single boxes are always kept.
std::vector<Block> buildBlocks(const std::vector<PackItem>& items, Length across, Length up,
                               Length depth, size_t maxBlocks);

} // namespace brimloload
