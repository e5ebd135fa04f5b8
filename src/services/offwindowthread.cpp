#include "services/offwindowthread.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>
#include <utility>

namespace OffWindowThread {

struct Started::State {
    std::thread thread;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::function<void(std::exception_ptr)> ended;

    void join() {
        if (thread.joinable())
            thread.join();
    }
};

Started::Started(std::function<void()> work, std::function<void(std::exception_ptr)> ended)
    : m_state(std::make_shared<State>()) {
    m_state->ended = std::move(ended);
    const std::weak_ptr<State> handle = m_state;
    State* state = m_state.get();
    // The thread reaches the state as long as it runs: the handle, which
    // owns the state, waits for it before it goes.
    state->thread = std::thread([state, handle, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
        state->done.notify_all();
        // Wakes a turn of the loop that waits for events, and brings the end
        // to the application's thread, unless its handle has gone by then.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [handle] {
                    const std::shared_ptr<State> ending = handle.lock();
                    if (!ending)
                        return;
                    ending->join();
                    if (std::function<void(std::exception_ptr)> ended =
                            std::exchange(ending->ended, nullptr))
                        ended(ending->failure);
                },
                Qt::QueuedConnection);
    });
}

Started::~Started() {
    m_state->ended = nullptr;
    m_state->join();
}

bool Started::hasEnded() const {
    return m_state->done.load(std::memory_order_acquire);
}

void Started::wait() {
    while (!m_state->done.load(std::memory_order_acquire))
        m_state->done.wait(false, std::memory_order_acquire);
    m_state->join();
}

std::exception_ptr Started::failure() const {
    return hasEnded() ? m_state->failure : nullptr;
}

void run(const std::function<void()>& work, const std::function<void()>& turn) {
    // Whatever a turn of the loop throws, the work it waits for ends first:
    // the handle waits for it, and it holds what this frame holds.
    Started started(work, {});
    do
        turn();
    while (!started.hasEnded());
    started.wait();
    if (const std::exception_ptr failure = started.failure())
        std::rethrow_exception(failure);
}

void runTurningLoop(const std::function<void()>& work) {
    run(work, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
}

} // namespace OffWindowThread
