// Work that takes longer than the window may stand still, and that needs
// nothing of the window: it runs on a thread of its own while the window's
// message loop keeps turning, so the window repaints and answers. Either the
// window's thread waits for it, turning the loop (run), or goes on with its
// own work and hears of the end from its loop (Started).
#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace OffWindowThread {

// Runs `work` on a thread of its own and calls `turn` (one turn of the
// message loop, at least one) until `work` has ended; then throws what
// `work` threw, if anything. A turn that waits for events is woken when the
// work ends. Whatever `work` uses, nothing the message loop runs meanwhile
// may use: an SQLite connection in particular serves one thread at a time.
void run(const std::function<void()>& work, const std::function<void()>& turn);

// run with the application's own turn: the loop waits for events and
// handles them as they come.
void runTurningLoop(const std::function<void()>& work);

// `work` started on a thread of its own, the thread that starts it going on
// at once. When the work has ended, `ended` runs on the application's (the
// window's) thread from its message loop, with what the work threw (null
// when nothing), unless the handle has gone by then. The handle waits for
// the work when it goes.
class Started {
public:
    Started(std::function<void()> work, std::function<void(std::exception_ptr)> ended);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Whether the work has ended (from any thread).
    bool hasEnded() const;
    // Waits on the calling thread, without turning its loop, until the work
    // has ended; `ended` still runs from the loop afterwards.
    void wait();
    // What the work threw, once it has ended (null when nothing).
    std::exception_ptr failure() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace OffWindowThread
