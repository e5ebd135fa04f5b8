// Block generation: simple arrays of one item, then flat-topped pairs.
#include "blockset.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace brimloload {

std::vector<Orientation> orientationsOf(const PackItem& item) {
    std::vector<Orientation> result;
    const Length w = item.width, l = item.length, h = item.height;
    const std::pair<Turns, Orientation> all[] = {
        {kHeightUpWidthAcross, {w, h, l}}, {kHeightUpLengthAcross, {l, h, w}},
        {kLengthUpWidthAcross, {w, l, h}}, {kLengthUpHeightAcross, {h, l, w}},
        {kWidthUpLengthAcross, {l, w, h}}, {kWidthUpHeightAcross, {h, w, l}}};
    for (const auto& [turn, o] : all) {
        if ((item.turns & turn) == 0) {
            continue;
        }
        const bool seen = std::any_of(result.begin(), result.end(), [&](const Orientation& r) {
            return r.across == o.across && r.up == o.up && r.depth == o.depth;
        });
        if (!seen) {
            result.push_back(o);
        }
    }
    return result;
}

namespace {

bool largerFirst(const Block& a, const Block& b) {
    if (a.volume != b.volume) {
        return a.volume > b.volume;
    }
    // Among equal volumes prefer fewer parts, then lower, then shallower shapes
    // (filling a wall rather than running into the depth): a fixed order keeps
    // the plan deterministic.
    return std::tie(a.partCount, a.sy, a.sz, a.sx, a.parts[0].item, a.parts[0].box.across,
                    a.parts[0].box.depth) < std::tie(b.partCount, b.sy, b.sz, b.sx, b.parts[0].item,
                                                     b.parts[0].box.across, b.parts[0].box.depth);
}

// The counts along one axis worth making blocks of: every count up to a
// dozen, then a sparser ladder, and the counts that fill the axis or nearly;
// tiny boxes in a large container would otherwise give millions of blocks.
std::vector<int64_t> axisCounts(int64_t fit, int64_t quantity) {
    const int64_t top = std::min(fit, quantity);
    std::vector<int64_t> counts;
    for (int64_t n = 1; n <= top; n = n < 12 ? n + 1 : n + std::max<int64_t>(1, n / 4)) {
        counts.push_back(n);
    }
    for (int64_t n : {top - 2, top - 1, top}) {
        if (n >= 1) {
            counts.push_back(n);
        }
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    return counts;
}

Block simpleBlock(const PackItem& item, int index, const Orientation& o, int64_t nx, int64_t ny,
                  int64_t nz) {
    Block b;
    b.sx = nx * o.across;
    b.sy = ny * o.up;
    b.sz = nz * o.depth;
    b.volume = b.sx * b.sy * b.sz;
    b.value = (item.value > 0 ? item.value : item.width * item.length * item.height) * nx * ny * nz;
    b.weight = item.weight * double(nx * ny * nz);
    b.group = item.group;
    b.parts[0] = {index, o, int(nx), int(ny), int(nz), 0, 0, 0};
    return b;
}

// Every array of one item that fits, keeping only the `keep` largest in the
// order of largerFirst, plus every single box: with thousands of box types
// the arrays run into millions, and only the largest are ever searched.
void addSimpleBlocks(const std::vector<PackItem>& items, Length across, Length up, Length depth,
                     size_t keep, std::vector<Block>& largest, std::vector<Block>& singles) {
    // A heap whose top is the smallest block kept.
    std::vector<Block>& heap = largest;
    for (int i = 0; i < int(items.size()); ++i) {
        const PackItem& item = items[i];
        if (item.quantity <= 0) {
            continue;
        }
        for (const Orientation& o : orientationsOf(item)) {
            if (o.across > across || o.up > up || o.depth > depth) {
                continue;
            }
            singles.push_back(simpleBlock(item, i, o, 1, 1, 1));
            const std::vector<int64_t> xs = axisCounts(across / o.across, item.quantity);
            const std::vector<int64_t> ys = axisCounts(up / o.up, item.quantity);
            const std::vector<int64_t> zs = axisCounts(depth / o.depth, item.quantity);
            const int64_t boxVolume = o.across * o.up * o.depth;
            for (int64_t nz : zs) {
                for (int64_t ny : ys) {
                    if (nz * ny > item.quantity) {
                        break;
                    }
                    for (int64_t nx : xs) {
                        if (nz * ny * nx > item.quantity) {
                            break;
                        }
                        if (heap.size() >= keep && boxVolume * nx * ny * nz < heap.front().volume) {
                            continue; // smaller than every block kept: cheap early test
                        }
                        Block b = simpleBlock(item, i, o, nx, ny, nz);
                        if (heap.size() < keep) {
                            heap.push_back(b);
                            std::push_heap(heap.begin(), heap.end(), largerFirst);
                        } else if (largerFirst(b, heap.front())) {
                            std::pop_heap(heap.begin(), heap.end(), largerFirst);
                            heap.back() = b;
                            std::push_heap(heap.begin(), heap.end(), largerFirst);
                        }
                    }
                }
            }
        }
    }
    std::sort(heap.begin(), heap.end(), largerFirst);
}

// Two arrays side by side (along X or Z) with equal height and equal extent on
// the other horizontal axis: a gap-free cuboid whose whole top can carry boxes.
void addPairs(const std::vector<PackItem>& items, const std::vector<Block>& simple, Length across,
              Length depth, size_t limit, std::vector<Block>& out) {
    // Index simple blocks by (group, height, depth) and (group, height, across).
    std::map<std::tuple<int, Length, Length>, std::vector<int>> byDepth, byAcross;
    for (int i = 0; i < int(simple.size()); ++i) {
        const Block& b = simple[i];
        byDepth[{b.group, b.sy, b.sz}].push_back(i);
        byAcross[{b.group, b.sy, b.sx}].push_back(i);
    }
    auto demandFits = [&](const Block& a, const Block& b) {
        if (a.parts[0].item != b.parts[0].item) {
            return true;
        }
        return a.parts[0].count() + b.parts[0].count() <= items[a.parts[0].item].quantity;
    };
    auto combine = [&](const Block& a, const Block& b, bool alongX) {
        Block c;
        c.partCount = 2;
        c.group = a.group;
        c.parts[0] = a.parts[0];
        c.parts[1] = b.parts[0];
        if (alongX) {
            c.sx = a.sx + b.sx;
            c.sy = a.sy;
            c.sz = a.sz;
            c.parts[1].ox = a.sx;
        } else {
            c.sx = a.sx;
            c.sy = a.sy;
            c.sz = a.sz + b.sz;
            c.parts[1].oz = a.sz;
        }
        c.volume = a.volume + b.volume;
        c.value = a.value + b.value;
        c.weight = a.weight + b.weight;
        return c;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const bool alongX = pass == 0;
        for (const auto& [key, members] : alongX ? byDepth : byAcross) {
            for (size_t i = 0; i < members.size(); ++i) {
                for (size_t j = 0; j < members.size(); ++j) {
                    const Block& a = simple[members[i]];
                    const Block& b = simple[members[j]];
                    // Only pairs of different box shapes: equal shapes side by side
                    // differ from one array only in which item fills it, and with
                    // many items of one size they would crowd out everything else.
                    const bool sameShape = a.parts[0].box.across == b.parts[0].box.across &&
                                           a.parts[0].box.depth == b.parts[0].box.depth &&
                                           a.parts[0].box.up == b.parts[0].box.up;
                    if (sameShape || !demandFits(a, b)) {
                        continue;
                    }
                    if (alongX ? a.sx + b.sx > across : a.sz + b.sz > depth) {
                        continue;
                    }
                    // The pair and its mirror image are the same cuboid; keep one.
                    if (std::tie(a.parts[0].item, a.sx, a.sz) >
                        std::tie(b.parts[0].item, b.sx, b.sz)) {
                        continue;
                    }
                    out.push_back(combine(a, b, alongX));
                    if (out.size() >= limit) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace

std::vector<Block> buildBlocks(const std::vector<PackItem>& items, Length across, Length up,
                               Length depth, size_t maxBlocks) {
    std::vector<Block> blocks;
    std::vector<Block> singles;
    addSimpleBlocks(items, across, up, depth, maxBlocks / 2, blocks, singles);
    std::vector<Block> pairs;
    addPairs(items, blocks, across, depth, maxBlocks / 4, pairs);
    blocks.insert(blocks.end(), pairs.begin(), pairs.end());
    // Single boxes fill the last gaps; never drop them.
    std::set<std::tuple<int, Length, Length, Length>> keptSingles;
    for (const Block& b : blocks) {
        if (b.partCount == 1 && b.parts[0].count() == 1) {
            keptSingles.insert({b.parts[0].item, b.sx, b.sy, b.sz});
        }
    }
    for (const Block& s : singles) {
        if (!keptSingles.count({s.parts[0].item, s.sx, s.sy, s.sz})) {
            blocks.push_back(s);
        }
    }
    std::stable_sort(blocks.begin(), blocks.end(), largerFirst);
    return blocks;
}

} // namespace brimloload
