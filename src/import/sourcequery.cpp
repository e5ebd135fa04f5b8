// A statement of a database source on its own thread.
#include "import/sourcequery.h"

#include "import/sourcedatabase.h"
#include "platform/sql/sqlinterrupt.h"

#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// How many rows the reading thread keeps ready: enough to keep the writer
// busy, few enough for a source without end.
constexpr size_t rowsAhead = 2000;

} // namespace

// Shared by the caller and the reading thread, which may outlive the caller.
struct SourceQueryState {
    std::mutex mutex;
    std::condition_variable room;
    std::atomic<bool> stopping{false};
    SqlInterrupt* interrupt = nullptr; // while the connection is open
    SourceQuery* owner = nullptr;      // null once the caller is gone
    bool notified = false;
    bool ended = false;
    SourceQuery::Failure failure = SourceQuery::Failure::None;
    QString connectionError;
    QStringList columns;
    std::deque<QVariantList> rows;

    // Under the mutex: tells the owner in its own thread, once until it
    // looks again.
    void notify() {
        if (owner && !notified) {
            notified = true;
            QMetaObject::invokeMethod(owner, &SourceQuery::changed, Qt::QueuedConnection);
        }
    }
    void end(SourceQuery::Failure how, const QString& why = QString()) {
        std::lock_guard lock(mutex);
        ended = true;
        failure = how;
        connectionError = why;
        notify();
    }
};

namespace {

void run(const std::shared_ptr<SourceQueryState>& state, const SourceConnection& settings,
         const QString& sql) {
    SourceDatabase source;
    if (state->stopping || !source.open(settings)) {
        state->end(SourceQuery::Failure::Connection, source.lastError());
        return;
    }
    SourceQuery::Failure failure = SourceQuery::Failure::None;
    {
        SqlInterrupt interrupt(source.database(), state->stopping);
        {
            std::lock_guard lock(state->mutex);
            state->interrupt = &interrupt;
        }
        QSqlQuery query(source.database());
        query.setForwardOnly(true);
        if (state->stopping || !query.exec(sql)) {
            failure = SourceQuery::Failure::Statement;
        } else {
            const QSqlRecord record = query.record();
            {
                std::lock_guard lock(state->mutex);
                for (int i = 0; i < record.count(); ++i)
                    state->columns.append(record.fieldName(i));
                state->notify();
            }
            while (!state->stopping && query.next()) {
                QVariantList row;
                row.reserve(record.count());
                for (int i = 0; i < record.count(); ++i)
                    row.append(query.value(i));
                std::unique_lock lock(state->mutex);
                state->room.wait(lock,
                                 [&] { return state->stopping || state->rows.size() < rowsAhead; });
                state->rows.push_back(std::move(row));
                state->notify();
            }
            if (query.lastError().isValid())
                failure = SourceQuery::Failure::Statement;
        }
        query.finish();
        std::lock_guard lock(state->mutex);
        state->interrupt = nullptr;
    }
    state->end(failure);
}

} // namespace

SourceQuery::SourceQuery(const SourceConnection& settings, const QString& sql)
    : m_state(std::make_shared<SourceQueryState>()), m_settings(settings), m_sql(sql) {
    m_state->owner = this;
}

SourceQuery::~SourceQuery() {
    stop();
    std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
}

void SourceQuery::start() {
    QThread* thread = QThread::create(
        [state = m_state, settings = m_settings, sql = m_sql] { run(state, settings, sql); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void SourceQuery::stop() {
    m_state->stopping = true;
    std::lock_guard lock(m_state->mutex);
    m_state->room.notify_all();
    if (m_state->interrupt)
        m_state->interrupt->interrupt();
}

QStringList SourceQuery::columns() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return m_state->columns;
}

std::vector<QVariantList> SourceQuery::takeRows() {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    std::vector<QVariantList> rows(std::make_move_iterator(m_state->rows.begin()),
                                   std::make_move_iterator(m_state->rows.end()));
    m_state->rows.clear();
    m_state->room.notify_all();
    return rows;
}

bool SourceQuery::hasRows() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return !m_state->rows.empty();
}

bool SourceQuery::hasEnded() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return m_state->ended || m_state->stopping;
}

SourceQuery::Failure SourceQuery::failure() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return m_state->failure;
}

QString SourceQuery::connectionError() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->connectionError;
}
