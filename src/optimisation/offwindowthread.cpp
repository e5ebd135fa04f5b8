#include "optimisation/offwindowthread.h"

#include "optimisation/optimizeclock.h"

#include <atomic>
#include <exception>
#include <thread>

namespace OffWindowThread {

void run(const std::function<void()>& work, OptimizeClock& clock) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
    });
    {
        // Whatever a turn of the loop throws, the work it waits for ends
        // first: it holds what this frame holds.
        struct Join {
            std::thread& thread;
            ~Join() { thread.join(); }
        } join{worker};
        do
            clock.idle();
        while (!done.load(std::memory_order_acquire));
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace OffWindowThread
