// The pauses of the database layer's busy wait, spent beside the window.
#include "services/windowfilewait.h"

#include "platform/jet/windowwait.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "services/offwindowthread.h"
#include "services/servicehost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace WindowFileWait {
namespace {

// No click, key or wheel reaches a window while it lives, nor a close of a
// dialog: a window that went on taking them could start work on the
// connection whose statement is waiting. The main window's close is its
// own to put off (it waits for the command under way).
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close: {
            // Heard first by the window the server closes, then by its
            // widget.
            ServiceHost* host = ServiceHost::instance();
            QWidget* main = host != nullptr ? host->mainWindow() : nullptr;
            if (main != nullptr && (watched == static_cast<QObject*>(main) ||
                                    watched == static_cast<QObject*>(main->windowHandle())))
                return false;
            event->ignore();
            return true;
        }
        default:
            return false;
        }
    }
};

// One wait at a time: a statement of the window's thread that meets a held
// file while another one waits (it came from an event the turning loop
// handled) fails at once instead of nesting a second wait inside the first.
class Waiter final : public jet::WindowWait::Waiter {
public:
    bool begin(const QString&) override { return !m_pausing; }

    void pause(int ms, const std::function<void()>& onWaitingThread) override {
        if (!m_input)
            m_input = std::make_unique<InputHold>();
        if (!m_pointer) {
            m_pointer.emplace();
            if (ServiceHost* host = ServiceHost::instance())
                m_work.emplace(*host);
        }
        m_pausing = true;
        const auto sleep = [ms, onWaitingThread] {
            if (onWaitingThread)
                onWaitingThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        try {
            if (m_work)
                m_work->run(sleep);
            else
                OffWindowThread::run(
                    sleep, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        } catch (...) {
            m_pausing = false;
            throw;
        }
        m_pausing = false;
        // A statement whose end the layer does not hear of still lets the
        // window go once the loop turns again on its own.
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            if (!m_pausing)
                end();
        });
    }

    void end() override {
        m_work.reset();
        m_pointer.reset();
        m_input.reset();
    }

private:
    bool m_pausing = false;
    std::unique_ptr<InputHold> m_input;
    std::optional<MousePointer::HourglassWhile> m_pointer;
    std::optional<FileWork> m_work;
};

} // namespace

void install() {
    static Waiter waiter;
    jet::WindowWait::install(&waiter);
}

} // namespace WindowFileWait
