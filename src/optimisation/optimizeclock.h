// The time and the message loop as cOptimize and the optimisation run see
// them: the engine call's 10-second wait, the turns of the message loop
// while the engine works, the route search's yields and duration, and the
// run's own yields go through this interface, so that tests can stand in a
// clock that does not really wait.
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
    // One turn of the wait while the engine works in a thread of its own.
    // The program's clock lets the message loop run (the window repaints,
    // the progress pane moves) and gives the processor away for a moment;
    // by default a turn only gives the processor away, so a clock that
    // counts yields and idle turns does not count these.
    virtual void engineWorking();

    // The clock of the running program: a monotonic timer, the system's
    // wall clock and the application's event loop.
    static OptimizeClock& program();
};
