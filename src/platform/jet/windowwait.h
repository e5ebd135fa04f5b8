// jet::WindowWait: how the database layer waits for a file that another
// program holds when the wait falls on the window's thread. There it never
// sleeps: the window must go on painting and answering. The program hands
// the layer a waiter that spends each pause beside the window (a thread of
// its own sleeps while the message loop turns, the window held meanwhile);
// the statement is then tried again, as SQLite's own busy time-out would,
// and fails with Error::FileInUse once the time-out is spent. Without a
// waiter (a program without a window) the layer sleeps as SQLite would.
#pragma once

#include <QString>

#include <functional>

namespace jet::WindowWait {

class Waiter {
public:
    virtual ~Waiter() = default;
    // A wait for `file` begins on the window's thread. False when no wait
    // can be held now (one is under way already): the statement then fails
    // at once.
    virtual bool begin(const QString& file) = 0;
    // Spends `ms` milliseconds beside the window; `onWaitingThread` runs on
    // the thread that sleeps, just before it does.
    virtual void pause(int ms, const std::function<void()>& onWaitingThread) = 0;
    // The wait begun is over: the file was had, or the wait given up.
    virtual void end() = 0;
};

// Makes `waiter` (which outlives its use; null: none) the one waiter of
// every connection of the layer. Called on the window's thread.
void install(Waiter* waiter);

// The one wait of the window's thread for a held file, for as long as it
// lives: begun when the first pause is asked for on the window's thread,
// ended when it goes. Off the window's thread, or without a waiter, pauses
// sleep on the calling thread.
class Scope {
public:
    explicit Scope(const QString& file);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Whether the wait may go on: false on the window's thread when the
    // waiter could not begin one (the caller fails at once).
    bool pause(int ms, const std::function<void()>& onWaitingThread = {});
    // Ends the wait now (the scope's end would).
    void end();

private:
    QString m_file;
    enum class State { NotBegun, Beside, Here, Refused } m_state = State::NotBegun;
};

} // namespace jet::WindowWait
