// How far work of several steps has come, told from the thread that does it
// and shown from the window's: each step owns a stretch of the whole, and
// says how far through it it is by a meter, asked on the window's thread,
// or by the share its thread tells. Some work tells nothing for a while (a
// table emptied at once, the first pages of a check): while its step tells
// nothing, it is seen to go on by the time it has taken, over the first
// part of its stretch, and what it tells then fills the rest. The share
// shown never goes back.
#pragma once

#include "services/filework.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class StepHeadway {
public:
    // The step that begins now lies between `from` and `to` of the whole (0
    // to 1), and has come as far as `meter` says, nothing while it cannot
    // tell. On any thread.
    void enter(double from, double to, FileWork::Meter meter = {});
    // As enter, the step's share told through the function returned, on any
    // thread; nothing until it is first told.
    std::function<void(double share)> enterTold(double from, double to);
    // The share of the whole that the work has reached, never less than
    // before. On the window's thread.
    double share();

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_mutex;
    double m_from = 0;
    double m_to = 0;
    FileWork::Meter m_meter;
    Clock::time_point m_entered = Clock::now();
    bool m_told = false; // the step's meter has told something
    double m_crept = 0;  // the share of the stretch it moved by its time
    double m_shown = 0;
};
