// The plain exhaustive route search, written as the nested levels walk every
// order of the stops in lexicographic order: the reference the pruned search
// must match exactly (tests) and the baseline it is timed against (bench).
#pragma once

#include "optimisation/routesearch.h"

#include <utility>
#include <vector>

class ExhaustiveRoute {
public:
    // Every (a1, a2) for which level 2 handled a value, in order.
    std::vector<std::pair<int, int>> levelTwo;

    RouteSearch::Route run(const RouteSearch::Distances& legs) {
        legs_ = &legs;
        n_ = legs.size() - 1;
        current_.assign(n_ + 2, 0);
        used_.assign(n_ + 2, false);
        best_ = {std::vector<int>(n_ + 1, 0), 0.0};
        levelTwo.clear();
        if (n_ > 0)
            level(1);
        return best_;
    }

private:
    void level(int k) {
        for (int v = 1; v <= n_; ++v) {
            if (!used_[v]) {
                current_[k] = v;
                used_[v] = true;
                if (k == n_)
                    evaluate();
                // Level 2 runs under every value of level 1, also when level
                // 1 completed the order (a single stop).
                if (k < n_ || k == 1)
                    level(k + 1);
                used_[v] = false;
            }
            if (k == 2)
                levelTwo.emplace_back(current_[1], v);
        }
    }

    void evaluate() {
        double total = 0;
        for (int k = 1; k <= n_; ++k)
            total = total + (*legs_)(current_[k - 1], current_[k]);
        if (best_.total == 0)
            setBest(total);
        if (total < best_.total)
            setBest(total);
    }

    void setBest(double total) {
        best_.order.assign(current_.begin(), current_.begin() + n_ + 1);
        best_.total = total;
    }

    const RouteSearch::Distances* legs_ = nullptr;
    int n_ = 0;
    std::vector<int> current_;
    std::vector<bool> used_;
    RouteSearch::Route best_;
};
