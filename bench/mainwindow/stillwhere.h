// Where the window's thread stands while the window stands still, seen
// from a thread of its own: each turn of the window's loop is noted (a call
// posted every 50 ms); once the loop has not turned for 300 ms, the window's
// thread is made to note its own stack (a signal it handles, which costs it
// microseconds, so the stand-still measured is the same), and again each
// second while it stays still. The stacks of the longest stand-still since
// the last take are read back with their functions' names and places
// (addr2line over the program's own code, the exported names elsewhere).
// One at a time, made on the window's thread.
#pragma once

#include <QList>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <thread>

class StillWhere {
public:
    StillWhere();
    ~StillWhere();
    StillWhere(const StillWhere&) = delete;
    StillWhere& operator=(const StillWhere&) = delete;

    // The stacks noted during the longest stand-still since the last take
    // (each different one once), each innermost frame first as "function
    // file:line", at most `frames` of each; none when the loop never stood
    // still for 300 ms. Called on the window's thread.
    QList<QStringList> take(int frames = 14);
    // Forgets the stand-stills noted so far.
    void clear();

private:
    void watch();

    QTimer m_turns;
    std::atomic<bool> m_stop = false;
    std::thread m_watch;
};
