// Work that takes longer than the window may stand still, and that needs
// nothing of the window: it runs on a thread of its own while the window's
// message loop keeps turning, so the window repaints and answers.
#pragma once

#include <functional>

namespace OffWindowThread {

// Runs `work` on a thread of its own and calls `turn` (one turn of the
// message loop, at least one) until `work` has ended; then throws what
// `work` threw, if anything. A turn that waits for events is woken when the
// work ends. Whatever `work` uses, nothing the message loop runs meanwhile
// may use: an SQLite connection in particular serves one thread at a time.
void run(const std::function<void()>& work, const std::function<void()>& turn);

} // namespace OffWindowThread
