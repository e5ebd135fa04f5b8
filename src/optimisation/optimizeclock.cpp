// The program's clock: a monotonic timer for the engine wait, the system
// clock for the whole seconds of a route search, and the application's
// event loop for the yields.
#include "optimisation/optimizeclock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

namespace {

class ProgramClock final : public OptimizeClock {
public:
    ProgramClock() { timer_.start(); }

    double elapsedSeconds() override { return timer_.nsecsElapsed() / 1e9; }
    qint64 wallSeconds() override { return QDateTime::currentSecsSinceEpoch(); }
    void yield() override { QCoreApplication::processEvents(); }
    void idle() override {
        QCoreApplication::processEvents();
        // The wait would otherwise spin a processor at full load for 10 s.
        QThread::msleep(1);
    }
    void engineWorking() override { idle(); }

private:
    QElapsedTimer timer_;
};

} // namespace

void OptimizeClock::engineWorking() {
    QThread::msleep(1);
}

OptimizeClock& OptimizeClock::program() {
    static ProgramClock clock;
    return clock;
}
