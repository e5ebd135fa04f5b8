// The application-wide mouse pointer: the hourglass while the user waits, and
// back to the default (every hourglass set so far removed).
#pragma once

namespace MousePointer {

void hourglass();
void normal();

// Gives the default pointer back when it goes, whichever way the scope that
// holds it is left: a command that sets the hourglass, or calls what sets
// it, holds one so that no early return leaves the hourglass on.
class RestoreAtExit {
public:
    RestoreAtExit() = default;
    ~RestoreAtExit() { normal(); }
    RestoreAtExit(const RestoreAtExit&) = delete;
    RestoreAtExit& operator=(const RestoreAtExit&) = delete;
};

} // namespace MousePointer
