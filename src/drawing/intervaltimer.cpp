// The interval timer that drives TimerOff: see intervaltimer.h.
#include "drawing/intervaltimer.h"

namespace Gleamforms {

IntervalTimer::~IntervalTimer() = default;

} // namespace Gleamforms
