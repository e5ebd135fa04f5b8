// Steps of the start that may wait for a file another program or another
// workstation holds (the opening of the databases, the check that they take
// a write): the wait runs on a thread of its own, up to the busy time-out,
// while the splash answers and its bar creeps on by the time waited, so
// that a start that waits for a file never stands still nor looks hung.
#pragma once

#include <functional>

namespace SplashWait {

// Runs `work` on a thread of its own and turns the message loop until it
// has ended, the splash's bar moving meanwhile from where it stands towards
// `nextStep` by the time waited (never reaching it, which stays the step's
// own); then throws what `work` threw. Whatever `work`
// uses, nothing the message loop runs meanwhile may use. Without an
// application (no message loop to turn), `work` runs here.
void run(int nextStep, const std::function<void()>& work);

} // namespace SplashWait
