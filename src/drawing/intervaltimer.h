// The interval timer that drives TimerOff: enabled, it ticks once per
// interval on the thread of the message loop. TimerOff takes any
// implementation, so a test can drive it with a clock of its own instead of
// waiting for real minutes.
#pragma once

#include "drawing/gleamformsexport.h"

#include <QObject>

namespace Gleamforms {

class GLEAMFORMS_EXPORT IntervalTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IntervalTimer() override;

    // The interval in milliseconds; it takes effect when the timer is next
    // enabled.
    virtual void setInterval(qint64 milliseconds) = 0;
    virtual qint64 interval() const = 0;
    // Enabling (again) starts a fresh interval; disabling stops the ticks.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

signals:
    void Tick();
};

} // namespace Gleamforms
