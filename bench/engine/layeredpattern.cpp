// Guillotine dynamic programming on the lengths reachable as i * a + j * b.
#include "layeredpattern.h"

#include <algorithm>
#include <vector>

namespace brimloload::bench {

namespace {

std::vector<int64_t> reachable(int64_t limit, int64_t a, int64_t b) {
    std::vector<int64_t> points;
    for (int64_t i = 0; i * a <= limit; ++i) {
        for (int64_t j = 0; i * a + j * b <= limit; ++j) {
            points.push_back(i * a + j * b);
        }
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

} // namespace

int64_t bestLayeredCount(int64_t width, int64_t length, int64_t up, int64_t a, int64_t b,
                         int64_t boxHeight) {
    if (boxHeight > up) {
        return 0;
    }
    const std::vector<int64_t> xs = reachable(width, a, b), ys = reachable(length, a, b);
    const size_t nx = xs.size(), ny = ys.size();
    std::vector<int64_t> best(nx * ny, 0);
    for (size_t i = 0; i < nx; ++i) {
        for (size_t j = 0; j < ny; ++j) {
            const int64_t w = xs[i], l = ys[j];
            int64_t v = ((w >= a && l >= b) || (w >= b && l >= a)) ? 1 : 0;
            for (size_t k = 1; k < i && xs[k] <= w / 2; ++k) { // cut across the width
                const size_t rest =
                    size_t(std::upper_bound(xs.begin(), xs.end(), w - xs[k]) - xs.begin()) - 1;
                v = std::max(v, best[k * ny + j] + best[rest * ny + j]);
            }
            for (size_t k = 1; k < j && ys[k] <= l / 2; ++k) { // cut across the length
                const size_t rest =
                    size_t(std::upper_bound(ys.begin(), ys.end(), l - ys[k]) - ys.begin()) - 1;
                v = std::max(v, best[i * ny + k] + best[i * ny + rest]);
            }
            best[i * ny + j] = v;
        }
    }
    return best.back() * (up / boxHeight);
}

} // namespace brimloload::bench
