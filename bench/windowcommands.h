// What the window benches do to the main window: click a button of a panel's
// bar, and measure how long one command keeps the window's event loop from
// turning (the longest gap of a fine timer until the window has been idle
// again for a while, or until the window it opens has shown).
#pragma once

#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

// The longest gap between two turns of a 10 ms timer of the event loop,
// from start() to each next().
class CommandStill {
public:
    CommandStill() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // In ms, the time since the last turn included; a new measure starts.
    double next() {
        const double longest = double(std::max(m_longest, m_since.nsecsElapsed())) / 1e6;
        m_longest = 0;
        return longest;
    }
    // Runs `action` from the event loop, waits until the window has been
    // idle for a while after it; the longest stand-still in ms.
    double of(const std::function<void()>& action) {
        QTest::qWait(200);
        start();
        bool done = false;
        QTimer::singleShot(0, [&] {
            action();
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 600000))
            std::fprintf(stderr, "a command did not end within 10 minutes\n");
        QTest::qWait(400);
        m_timer.stop();
        return next();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The longest stand-still from `command` until the modal window it opens
// has shown for 300 ms, the window then closed; -1 when none opened. The
// class of the window that opened goes into `shown`, when given.
inline double untilShown(const std::function<void()>& command, QString* shown = nullptr) {
    QTest::qWait(300);
    CommandStill still;
    double longest = -1;
    QElapsedTimer seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!seen.isValid())
            seen.start();
        if (seen.elapsed() < 300)
            return;
        longest = still.next();
        poll.stop();
        if (shown)
            *shown = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    still.start();
    poll.start();
    bool done = false;
    QTimer::singleShot(0, [&] {
        command();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 600000))
        qFatal("the command did not end within ten minutes");
    poll.stop();
    return longest;
}

// The ribbon's command with that key, carried out as a click on it.
inline void execute(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key)) {
            window.CmdBars_Execute(c);
            return;
        }
    std::fprintf(stderr, "no command %s\n", key);
}

inline void clickBar(Trackpane::NavBar* bar, const char* name) {
    if (auto* button = bar->findChild<Trackpane::NavButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        std::fprintf(stderr, "no button %s\n", name);
}

// Whether a figure's premise held; what did not is said on stderr.
inline bool expect(bool holds, const char* what) {
    if (!holds)
        std::fprintf(stderr, "not so: %s\n", what);
    return holds;
}
