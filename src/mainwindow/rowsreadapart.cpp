// Reads of a panel's rows apart from the window's thread: their start, their
// progress, and the hand-over of their rows to the recordset.
#include "mainwindow/rowsreadapart.h"

#include "platform/grid/datagrid.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "services/offwindowthread.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// How often the progress is shown again while rows are read.
constexpr int kProgressIntervalMs = 50;

// What a read's thread threw, in words (empty when nothing or unknown).
QString describe(const std::exception_ptr& failure) {
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const jet::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return {};
}

} // namespace

struct RowsReadApart::Read {
    std::shared_ptr<jet::RowsApart> rows;
    std::unique_ptr<OffWindowThread::Started> thread;
    QPointer<jet::Recordset> recordset;
    QPointer<DataGrid> grid;
    // A command waits for it beside the window (awaitBeside).
    bool awaited = false;
};

struct RowsReadApart::Again {
    QPointer<jet::Recordset> recordset;
    QPointer<DataGrid> grid;
};

RowsReadApart::RowsReadApart(std::function<void(int)> progress, std::function<bool()> windowFree)
    : m_progress(std::move(progress)), m_windowFree(std::move(windowFree)) {
    m_ticks.setInterval(kProgressIntervalMs);
    connect(&m_ticks, &QTimer::timeout, this, [this] { tick(); });
}

RowsReadApart::~RowsReadApart() {
    for (const std::unique_ptr<Read>& read : m_reads)
        read->rows->cancel();
    // Each thread is waited for as its handle goes.
    m_reads.clear();
}

std::unique_ptr<RowsReadApart::Read> RowsReadApart::prepared(
    DataGrid* grid, jet::Recordset& recordset,
    const std::function<std::shared_ptr<jet::RowsApart>(std::function<void()>)>& prepare) {
    auto read = std::make_unique<Read>();
    const auto waitFor = std::make_shared<std::weak_ptr<jet::RowsApart>>();
    // A use that needs the rows meanwhile waits for the read under the wait
    // pointer; a read gone has ended.
    read->rows = prepare([waitFor] {
        if (const std::shared_ptr<jet::RowsApart> rows = waitFor->lock()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            rows->wait();
            QGuiApplication::restoreOverrideCursor();
        }
    });
    if (!read->rows)
        return nullptr;
    *waitFor = read->rows;
    read->recordset = &recordset;
    read->grid = grid;
    return read;
}

bool RowsReadApart::start(DataGrid& grid, jet::Recordset& recordset) {
    std::unique_ptr<Read> read;
    try {
        const long long atMost = recordset.unreadRowsAtMost();
        if (atMost >= 0 && atMost < kFewRows)
            return false;
        read = prepared(&grid, recordset, [&recordset](std::function<void()> await) {
            return recordset.readRowsApart(std::move(await));
        });
    } catch (const jet::Error&) {
        return false;
    }
    // Without a thread to read on, the read ends without rows, and the
    // grid's own read takes it and reads them itself.
    return read && launch(std::move(read));
}

bool RowsReadApart::launch(std::unique_ptr<Read> read) {
    const std::shared_ptr<jet::RowsApart> rows = read->rows;
    Read* started = read.get();
    try {
        read->thread = std::make_unique<OffWindowThread::Started>(
            [rows] {
                try {
                    FileSteps::checkpoint("read rows apart");
                } catch (...) {
                    // Nothing is read, and the hand-over says why.
                    rows->cancel();
                    rows->read();
                    throw;
                }
                rows->read();
            },
            [this, started](const std::exception_ptr&) { ended(started); });
    } catch (const std::exception&) {
        rows->cancel();
        rows->read();
        return false;
    }
    m_reads.push_back(std::move(read));
    showProgress();
    m_ticks.start();
    return true;
}

