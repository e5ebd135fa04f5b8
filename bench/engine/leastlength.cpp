#include "leastlength.h"

#include <algorithm>
#include <set>
#include <vector>

namespace brimloload::bench {

namespace {

// Whether a strip of a given length holds the rectangles, by a search of
// every layout that matters. Any layout can be pushed towards the strip's
// start and towards its left side until no rectangle moves, without growing.
// In such a layout every corner lies at a sum of the rectangles' sides, and,
// taken in order of their distance from the start (then from the left side),
// each rectangle rests on the outline that those before it leave. The search
// places the rectangles in that order; what lies below the last one placed
// can take no further rectangle, so the outline is raised to it, and an
// outline from which no layout was found is not tried again.
class StripSearch {
public:
    StripSearch(Length a, Length b, Length width, int count)
        : sides_{{a, b}, {b, a}}, count_(count), area_(a * b) {
        if (a == b) {
            sides_.pop_back();
        }
        for (Length i = 0; i * a <= width; ++i) {
            for (Length j = 0; i * a + j * b <= width; ++j) {
                points_.push_back(i * a + j * b);
            }
        }
        points_.push_back(width);
        std::sort(points_.begin(), points_.end());
        points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
    }

    bool holds(Length length) {
        length_ = length;
        failed_.clear();
        std::vector<Length> outline(points_.size() - 1, 0);
        return place(outline, 0, -1, 0);
    }

    // The sums of the sides up to `most`, in order: the lengths a layout
    // pushed to the start can have.
    std::vector<Length> lengthsUpTo(Length most) const {
        std::vector<Length> lengths;
        for (Length i = 0; i * sides_[0].first <= most; ++i) {
            for (Length j = 0; i * sides_[0].first + j * sides_[0].second <= most; ++j) {
                lengths.push_back(i * sides_[0].first + j * sides_[0].second);
            }
        }
        std::sort(lengths.begin(), lengths.end());
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        return lengths;
    }

private:
    bool place(std::vector<Length>& outline, Length lastZ, int lastX, int placed) {
        if (placed == count_) {
            return true;
        }
        Length free = 0;
        for (size_t k = 0; k < outline.size(); ++k) {
            free += (points_[k + 1] - points_[k]) * (length_ - outline[k]);
        }
        if (free < (count_ - placed) * area_) {
            return false;
        }
        std::vector<Length> key = outline;
        key.push_back(lastZ);
        key.push_back(lastX);
        key.push_back(placed);
        if (failed_.count(key) != 0) {
            return false;
        }
        for (int x = 0; x + 1 < int(points_.size()); ++x) {
            for (const auto& [across, along] : sides_) {
                const auto end = std::find(points_.begin() + x, points_.end(), points_[x] + across);
                if (end == points_.end()) {
                    continue; // beyond the strip's width
                }
                const int to = int(end - points_.begin());
                const Length z = *std::max_element(outline.begin() + x, outline.begin() + to);
                if (z < lastZ || (z == lastZ && x <= lastX) || z + along > length_) {
                    continue;
                }
                std::vector<Length> next = outline;
                std::fill(next.begin() + x, next.begin() + to, z + along);
                for (Length& height : next) {
                    height = std::max(height, z);
                }
                if (place(next, z, x, placed + 1)) {
                    return true;
                }
            }
        }
        failed_.insert(std::move(key));
        return false;
    }

    std::vector<std::pair<Length, Length>> sides_; // across, along
    int count_;
    Length area_;
    std::vector<Length> points_; // where a corner may lie across the strip
    Length length_ = 0;
    std::set<std::vector<Length>> failed_;
};

} // namespace

Length leastLength(Length shortSide, Length longSide, Length width, int count) {
    if (count <= 0) {
        return 0;
    }
    if (std::min(shortSide, longSide) > width || std::min(shortSide, longSide) <= 0) {
        return -1;
    }
    StripSearch search(shortSide, longSide, width, count);
    // One rectangle after another along the strip always holds them.
    const Length most = Length(count) * std::max(shortSide, longSide);
    const Length areaBound = (Length(count) * shortSide * longSide + width - 1) / width;
    for (const Length length : search.lengthsUpTo(most)) {
        if (length >= areaBound && search.holds(length)) {
            return length;
        }
    }
    return most;
}

} // namespace brimloload::bench
