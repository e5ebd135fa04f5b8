// A data file read on a thread of its own.
#include "import/datafileread.h"

#include "import/datafilechange.h"
#include "platform/jet/errortext.h"

#include <QFile>
#include <QMetaObject>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> runningThreads{0};

// How many rows the reading thread keeps ready: enough to keep the writer
// busy, few enough for a file without end.
constexpr size_t rowsAhead = 8000;
constexpr size_t chunkSize = 256 * 1024;

} // namespace

// Shared by the caller and the reading thread, which may outlive the caller.
struct DataFileReadState {
    std::mutex mutex;
    std::condition_variable room;  // room for more rows, the rows asked for, or the stop
    DataFileRead* owner = nullptr; // null once the caller is gone
    bool notified = false;
    bool checked = false;
    bool rowsWanted = false; // the caller took the check and asks for the rows
    bool ended = false;
    QString error;
    bool fileChanged = false; // the error says the file changed under the reading
    QStringList columns;
    long rowCount = 0;
    std::deque<DataRecord> rows;
    // The stop: a byte written to wake[1] wakes the thread's wait.
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};

    DataFileReadState() {
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            wake[0] = wake[1] = -1;
    }
    ~DataFileReadState() {
        for (const int fd : wake)
            if (fd >= 0)
                ::close(fd);
    }
    // Under the mutex: tells the owner in its own thread, once until it
    // looks again.
    void notify() {
        if (owner && !notified) {
            notified = true;
            QMetaObject::invokeMethod(owner, &DataFileRead::changed, Qt::QueuedConnection);
        }
    }
    void end(const QString& why = QString(), bool byChange = false) {
        std::lock_guard lock(mutex);
        ended = true;
        if (error.isEmpty()) {
            error = why;
            fileChanged = byChange && !why.isEmpty();
        }
        notify();
    }
};

namespace {

QString openFailure(const QString& path, int error) {
    return QStringLiteral("Impossibile aprire il file %1: %2.")
        .arg(path, jet::ErrorText::ofSystem(error));
}

enum class Pumped { Ended, Enough, Stopped, Failed, Changed };

// Reads up to a chunk from `fd` into `into`. A regular file gives whole
// chunks up to its end, so the rows are read in the chunks the check read.
// What a read gives when nothing was read yet: the end (0) or a failure
// (-1, with errno).
ssize_t readChunk(int fd, char* into) {
    size_t filled = 0;
    while (filled < chunkSize) {
        const ssize_t count = ::read(fd, into + filled, chunkSize - filled);
        if (count <= 0)
            return filled > 0 ? ssize_t(filled) : count; // the end or failure come again
        filled += size_t(count);
    }
    return ssize_t(filled);
}

// Reads the open file `fd` into the scan until the scan needs no more, the
// file ends (the scan then finished), the stop comes or, with `change`
// given, the file is found changed after a read (the bytes of that read then
// go nowhere); after each chunk `after` runs, and may wait. `failure` is the
// errno of a read that failed.
template <class After>
Pumped pump(DataFileReadState& state, int fd, DataFileScan& scan, DataFileChange* change,
            int& failure, After&& after) {
    QByteArray buffer(qsizetype(chunkSize), Qt::Uninitialized);
    for (;;) {
        // A pipe without a writer shows no end until a writer has come and
        // gone: the wait lasts until bytes, an end or the stop come.
        // Without a wake-up pipe (no descriptor left for it) the stop is
        // looked at now and then instead.
        pollfd waits[2] = {{fd, POLLIN, 0}, {state.wake[0], POLLIN, 0}};
        const bool wakes = state.wake[0] >= 0;
        if (::poll(waits, wakes ? 2 : 1, wakes ? -1 : 100) < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            return Pumped::Failed;
        }
        if (state.stopping)
            return Pumped::Stopped;
        if (waits[0].revents == 0)
            continue;
        const ssize_t count = readChunk(fd, buffer.data());
        if (count >= 0 && change &&
            !change->unchanged(fd, QByteArrayView(buffer.constData(), count)))
            return Pumped::Changed;
        if (count > 0) {
            const bool more = scan.read(QByteArrayView(buffer.constData(), count));
            if (!after())
                return Pumped::Stopped;
            if (!more)
                return Pumped::Enough;
        } else if (count == 0) {
            scan.finish();
            return after() ? Pumped::Ended : Pumped::Stopped;
        } else if (errno != EAGAIN && errno != EINTR) {
            failure = errno;
            return Pumped::Failed;
        }
    }
}

// Hands the rows the scan read to the caller; waits while the caller has
// enough of them. False when stopped.
bool handOver(DataFileReadState& state, DataFileScan& scan) {
    std::vector<DataRecord> rows = scan.takeRows();
    std::unique_lock lock(state.mutex);
    state.room.wait(lock, [&] { return state.stopping || state.rows.size() < rowsAhead; });
    if (state.stopping)
        return false;
    if (!rows.empty()) {
        for (DataRecord& row : rows)
            state.rows.push_back(std::move(row));
        state.notify();
    }
    return true;
}

void run(const std::shared_ptr<DataFileReadState>& state, const QString& path,
         DataFileFormat format, DataFileRead::Purpose purpose) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        state->end(openFailure(path, errno));
        return;
    }
    const auto closeFile = qScopeGuard([&fd] {
        if (fd >= 0)
            ::close(fd);
    });
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        state->end(openFailure(path, errno));
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        state->end(openFailure(path, EISDIR));
        return;
    }
    const auto readFailure = [&](int failure) {
        return QStringLiteral("Impossibile leggere il file %1: %2.")
            .arg(path, jet::ErrorText::ofSystem(failure));
    };
    const bool rows = purpose == DataFileRead::Purpose::Rows;
    // The rows are read from bytes the check read: a file that changes
    // meanwhile stops the reading where it is seen.
    DataFileChange change(path, info);
    DataFileChange* const watch = rows ? &change : nullptr;
    int failure = 0;
    bool windows1252 = false;
    {
        DataFileScan first(path, format,
                           rows ? DataFileScan::Stage::Check : DataFileScan::Stage::Columns);
        const Pumped how = pump(*state, fd, first, watch, failure, [] { return true; });
        if (how == Pumped::Stopped) {
            state->end();
            return;
        }
        if (how == Pumped::Changed) {
            state->end(change.why(), true);
            return;
        }
        if (how == Pumped::Failed || !first.error().isEmpty()) {
            state->end(how == Pumped::Failed ? readFailure(failure) : first.error());
            return;
        }
        windows1252 = first.windows1252();
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            fd = -1;
        }
        std::unique_lock lock(state->mutex);
        state->columns = first.columns();
        state->rowCount = first.rowCount();
        state->checked = true;
        state->ended = !rows;
        state->notify();
        if (!rows)
            return;
        // The caller looks at the check before it asks for the rows: any
        // change from now on is seen while it imports, and said with what
        // it imported.
        state->room.wait(lock, [&] { return state->stopping || state->rowsWanted; });
        if (state->stopping) {
            state->ended = true;
            state->notify();
            return;
        }
    }
    if (!change.sameForRows(fd)) {
        state->end(change.why(), true);
        return;
    }
    // The rows are read from the start again, from the same open file; a
    // pipe is opened anew (another file in its place is seen at the first
    // read).
    if (fd >= 0) {
        if (::lseek(fd, 0, SEEK_SET) < 0) {
            state->end(readFailure(errno));
            return;
        }
    } else {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            state->end(openFailure(path, errno));
            return;
        }
    }
    DataFileScan rest(path, format, DataFileScan::Stage::Rows, windows1252);
    const Pumped how =
        pump(*state, fd, rest, watch, failure, [&] { return handOver(*state, rest); });
    state->end(how == Pumped::Failed    ? readFailure(failure)
               : how == Pumped::Changed ? change.why()
                                        : rest.error(),
               how == Pumped::Changed);
}

} // namespace

