// File work beside the message loop, with its progress on the window.
#include "services/filework.h"

#include "services/offwindowthread.h"
#include "services/servicehost.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <thread>

#include <sys/stat.h>

namespace {

// How often the progress is shown again while a step works.
constexpr int kProgressIntervalMs = 50;

// The progress in thousandths, -1 for the bar that moves on its own.
int thousandths(const FileWork::Meter& meter) {
    const std::optional<double> share = meter ? meter() : std::nullopt;
    if (!share)
        return -1;
    return int(std::clamp(*share, 0.0, 1.0) * 1000);
}

// The size of `path` in bytes; nullopt when it cannot be read (not made yet,
// or gone already).
std::optional<double> sizeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return double(info.st_size);
}

} // namespace

FileWork::FileWork(ServiceHost& host) : m_host(host) {
    m_host.holdForFileWork(true);
}

FileWork::~FileWork() {
    m_host.holdForFileWork(false);
}

void FileWork::show(const Meter& meter) {
    m_host.showFileWorkProgress(thousandths(meter));
}

void FileWork::run(const std::function<void()>& step, const Meter& meter) {
    if (QCoreApplication::instance() == nullptr) {
        // No message loop to turn: the step runs here.
        show(meter);
        step();
        return;
    }
    runTurning(
        step, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }, meter);
}

void FileWork::run(const std::function<void()>& step, const std::function<bool()>& share,
                   const Meter& meter) {
    if (QCoreApplication::instance() == nullptr) {
        // No message loop: the share is done here while the step works.
        runTurning(
            step,
            [&share] {
                if (!share())
                    std::this_thread::yield();
            },
            meter);
        return;
    }
    runTurning(
        step,
        [&share] {
            QCoreApplication::processEvents(share() ? QEventLoop::AllEvents
                                                    : QEventLoop::WaitForMoreEvents);
        },
        meter);
}

void FileWork::runTurning(const std::function<void()>& step, const std::function<void()>& turn,
                          const Meter& meter) {
    show(meter);
    std::optional<QTimer> progress;
    if (QCoreApplication::instance()) {
        progress.emplace();
        progress->setInterval(kProgressIntervalMs);
        QObject::connect(&*progress, &QTimer::timeout, [this, &meter] { show(meter); });
        progress->start();
    }
    OffWindowThread::run(step, turn);
    progress.reset();
    show(meter);
}

FileWork::Meter FileWork::sizeAgainst(const QString& written, const QString& model) {
    return [written, model]() -> std::optional<double> {
        const std::optional<double> whole = sizeOf(model);
        if (!whole || *whole <= 0)
            return std::nullopt;
        return sizeOf(written).value_or(0) / *whole;
    };
}
