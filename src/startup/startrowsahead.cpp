// The main window's rows read beside the start.
#include "startup/startrowsahead.h"

#include "mainwindow/fmain.h"
#include "services/offwindowthread.h"
#include "startup/fsplash.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// How often the splash's bar is moved on while the start waits.
constexpr int kProgressIntervalMs = 50;

} // namespace

StartRowsAhead::StartRowsAhead() : m_ahead(fMain::prepareRowsAhead()) {
    if (QCoreApplication::instance() == nullptr) {
        // No message loop to turn meanwhile: the rows are read here.
        m_ahead.read();
        return;
    }
    const RowsAhead ahead = m_ahead;
    m_reading = std::make_unique<OffWindowThread::Started>(
        [ahead] { ahead.read(); }, std::function<void(std::exception_ptr)>());
}

StartRowsAhead::~StartRowsAhead() {
    if (!m_reading)
        return;
    m_ahead.cancel();
    // The handle waits for the reads to end.
    m_reading.reset();
}

void StartRowsAhead::handTo(fMain& window, int nextStep) {
    if (m_reading) {
        const auto moveBar = [this, nextStep] {
            fSplash::ShowShareTowards(nextStep, m_ahead.shareRead().value_or(0));
        };
        QTimer progress;
        progress.setInterval(kProgressIntervalMs);
        QObject::connect(&progress, &QTimer::timeout, moveBar);
        moveBar();
        progress.start();
        // The end of the reads wakes a turn that waits for events.
        while (!m_reading->hasEnded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        progress.stop();
        m_reading.reset();
        moveBar();
    }
    window.takeRowsAhead(m_ahead);
}
