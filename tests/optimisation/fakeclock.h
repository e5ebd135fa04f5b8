// A clock for cOptimize that never really waits: every yield moves its time
// on by `step` seconds, the first reading (the engine's start time) can be
// followed by a jump that stands for the engine's own run, and the wall
// clock answers from a list.
#pragma once

#include "optimisation/optimizeclock.h"

#include <deque>

class FakeClock : public OptimizeClock {
public:
    double now = 0;
    double step = 1;
    double engineSeconds = 0; // added once, right after the first reading
    std::deque<qint64> wall;  // readings of wallSeconds(), the last one repeats
    int yields = 0;
    int idles = 0;

    double elapsedSeconds() override {
        const double reading = now;
        if (!startTaken_) {
            startTaken_ = true;
            now += engineSeconds;
        }
        return reading;
    }
    qint64 wallSeconds() override {
        const qint64 reading = wall.empty() ? 0 : wall.front();
        if (wall.size() > 1)
            wall.pop_front();
        return reading;
    }
    void yield() override {
        ++yields;
        now += step;
    }
    void idle() override {
        ++idles;
        now += step;
    }

private:
    bool startTaken_ = false;
};
