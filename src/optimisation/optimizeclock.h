// The time and the message loop as cOptimize sees them: the engine call's
// 10-second wait and the route search's yields and duration go through this
// interface, so that tests can stand in a clock that does not really wait.
#pragma once

#include <QtGlobal>

class OptimizeClock {
public:
    virtual ~OptimizeClock() = default;

    // Seconds with fractions since an arbitrary fixed moment; never jumps
    // back, whatever the time of day.
    virtual double elapsedSeconds() = 0;
    // The date and time in whole seconds since the epoch.
    virtual qint64 wallSeconds() = 0;
    // Lets the message loop process the pending events once.
    virtual void yield() = 0;
    // One turn of a wait loop: like yield(), but may also give the processor
    // away for a moment, since nothing else is to be done.
    virtual void idle() { yield(); }

    // The clock of the running program: a monotonic timer, the system's
    // wall clock and the application's event loop.
    static OptimizeClock& program();
};
