// A data file read on a thread of its own.
#include "import/datafileread.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> runningThreads{0};

} // namespace

// Shared by the caller and the reading thread, which may outlive the caller.
struct DataFileReadState {
    std::mutex mutex;
    DataFileRead* owner = nullptr; // null once the caller is gone
    bool ended = false;
    int error = 0; // errno of the failure
    QByteArray bytes;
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
    void end(QByteArray read, int failure) {
        std::lock_guard lock(mutex);
        ended = true;
        error = failure;
        bytes = std::move(read);
        if (owner)
            QMetaObject::invokeMethod(owner, &DataFileRead::ended, Qt::QueuedConnection);
    }
};

namespace {

// The bytes of the open file `fd` to its end; 0, or the errno of the
// failure, in `failure`. Returns false when stopped.
bool readAll(DataFileReadState& state, int fd, QByteArray& bytes, int& failure) {
    char buffer[65536];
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
            return true;
        }
        if (state.stopping)
            return false;
        if (waits[0].revents == 0)
            continue;
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
        } else if (count == 0) {
            return true;
        } else if (errno != EAGAIN && errno != EINTR) {
            failure = errno;
            return true;
        }
    }
}

void run(const std::shared_ptr<DataFileReadState>& state, const QString& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        state->end({}, errno);
        return;
    }
    QByteArray bytes;
    int failure = 0;
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        failure = errno;
    else if (S_ISDIR(info.st_mode))
        failure = EISDIR;
    const bool read = failure != 0 || readAll(*state, fd, bytes, failure);
    ::close(fd);
    if (read)
        state->end(failure == 0 ? bytes : QByteArray(), failure);
}

} // namespace

DataFileRead::DataFileRead(const QString& path)
    : m_state(std::make_shared<DataFileReadState>()), m_path(path) {
    m_state->owner = this;
}

DataFileRead::~DataFileRead() {
    stop();
    std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
}

void DataFileRead::start() {
    ++runningThreads;
    QThread* thread = QThread::create([state = m_state, path = m_path] {
        run(state, path);
        --runningThreads;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void DataFileRead::stop() {
    if (m_state->stopping.exchange(true))
        return;
    if (m_state->wake[1] >= 0) {
        const char byte = 0;
        // The pipe is empty: the one byte always fits.
        [[maybe_unused]] const ssize_t written = ::write(m_state->wake[1], &byte, 1);
    }
}

bool DataFileRead::hasEnded() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->ended;
}

QString DataFileRead::error() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->error == 0 ? QString() : qt_error_string(m_state->error);
}

QByteArray DataFileRead::takeBytes() {
    std::lock_guard lock(m_state->mutex);
    return std::exchange(m_state->bytes, QByteArray());
}

int DataFileRead::running() {
    return runningThreads;
}
