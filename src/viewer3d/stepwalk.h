// The step replay's walk over the loads of one container: from the current
// load, on to the end of the next step. A step is a run of consecutive loads
// with the same step number; empty step numbers count as 0.
#pragma once

#include <QtGlobal>

#include <functional>

namespace StepWalk {

struct Result {
    int position = 0;  // 1-based load the walk stops on
    qint32 target = 0; // the step number of that run; 0 when there was no next load
};

// `count` loads; `stepAt(p)` is the step number of load p (1-based).
// With a load after `current`, its step number T is the target and the walk
// stops on the last load of the run of T that starts there. On the last load
// (or beyond) the walk stays on the last load with target 0: it never wraps.
Result next(int current, int count, const std::function<qint32(int)>& stepAt);

} // namespace StepWalk
