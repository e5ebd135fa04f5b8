// Block generation: simple arrays of one item, then flat-topped pairs.
#include "blockset.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace brimloload {

std::vector<Orientation> orientationsOf(const PackItem& item) {
    std::vector<Orientation> result;
    const Length w = item.width, l = item.length, h = item.height;
    std::vector<Orientation> all = {{w, h, l}, {l, h, w}};
    if (!item.upright) {
        all.push_back({w, l, h});
        all.push_back({h, l, w});
        all.push_back({l, w, h});
        all.push_back({h, w, l});
    }
    for (const Orientation& o : all) {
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
    // Among equal volumes prefer fewer parts, then lower, deeper-reaching shapes:
    // a fixed order keeps the plan deterministic.
    return std::tie(a.partCount, a.sy, a.sz, a.sx, a.parts[0].item) <
           std::tie(b.partCount, b.sy, b.sz, b.sx, b.parts[0].item);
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

void addSimpleBlocks(const std::vector<PackItem>& items, Length across, Length up, Length depth,
                     std::vector<Block>& out) {
    for (int i = 0; i < int(items.size()); ++i) {
        const PackItem& item = items[i];
        if (item.quantity <= 0) {
            continue;
        }
        for (const Orientation& o : orientationsOf(item)) {
            if (o.across > across || o.up > up || o.depth > depth) {
                continue;
            }
            const std::vector<int64_t> xs = axisCounts(across / o.across, item.quantity);
            const std::vector<int64_t> ys = axisCounts(up / o.up, item.quantity);
            const std::vector<int64_t> zs = axisCounts(depth / o.depth, item.quantity);
            for (int64_t nz : zs) {
                for (int64_t ny : ys) {
                    if (nz * ny > item.quantity) {
                        break;
                    }
                    for (int64_t nx : xs) {
                        if (nz * ny * nx > item.quantity) {
                            break;
                        }
                        Block b;
                        b.sx = nx * o.across;
                        b.sy = ny * o.up;
                        b.sz = nz * o.depth;
                        b.volume = b.sx * b.sy * b.sz;
                        b.value =
                            (item.value > 0 ? item.value : item.width * item.length * item.height) *
                            nx * ny * nz;
                        b.weight = item.weight * double(nx * ny * nz);
                        b.group = item.group;
                        b.parts[0] = {i, o, int(nx), int(ny), int(nz), 0, 0, 0};
                        out.push_back(b);
                    }
                }
            }
        }
    }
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
    std::vector<Block> simple;
    addSimpleBlocks(items, across, up, depth, simple);
    std::stable_sort(simple.begin(), simple.end(), largerFirst);

    std::vector<Block> blocks;
    std::vector<Block> singles;
    for (const Block& b : simple) {
        if (b.parts[0].count() == 1) {
            singles.push_back(b);
        }
    }
    const size_t simpleKept = std::min(simple.size(), maxBlocks / 2);
    blocks.assign(simple.begin(), simple.begin() + simpleKept);
    std::vector<Block> pairs;
    addPairs(items, blocks, across, depth, std::min(maxBlocks - blocks.size(), maxBlocks / 4),
             pairs);
    blocks.insert(blocks.end(), pairs.begin(), pairs.end());
    if (simpleKept < simple.size()) {
        // Single boxes fill the last gaps; never drop them.
        for (const Block& s : singles) {
            const bool kept = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) {
                return b.partCount == 1 && b.parts[0].count() == 1 &&
                       b.parts[0].item == s.parts[0].item && b.sx == s.sx && b.sy == s.sy &&
                       b.sz == s.sz;
            });
            if (!kept) {
                blocks.push_back(s);
            }
        }
    }
    std::stable_sort(blocks.begin(), blocks.end(), largerFirst);
    return blocks;
}

} // namespace brimloload
