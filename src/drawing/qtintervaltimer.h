// The interval timer of a running program: the message loop's own timer.
#pragma once

#include "drawing/intervaltimer.h"

#include <QTimer>

namespace Gleamforms {

class GLEAMFORMS_EXPORT QtIntervalTimer : public IntervalTimer {
    Q_OBJECT
public:
    explicit QtIntervalTimer(QObject* parent = nullptr);

    // Intervals above what the message loop's timer takes (about 24 days)
    // are held at that limit; an interval of 0 never ticks.
    void setInterval(qint64 milliseconds) override;
    qint64 interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    qint64 interval_ = 10000;
};

} // namespace Gleamforms
