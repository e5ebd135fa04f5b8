// Wall-by-wall loading order: a topological sort of the "must come before"
// relation (support, and what stands behind a box seen from the opening),
// taking the box ready at each step that comes first in the way the load
// grows.
#include "loadorder.h"

#include <queue>
#include <tuple>

namespace brimloload {

namespace {

constexpr size_t kLargestReordered = 3000;

bool overlap(Length a0, Length a1, Length b0, Length b1) {
    return a0 < b1 && b0 < a1;
}

// True when a has to be loaded before b.
bool mustPrecede(const PackedBox& a, const PackedBox& b, bool throughOpening) {
    const bool footprints =
        overlap(a.x, a.x + a.dx, b.x, b.x + b.dx) && overlap(a.z, a.z + a.dz, b.z, b.z + b.dz);
    if (footprints && a.y + a.dy <= b.y) {
        return true; // a lies below b: b may rest on it, and from above b would cover it
    }
    if (throughOpening) {
        return a.z + a.dz <= b.z && overlap(a.x, a.x + a.dx, b.x, b.x + b.dx) &&
               overlap(a.y, a.y + a.dy, b.y, b.y + b.dy);
    }
    return false;
}

} // namespace

std::vector<PackedBox> wallOrder(const std::vector<PackedBox>& boxes, Growth growth) {
    const bool throughOpening = growth != Growth::None;
    const size_t n = boxes.size();
    if (n > kLargestReordered) {
        return boxes;
    }
    std::vector<std::vector<int>> after(n);
    std::vector<int> pending(n, 0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (i != j && mustPrecede(boxes[i], boxes[j], throughOpening)) {
                after[i].push_back(int(j));
                ++pending[j];
            }
        }
    }
    using Key = std::tuple<Length, Length, Length, int>;
    auto keyOf = [&](int i) {
        const PackedBox& b = boxes[i];
        switch (growth) {
        case Growth::Depth:
            return Key{b.z, b.y, b.x, i};
        case Growth::Across:
            return Key{b.x, b.z, b.y, i};
        case Growth::None:
            break;
        }
        return Key{b.y, b.z, b.x, i};
    };
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> ready;
    for (size_t i = 0; i < n; ++i) {
        if (pending[i] == 0) {
            ready.push(keyOf(int(i)));
        }
    }
    std::vector<PackedBox> ordered;
    ordered.reserve(n);
    while (!ready.empty()) {
        const int i = std::get<3>(ready.top());
        ready.pop();
        ordered.push_back(boxes[i]);
        for (int j : after[i]) {
            if (--pending[j] == 0) {
                ready.push(keyOf(j));
            }
        }
    }
    // The relation is acyclic for any valid sequence; should it not be, the
    // given sequence is the safe answer.
    return ordered.size() == n ? ordered : boxes;
}

} // namespace brimloload
