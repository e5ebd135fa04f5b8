// Work that takes longer than the window may stand still, and that needs
// nothing of the window: it runs on a thread of its own while the window's
// message loop keeps turning, so the window repaints and answers.
#pragma once

#include <functional>

class OptimizeClock;

namespace OffWindowThread {

// Runs `work` on a thread of its own and turns the message loop through
// `clock` (one idle turn at a time, at least one) until `work` has ended;
// then throws what `work` threw, if anything. Whatever `work` uses, nothing the message loop
// runs meanwhile may use: an SQLite connection in particular serves one
// thread at a time.
void run(const std::function<void()>& work, OptimizeClock& clock);

} // namespace OffWindowThread
