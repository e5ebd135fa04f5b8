// The slices of the document handed from the window's thread to the writer.
#include "reports/htmlexportwork.h"

#include "platform/grid/gridhtmlexport.h"
#include "services/filework.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace HtmlExportWork {
namespace {

// How long the window's thread makes rows before its loop turns again, in
// ms: the window answers at once, and the turns cost next to nothing.
constexpr int kSliceMs = 20;
// Rows made between two looks at the clock.
constexpr int kRowsBetweenLooks = 64;
// Bytes made and not yet written beyond which the window's thread waits for
// the writer: a slow disk does not fill the memory with the document.
constexpr qsizetype kMostWaiting = qsizetype(32) << 20;

// The slices on their way from the window's thread to the writer's.
class Slices {
public:
    // Hands a slice of `rows` rows over.
    void put(QByteArray bytes, int rows) {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_waitingBytes += bytes.size();
        m_slices.push_back({std::move(bytes), rows});
        m_changed.notify_one();
    }
    // No slice follows.
    void end() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_ended = true;
        m_changed.notify_one();
    }
    // The window's thread stops making slices, the writer stops writing
    // them: either side failed.
    void stop() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stopped = true;
        m_changed.notify_one();
    }
    // Whether the window's thread is to make another slice now; when not
    // only because too much waits, the writer wakes its loop once it has
    // written some.
    bool wantsMore() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_full = m_waitingBytes >= kMostWaiting;
        return !m_stopped && !m_full;
    }
    // The next slice, waiting for it; false once none is left to write.
    bool take(QByteArray* bytes, int* rows) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return m_stopped || m_ended || !m_slices.empty(); });
        if (m_stopped || m_slices.empty())
            return false;
        *bytes = std::move(m_slices.front().bytes);
        *rows = m_slices.front().rows;
        m_slices.pop_front();
        return true;
    }
    // The slice taken is written; its bytes, of `size`, are kept as room
    // for another.
    void written(QByteArray bytes, qsizetype size, int rows) {
        m_rowsWritten += rows;
        bool wake = false;
        bytes.resize(0);
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_waitingBytes -= size;
            m_room = std::move(bytes);
            wake = std::exchange(m_full, false);
        }
        if (wake)
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [] {}, Qt::QueuedConnection);
    }
    // Room for the next slice: the bytes of one written already, when there
    // is one, so that a slice does not grow into fresh memory each time.
    QByteArray room() {
        const std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_room, QByteArray());
    }
    bool wasStopped() {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_stopped;
    }
    int rowsWritten() const { return m_rowsWritten; }

private:
    struct Slice {
        QByteArray bytes;
        int rows;
    };
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Slice> m_slices;
    qsizetype m_waitingBytes = 0;
    QByteArray m_room;
    bool m_full = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::atomic<int> m_rowsWritten = 0;
};

} // namespace

bool write(ServiceHost& host, const DataGrid& grid, const QString& path, QString* error) {
    GridHtmlExport::Document document(grid);
    Slices slices;
    std::optional<QString> refused;
    std::exception_ptr failed;
    // Made on the window's thread, one slice at a time.
    const auto share = [&] {
        if (document.isMade() || !slices.wantsMore())
            return false;
        try {
            QByteArray bytes = slices.room();
            const int before = document.rowsMade();
            QElapsedTimer clock;
            clock.start();
            do
                document.append(kRowsBetweenLooks, &bytes);
            while (!document.isMade() && clock.elapsed() < kSliceMs);
            slices.put(std::move(bytes), document.rowsMade() - before);
            if (document.isMade())
                slices.end();
        } catch (...) {
            failed = std::current_exception();
            slices.stop();
        }
        return true;
    };
    // Written on a thread of its own; the file is made and let go of there.
    const auto writeSlices = [&] {
        GridHtmlExport::File file(path, false);
        bool written = file.open();
        QByteArray bytes;
        int rows = 0;
        while (written && slices.take(&bytes, &rows)) {
            written = file.write(bytes);
            const qsizetype size = bytes.size();
            slices.written(std::move(bytes), size, rows);
        }
        if (written && !slices.wasStopped())
            written = file.finish();
        if (!written) {
            refused = file.errorString();
            slices.stop();
        }
    };
    const FileWork::Meter meter = [&]() -> std::optional<double> {
        if (document.rows() == 0)
            return std::nullopt;
        return double(slices.rowsWritten()) / document.rows();
    };
    {
        FileWork work(host);
        work.run(writeSlices, share, meter);
    }
    if (failed)
        std::rethrow_exception(failed);
    if (refused && error)
        *error = *refused;
    return !refused;
}

} // namespace HtmlExportWork
