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

// The hourglass for as long as it lives, one level of it: what was shown
// before comes back when it goes, an hourglass of an enclosing command
// included. Nothing without a graphical application.
class HourglassWhile {
public:
    HourglassWhile();
    ~HourglassWhile();
    HourglassWhile(const HourglassWhile&) = delete;
    HourglassWhile& operator=(const HourglassWhile&) = delete;

private:
    bool m_set = false;
};

} // namespace MousePointer
