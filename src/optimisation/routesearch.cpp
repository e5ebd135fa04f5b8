// The pruned walk over route orders. Three facts keep its result equal to the
// exhaustive walk's:
// - f, the exact minimum (in the same left-to-right double additions the walk
//   uses) of every partial route that ends at a stop after a set of stops,
//   gives the shortest total T* exactly, because x -> x + d is monotone in
//   floating point;
// - h, the minimum completion from a stop after a set of stops, bounds what a
//   branch can still reach; the branch is compared with a small safety margin
//   so that rounding can never prune an order that would have been kept;
// - a total of 0 re-arms the replacement rule (the next order replaces the
//   best one whatever its total), so when T* is 0 the walk restarts its rule
//   after the last zero-total order, which is found directly.
#include "optimisation/routesearch.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kRelativeMargin = 1e-9;
constexpr double kAbsoluteMargin = 1e-300;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Subset tables indexed by (set of stops, point): stop k is bit k - 1.
class SubsetTable {
public:
    SubsetTable(int stops, double fill)
        : points_(stops + 1), values_(static_cast<size_t>(points_) << stops, fill) {}
    double& at(unsigned mask, int point) { return values_[mask * points_ + point]; }
    double at(unsigned mask, int point) const { return values_[mask * points_ + point]; }

private:
    int points_;
    std::vector<double> values_;
};

class Walk {
public:
    Walk(const RouteSearch::Distances& legs, const RouteSearch::Hooks& hooks)
        : legs_(legs), hooks_(hooks), n_(legs.size() - 1), full_((1u << n_) - 1),
          completion_(n_, kInfinity), current_(n_ + 1, 0) {
        best_.order.assign(n_ + 1, 0);
    }

    RouteSearch::Route run() {
        if (n_ == 0)
            return best_;
        const double shortest = shortestTotal();
        fillCompletions();
        if (shortest > 0) {
            target_ = shortest;
        } else {
            // Every order up to the last zero-total one ends with the rule
            // re-armed; only the orders after it compete.
            after_ = lastZeroOrder();
            if (isLastOrder(after_)) {
                best_.order = after_;
                best_.total = 0;
                done_ = true;
            }
        }
        level(1, 0, 0, 0.0, !after_.empty(), true);
        return best_;
    }

private:
    double shortestTotal() const {
        SubsetTable reach(n_, kInfinity);
        for (int v = 1; v <= n_; ++v)
            reach.at(bit(v), v) = 0.0 + legs_(0, v);
        for (unsigned mask = 1; mask <= full_; ++mask) {
            for (int last = 1; last <= n_; ++last) {
                const double sum = reach.at(mask, last);
                if (!(mask & bit(last)) || sum == kInfinity)
                    continue;
                for (int v = 1; v <= n_; ++v) {
                    if (mask & bit(v))
                        continue;
                    double& next = reach.at(mask | bit(v), v);
                    next = std::fmin(next, sum + legs_(last, v));
                }
            }
        }
        double shortest = kInfinity;
        for (int last = 1; last <= n_; ++last)
            shortest = std::fmin(shortest, reach.at(full_, last));
        return shortest;
    }

    void fillCompletions() {
        for (int last = 0; last <= n_; ++last)
            completion_.at(full_, last) = 0;
        for (unsigned mask = full_; mask-- > 0;) {
            for (int last = 0; last <= n_; ++last) {
                double rest = kInfinity;
                for (int v = 1; v <= n_; ++v) {
                    if (!(mask & bit(v)))
                        rest = std::fmin(rest, legs_(last, v) + completion_.at(mask | bit(v), v));
                }
                completion_.at(mask, last) = rest;
            }
        }
    }