DataFileRead::DataFileRead(const QString& path, DataFileFormat format)
    : m_state(std::make_shared<DataFileReadState>()), m_path(path), m_format(format) {
    m_state->owner = this;
}

DataFileRead::~DataFileRead() {
    stop();
    std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
}

void DataFileRead::start(Purpose purpose) {
    ++runningThreads;
    QThread* thread = QThread::create([state = m_state, path = m_path, format = m_format, purpose] {
        run(state, path, format, purpose);
        --runningThreads;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void DataFileRead::readRows() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->rowsWanted = true;
    }
    m_state->room.notify_all();
}

void DataFileRead::stop() {
    if (m_state->stopping.exchange(true))
        return;
    {
        // Under the mutex, so a thread about to wait for room sees the stop.
        std::lock_guard lock(m_state->mutex);
    }
    m_state->room.notify_all();
    if (m_state->wake[1] >= 0) {
        const char byte = 0;
        // The pipe is empty: the one byte always fits.
        [[maybe_unused]] const ssize_t written = ::write(m_state->wake[1], &byte, 1);
    }
}

bool DataFileRead::isChecked() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return m_state->checked;
}

bool DataFileRead::hasEnded() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return m_state->ended;
}

QString DataFileRead::error() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

bool DataFileRead::fileChanged() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->fileChanged;
}

QStringList DataFileRead::columns() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->columns;
}

long DataFileRead::rowCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->rowCount;
}

std::vector<DataRecord> DataFileRead::takeRows() {
    std::vector<DataRecord> rows;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->notified = false;
        rows.reserve(m_state->rows.size());
        for (DataRecord& row : m_state->rows)
            rows.push_back(std::move(row));
        m_state->rows.clear();
    }
    m_state->room.notify_all();
    return rows;
}

bool DataFileRead::hasRows() const {
    std::lock_guard lock(m_state->mutex);
    m_state->notified = false;
    return !m_state->rows.empty();
}

int DataFileRead::running() {
    return runningThreads;
}
