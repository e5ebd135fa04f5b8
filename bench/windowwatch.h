// What the window benches watch of the window while it works: how long its
// event loop stood still, and the process's memory.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

// A line of /proc/self/status, in MB.
inline double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The longest gap between two turns of a 50 ms timer of the event loop.
class StandStill : public QObject {
public:
    StandStill() {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = qMax(m_longest, m_since.restart()); });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // The longest gap until now, the time since the last turn included, in
    // seconds; a new measure starts.
    double next() {
        const double longest = double(qMax(m_longest, m_since.elapsed())) / 1000;
        m_longest = 0;
        return longest;
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};
