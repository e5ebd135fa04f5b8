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
// The time waited at which the bar stands half way to the next step: about
// the busy time-out, so that a wait that gives up is seen to move all along.
constexpr double kHalfWayMs = 5000;

// The time waited since the splash's last step, over every wait of that
// step: a step that waits for several files moves on as one wait.
double waitedSinceTheLastStep() {
    static QElapsedTimer since;
    static const fSplash* splashSeen = nullptr;
    static qsizetype stepsSeen = -1;
    const qsizetype steps = fSplash::ProgressTrail().size();
    if (fSplash::Current() != splashSeen || steps != stepsSeen || !since.isValid()) {
        splashSeen = fSplash::Current();
        stepsSeen = steps;
        since.start();
    }
    return double(since.elapsed());
}

} // namespace

void run(int nextStep, const std::function<void()>& work) {
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    const auto moveBar = [nextStep] {
        const double waited = waitedSinceTheLastStep();
        fSplash::ShowShareTowards(nextStep, waited / (waited + kHalfWayMs));
    };
    QTimer progress;
    progress.setInterval(kProgressIntervalMs);
    QObject::connect(&progress, &QTimer::timeout, moveBar);
    moveBar();
    progress.start();
    OffWindowThread::runTurningLoop(work);
}

} // namespace SplashWait
