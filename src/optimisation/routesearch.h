// The shortest open route over a handful of stops: the search behind
// cOptimize::OptimizeRoute, kept apart from Qt and the events so that it can
// be tested and timed on plain numbers.
//
// The result is the one an exhaustive walk over every order of the stops in
// lexicographic order gives under its replacement rule: an order replaces the
// best one when the best total is exactly 0 or when its total is strictly
// smaller. Walking all 14! orders takes hours, so the walk is pruned: exact
// minima over subsets of stops bound what any completion of a partial route
// can still reach, and a branch that cannot replace the best order is not
// entered. Partial sums of non-negative legs only grow, so pruning never
// changes which order the walk keeps.
#pragma once

#include <functional>
#include <vector>

class RouteSearch {
public:
    // Largest number of stops after the start: the search keeps 15 positions.
    static constexpr int kMaxStops = 14;

    // A point in decimal degrees.
    struct Point {
        double longitude = 0;
        double latitude = 0;
    };

    // Leg lengths between every ordered pair of points, D(i, i) = 0, measured
    // on the raw degree values (no projection). Coordinates must be finite.
    class Distances {
    public:
        explicit Distances(const std::vector<Point>& points);
        int size() const { return size_; }
        double operator()(int from, int to) const { return legs_[from * size_ + to]; }

    private:
        int size_;
        std::vector<double> legs_;
    };

    // Where the walk reports its progress. Both may be left empty.
    struct Hooks {
        // Level 2 has handled value a2 under value a1 of level 1 (searched
        // below it, pruned it, or skipped it because it equals a1).
        std::function<void(int a1, int a2)> levelTwoHandled;
        // Level 6 has handled one of its values; the caller lets the message
        // loop run here.
        std::function<void()> levelSixHandled;
    };

    struct Route {
        std::vector<int> order; // point numbers, order[0] == 0; size n + 1
        double total = 0;       // sum of the legs, added from the start on
    };

    // Orders stops 1..n of `legs` (n = legs.size() - 1, at most kMaxStops)
    // after the fixed start 0. With n = 0 the route is the start alone with
    // total 0. Throws std::invalid_argument when n is out of range.
    static Route shortest(const Distances& legs, const Hooks& hooks = {});
};
