// Checks of whole files told by SQLite's progress calls.
#include "platform/jet/checkheadway.h"

#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace jet {
namespace {

thread_local CheckListening* t_listener = nullptr;

// The steps of SQLite's machine between two progress calls: a call costs
// little beside them.
constexpr int kStepsPerCall = 1000;
// The steps a check takes on each page of a file of the program's tables,
// about: it walks every page, then looks every row up in each index of
// its table.
constexpr double kStepsPerPage = 1500;
// Up to this share a check moves as its calls come against the expected
// ones; beyond it ever more slowly, so that a file that takes more calls
// than its pages say still moves and never seems done before it is.
constexpr double kSteadyShare = 0.8;

double shareOf(double calls, double expected) {
    const double x = calls / expected;
    if (x < kSteadyShare)
        return x;
    const double rest = 1 - kSteadyShare;
    return 1 - rest * std::exp(-(x - kSteadyShare) / rest);
}

qint64 pageCount(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    qint64 pages = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pages = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return pages;
}

} // namespace

CheckListening::CheckListening(ChecksHeard heard) : m_heard(std::move(heard)), m_outer(t_listener) {
    t_listener = this;
}

CheckListening::~CheckListening() {
    t_listener = m_outer;
}

CheckTold::CheckTold(Connection& cn)
    : CheckTold(cn.core() && cn.core()->isOpen() ? cn.core()->db() : nullptr) {}

CheckTold::CheckTold(sqlite3* db) {
    if (t_listener == nullptr || db == nullptr)
        return;
    m_db = db;
    m_listener = t_listener;
    m_before = m_listener->m_passed;
    // A file that cannot say its size moves as a small one does.
    m_expected = std::max(1.0, double(pageCount(db)) * kStepsPerPage / kStepsPerCall);
    sqlite3_progress_handler(m_db, kStepsPerCall, &CheckTold::heard, this);
}

CheckTold::~CheckTold() {
    if (m_db == nullptr)
        return;
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    tell(m_before + 1);
}

void CheckTold::tell(double passed) {
    m_listener->m_passed = passed;
    if (m_listener->m_heard)
        m_listener->m_heard(passed);
}

int CheckTold::heard(void* told) {
    auto* self = static_cast<CheckTold*>(told);
    self->m_calls += 1;
    self->tell(self->m_before + shareOf(self->m_calls, self->m_expected));
    // The check goes on.
    return 0;
}

} // namespace jet