    // The lexicographically last order whose legs are all 0 (one exists when
    // the shortest total is 0): the largest stop at each position from which
    // a zero-length completion remains.
    std::vector<int> lastZeroOrder() const {
        std::vector<int> order(n_ + 1, 0);
        unsigned mask = 0;
        for (int k = 1; k <= n_; ++k) {
            for (int v = n_; v >= 1; --v) {
                if (!(mask & bit(v)) && legs_(order[k - 1], v) == 0 &&
                    completion_.at(mask | bit(v), v) == 0) {
                    order[k] = v;
                    mask |= bit(v);
                    break;
                }
            }
        }
        return order;
    }

    bool isLastOrder(const std::vector<int>& order) const {
        for (int k = 1; k <= n_; ++k) {
            if (order[k] != n_ + 1 - k)
                return false;
        }
        return true;
    }

    // Whether no order below a partial route with sum `sum` ending at `last`
    // after `mask` can become the best one.
    bool hopeless(unsigned mask, int last, double sum) const {
        const double lower =
            (sum + completion_.at(mask, last)) * (1 - kRelativeMargin) - kAbsoluteMargin;
        if (best_.total != 0 && lower >= best_.total)
            return true;
        return target_ > 0 && lower > target_;
    }

    void evaluate(double total) {
        if (best_.total == 0 || total < best_.total) {
            best_.order = current_;
            best_.total = total;
            if (target_ > 0 && total == target_)
                done_ = true;
        }
    }

    // Level k chooses route position k. `tight`: the route so far equals the
    // start of after_, so only values from after_[k] on are open. `active`:
    // false when the branch is pruned; levels 1 and 2 still run through their
    // values then, because the progress events follow them.
    void level(int k, unsigned mask, int last, double sum, bool tight, bool active) {
        if (!active && k > 2)
            return;
        for (int v = 1; v <= n_; ++v) {
            if (!(mask & bit(v)))
                handle(k, mask, last, sum, tight, active, v);
            if (k == 2 && hooks_.levelTwoHandled)
                hooks_.levelTwoHandled(current_[1], v);
            if (k == 6 && hooks_.levelSixHandled)
                hooks_.levelSixHandled();
        }
    }

    void handle(int k, unsigned mask, int last, double sum, bool tight, bool active, int v) {
        const bool open = active && !done_ && !(tight && v < after_[k]);
        const bool stillTight = tight && v == after_[k];
        const double next = sum + legs_(last, v);
        current_[k] = v;
        if (k == n_) {
            if (open && !stillTight)
                evaluate(next);
            if (k == 1)
                level(2, mask | bit(v), v, next, false, false);
            return;
        }
        const unsigned nextMask = mask | bit(v);
        level(k + 1, nextMask, v, next, stillTight, open && !hopeless(nextMask, v, next));
    }

    static unsigned bit(int stop) { return 1u << (stop - 1); }

    const RouteSearch::Distances& legs_;
    const RouteSearch::Hooks& hooks_;
    const int n_;
    const unsigned full_;
    SubsetTable completion_;
    std::vector<int> current_;
    std::vector<int> after_; // empty unless only orders after it compete
    double target_ = 0;      // the exact shortest total when it is above 0
    bool done_ = false;
    RouteSearch::Route best_;
};

} // namespace

RouteSearch::Distances::Distances(const std::vector<Point>& points)
    : size_(static_cast<int>(points.size())), legs_(points.size() * points.size()) {
    for (int i = 0; i < size_; ++i) {
        for (int j = 0; j < size_; ++j) {
            const double dLat = points[j].latitude - points[i].latitude;
            const double dLng = points[j].longitude - points[i].longitude;
            legs_[i * size_ + j] = std::sqrt(dLat * dLat + dLng * dLng);
        }
    }
}

RouteSearch::Route RouteSearch::shortest(const Distances& legs, const Hooks& hooks) {
    const int stops = legs.size() - 1;
    if (stops < 0 || stops > kMaxStops)
        throw std::invalid_argument("route search: stops must be 0 to 14, got " +
                                    std::to_string(stops));
    return Walk(legs, hooks).run();
}
