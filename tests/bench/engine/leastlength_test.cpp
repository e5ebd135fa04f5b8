// The least strip length that holds identical rectangles: against known
// pallet layouts, and against an exhaustive search cell by cell on small
// strips.
#include "leastlength.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using brimloload::Length;
using brimloload::bench::leastLength;

// Whether `count` rectangles a by b (either way round) fit in a grid of
// width w and length l: the first free cell is either left empty or gets the
// corner of a rectangle, which decides every layout once.
class CellSearch {
public:
    CellSearch(int a, int b, int w, int l) : a_(a), b_(b), w_(w), l_(l), used_(w * l, false) {}

    bool holds(int count) { return search(0, count, w_ * l_); }

private:
    bool fits(int x, int z, int dx, int dz) const {
        if (x + dx > w_ || z + dz > l_)
            return false;
        for (int i = x; i < x + dx; ++i)
            for (int j = z; j < z + dz; ++j)
                if (used_[j * w_ + i])
                    return false;
        return true;
    }
    void mark(int x, int z, int dx, int dz, bool value) {
        for (int i = x; i < x + dx; ++i)
            for (int j = z; j < z + dz; ++j)
                used_[j * w_ + i] = value;
    }
    bool search(int cell, int left, int freeCells) {
        if (left == 0)
            return true;
        if (freeCells < left * a_ * b_)
            return false;
        while (cell < w_ * l_ && used_[cell])
            ++cell;
        if (cell == w_ * l_)
            return false;
        const int x = cell % w_, z = cell / w_;
        for (int turn = 0; turn < (a_ == b_ ? 1 : 2); ++turn) {
            const int dx = turn == 0 ? a_ : b_, dz = turn == 0 ? b_ : a_;
            if (!fits(x, z, dx, dz))
                continue;
            mark(x, z, dx, dz, true);
            const bool found = search(cell + 1, left - 1, freeCells - a_ * b_);
            mark(x, z, dx, dz, false);
            if (found)
                return true;
        }
        used_[cell] = true;
        const bool found = search(cell + 1, left, freeCells - 1);
        used_[cell] = false;
        return found;
    }

    int a_, b_, w_, l_;
    std::vector<bool> used_;
};

int leastByCells(int a, int b, int w, int count) {
    for (int l = 0;; ++l)
        if (CellSearch(a, b, w, l).holds(count))
            return l;
}

TEST(LeastLength, KnownPalletLayouts) {
    const struct {
        const char* name;
        Length shortSide, longSide, width;
        int count;
        Length least;
    } cases[] = {
        {"no pallet", 800, 1200, 2352, 0, 0},
        {"one EUR pallet, long side across", 800, 1200, 2352, 1, 800},
        {"three industrial pallets", 1000, 1200, 2352, 3, 2000},
        // Staggered: 1200 across beside 1000 across, the next pair the
        // other way round, three times.
        {"six industrial pallets in a 20-foot container", 1000, 1200, 2352, 6, 3400},
        {"thirty-three EUR pallets in a trailer", 800, 1200, 2450, 33, 13200},
        {"thirty-four EUR pallets in a trailer", 800, 1200, 2450, 34, 13600},
        {"a pallet wider than the strip both ways", 2500, 2600, 2450, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leastLength(c.shortSide, c.longSide, c.width, c.count), c.least) << c.name;
}

// Small strips in whole cells, where every layout can be tried.
TEST(LeastLength, AgreesWithASearchOfEveryLayoutOnSmallStrips) {
    const struct {
        int shortSide, longSide, width;
    } strips[] = {{2, 3, 5}, {2, 3, 7}, {3, 4, 7}, {2, 5, 7}, {4, 5, 9}};
    for (const auto& s : strips)
        for (int count = 1; count <= 7; ++count)
            EXPECT_EQ(leastLength(s.shortSide, s.longSide, s.width, count),
                      leastByCells(s.shortSide, s.longSide, s.width, count))
                << s.shortSide << " x " << s.longSide << " in " << s.width << ", " << count;
}

} // namespace
