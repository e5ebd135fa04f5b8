#include "services/offwindowthread.h"

#include <QCoreApplication>

#include <atomic>
#include <exception>
#include <thread>

namespace OffWindowThread {

void run(const std::function<void()>& work, const std::function<void()>& turn) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        // Wakes a turn that waits for events.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] {}, Qt::QueuedConnection);
    });
    {
        // Whatever a turn of the loop throws, the work it waits for ends
        // first: it holds what this frame holds.
        struct Join {
            std::thread& thread;
            ~Join() { thread.join(); }
        } join{worker};
        do
            turn();
        while (!done.load(std::memory_order_acquire));
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace OffWindowThread