void RowsReadApart::awaitBeside(ServiceHost& host, jet::Recordset& recordset) {
    // A read tried again in place of one the table's columns overtook is
    // waited for in its turn.
    for (;;) {
        const auto found = std::find_if(
            m_reads.begin(), m_reads.end(),
            [&recordset](const std::unique_ptr<Read>& r) { return r->recordset == &recordset; });
        if (found == m_reads.end())
            return;
        (*found)->awaited = true;
        const std::shared_ptr<jet::RowsApart> rows = (*found)->rows;
        {
            FileWork work(host);
            const MousePointer::HourglassWhile busy;
            work.run([rows] { rows->wait(); },
                     [rows]() -> std::optional<double> {
                         const long whole = rows->rowsToRead();
                         if (whole <= 0)
                             return std::nullopt;
                         return double(std::min(rows->rowsRead(), whole)) / double(whole);
                     });
        }
        // The read's end is handed over now, unless the loop has heard of it
        // meanwhile: the command goes on with the rows in.
        const auto still =
            std::find_if(m_reads.begin(), m_reads.end(),
                         [&rows](const std::unique_ptr<Read>& r) { return r->rows == rows; });
        if (still != m_reads.end())
            ended(still->get());
    }
}

void RowsReadApart::ended(Read* read) {
    const auto found =
        std::find_if(m_reads.begin(), m_reads.end(),
                     [read](const std::unique_ptr<Read>& r) { return r.get() == read; });
    if (found == m_reads.end())
        return;
    const std::unique_ptr<Read> done = std::move(*found);
    m_reads.erase(found);
    const jet::RowsApart::EndedForNow forNow = done->rows->endedForNow();
    bool triedAgain = false;
    bool later = false;
    if (done->recordset && forNow != jet::RowsApart::EndedForNow::No) {
        // A command that waits for the rows waits for a change of columns
        // to be read past, not for a file held as long as its holder likes:
        // its own use of the file tells the planner of that.
        const bool now = done->awaited ? forNow == jet::RowsApart::EndedForNow::TableDefinedAnew
                                       : m_windowFree();
        triedAgain = now && readAgain(*done);
        later = !now;
    }
    if (m_reads.empty())
        m_progress(kAtRest);
    if (triedAgain || !done->recordset)
        return;
    try {
        done->recordset->takeRowsApart(*done->rows);
    } catch (const jet::Error& error) {
        if (later) {
            m_again.push_back({done->recordset, done->grid});
        } else if (done->grid) {
            const QString why = describe(done->thread->failure());
            done->grid->rowsNotRead(why.isEmpty() ? error.description() : why);
        }
    }
    if (m_reads.empty() && m_again.empty())
        m_ticks.stop();
}

bool RowsReadApart::readAgain(Read& done) {
    std::unique_ptr<Read> again;
    try {
        again = prepared(done.grid, *done.recordset, [&done](std::function<void()> await) {
            return done.recordset->readRowsApartAgain(*done.rows, std::move(await));
        });
    } catch (const jet::Error& error) {
        // Handed over without rows: what stood in the way is the planner's
        // to hear.
        if (done.grid)
            done.grid->rowsNotRead(error.description());
        return false;
    }
    if (!again)
        return false;
    again->awaited = done.awaited;
    const std::shared_ptr<jet::RowsApart> rows = again->rows;
    jet::Recordset& recordset = *again->recordset;
    if (launch(std::move(again)))
        return true;
    // Without a thread to read on the rows stay unread, for the next use.
    try {
        recordset.takeRowsApart(*rows);
    } catch (const jet::Error& error) {
        if (done.grid)
            done.grid->rowsNotRead(error.description());
    }
    return false;
}

void RowsReadApart::tick() {
    if (!m_reads.empty())
        showProgress();
    if (!m_again.empty() && m_windowFree())
        tryAgainWhenFree();
    if (m_reads.empty() && m_again.empty())
        m_ticks.stop();
}

void RowsReadApart::tryAgainWhenFree() {
    const std::vector<Again> again = std::exchange(m_again, {});
    for (const Again& a : again)
        if (a.grid && a.recordset && a.recordset->State() == jet::adStateOpen &&
            !a.recordset->rowsRead() && !a.recordset->rowsBeingRead())
            a.grid->readRowsAgain(*a.recordset);
}

void RowsReadApart::showProgress() {
    long done = 0;
    long whole = 0;
    for (const std::unique_ptr<Read>& read : m_reads) {
        const long toRead = read->rows->rowsToRead();
        if (toRead < 0) {
            m_progress(-1);
            return;
        }
        done += std::min(read->rows->rowsRead(), toRead);
        whole += toRead;
    }
    m_progress(whole > 0 ? int(1000 * double(done) / double(whole)) : -1);
}
