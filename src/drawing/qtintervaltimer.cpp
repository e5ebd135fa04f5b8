// The message loop's interval timer: see qtintervaltimer.h.
#include "drawing/qtintervaltimer.h"

#include <algorithm>
#include <limits>

namespace Gleamforms {

QtIntervalTimer::QtIntervalTimer(QObject* parent) : IntervalTimer(parent) {
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &IntervalTimer::Tick);
}

void QtIntervalTimer::setInterval(qint64 milliseconds) {
    interval_ = milliseconds;
}

void QtIntervalTimer::setEnabled(bool enabled) {
    // A zero interval would tick at every pass of the message loop.
    if (!enabled || interval_ <= 0) {
        timer_.stop();
        return;
    }
    const qint64 limit = std::numeric_limits<int>::max();
    timer_.start(static_cast<int>(std::min(interval_, limit)));
}

} // namespace Gleamforms
