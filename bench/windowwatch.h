// What the window benches watch of the window while it works: how long its
// event loop stood still, and the process's memory.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <malloc.h>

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

// The heap in use (arenas and mapped blocks), in MB.
inline double heapMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

// The machine's load averages over 1, 5 and 15 minutes, as the figures' line
// shows them beside what was measured.
inline QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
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
