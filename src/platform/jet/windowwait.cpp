// The waits of the database layer for held files, kept off the window's
// thread's sleep.
#include "platform/jet/windowwait.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace jet::WindowWait {
namespace {

// Atomic so that a Scope on any thread reads whatever install last stored; null means no waiter.
std::atomic<Waiter*> installed = nullptr;

bool onWindowThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    // False before a QCoreApplication exists, so every pause then sleeps on the calling thread.
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace

void install(Waiter* waiter) {
    installed.store(waiter);
}

Scope::Scope(const QString& file) : m_file(file) {}

Scope::~Scope() {
    end();
}

bool Scope::pause(int ms, const std::function<void()>& onWaitingThread) {
    if (m_state == State::NotBegun) {
        // The choice is made once, at the first pause, and holds until end() resets the state. Off
        // the window's thread the waiter is never asked.
        Waiter* waiter = onWindowThread() ? installed.load() : nullptr;
        if (waiter == nullptr)
            m_state = State::Here;
        else
            m_state = waiter->begin(m_file) ? State::Beside : State::Refused;
    }
    switch (m_state) {
    case State::Beside:
        // The waiter is read again at each pause, so a later install(nullptr) sends the wait to
        // sleeping here.
        if (Waiter* waiter = installed.load()) {
            waiter->pause(ms, onWaitingThread);
            return true;
        }
        // The waiter went with the window: the wait goes on here.
        m_state = State::Here;
        [[fallthrough]];
    case State::Here:
        if (onWaitingThread)
            onWaitingThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    default:
        // Refused: every pause gives false until end() resets the state.
        return false;
    }
}

void Scope::end() {
    // The waiter is told only of a wait it began. The destructor calls end(), so every begun wait
    // is ended.
    if (m_state == State::Beside)
        if (Waiter* waiter = installed.load())
            waiter->end();
    m_state = State::NotBegun;
}

} // namespace jet::WindowWait
