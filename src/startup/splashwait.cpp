// The start's waits for a file, beside the splash.
#include "startup/splashwait.h"

#include "services/offwindowthread.h"
#include "startup/fsplash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace SplashWait {

namespace {

// How often the splash's bar is moved on while the start waits.
constexpr int kProgressIntervalMs = 50;
// The time waited at which the bar has gone half the rest of the way to the
// next step: about the busy time-out, so that a wait that gives up is seen
// to move all along.
constexpr double kHalfWayMs = 5000;

} // namespace

void run(int nextStep, const std::function<void()>& work) {
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    // Each wait goes on from where the bar stands, which work or waits
    // before it between the same two steps may have moved.
    const double before = fSplash::ShareShownTowards(nextStep);
    QElapsedTimer since;
    since.start();
    const auto moveBar = [nextStep, before, &since] {
        const double waited = double(since.elapsed());
        fSplash::ShowShareTowards(nextStep, before + (1 - before) * waited / (waited + kHalfWayMs));
    };
    QTimer progress;
    progress.setInterval(kProgressIntervalMs);
    QObject::connect(&progress, &QTimer::timeout, moveBar);
    moveBar();
    progress.start();
    OffWindowThread::runTurningLoop(work);
}

} // namespace SplashWait
