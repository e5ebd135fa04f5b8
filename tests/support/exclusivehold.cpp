// ExclusiveHold: the other workstation's transaction, and the database
// layer's waits heard through its hook observer.
#include "support/exclusivehold.h"

#include "platform/jet/hookobserver.h"
#include "platform/jet/sqlfunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace {

// The hold that onBusy acts on, since the hook passes no object of its own; set by the constructor
// and cleared by the destructor.
std::atomic<ExclusiveHold*> g_current = nullptr;

} // namespace

ExclusiveHold::ExclusiveHold(const QString& database, Reach reach) {
    g_current = this;
    // Only the busy hook is observed, and it is routed to onBusy.
    static const jet::HookObserver observer{nullptr, nullptr, nullptr, &ExclusiveHold::onBusy};
    jet::observeHooks(&observer);
    // Open for use from any thread: the thread that waits may end the
    // transaction.
    m_holding =
        sqlite3_open_v2(QFile::encodeName(database).constData(), &m_other,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(m_other, reach == Reach::WholeFile ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    // A workstation that writes the program's tables has the codes'
    // collation.
    if (m_holding)
        jet::SqlFunctions::registerTextCollation(m_other);
}

// Runs sql in the held transaction and marks it for COMMIT instead of ROLLBACK; the transaction
// ends only later, in onBusy.
bool ExclusiveHold::commitOnceWaitedOffTheWindowsThread(const char* sql) {
    bool wrote = false;
    {
        const std::lock_guard hold(m_lock);
        wrote = m_holding && sqlite3_exec(m_other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        m_commits = true;
    }
    // This is set after m_commits and outside the lock, so a wait that arrives meanwhile finds the
    // commit already decided.
    m_letGoWhenWaitedOff = true;
    return wrote;
}

ExclusiveHold::~ExclusiveHold() {
    // The transaction ends before the hook is removed and the connection closed.
    letGo();
    jet::observeHooks(nullptr);
    g_current = nullptr;
    sqlite3_close(m_other);
}

bool ExclusiveHold::holds() const {
    const std::lock_guard hold(m_lock);
    return m_holding;
}

void ExclusiveHold::letGo() {
    const std::lock_guard hold(m_lock);
    if (m_holding)
        sqlite3_exec(m_other, m_commits ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    m_holding = false;
}

// Notes which thread waited on the database; the first wait off the main thread after a commit was
// asked for ends the hold, and exchange makes that happen once.
void ExclusiveHold::onBusy(void*) {
    ExclusiveHold* self = g_current.load();
    if (!self)
        return;
    const bool windows = QThread::currentThread() == QCoreApplication::instance()->thread();
    (windows ? self->m_waitedOn : self->m_waitedOff).store(true);
    if (!windows && self->m_letGoWhenWaitedOff.exchange(false))
        self->letGo();
}
