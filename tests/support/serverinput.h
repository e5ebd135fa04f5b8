// The planner's input as the program receives it from the X server: a click
// of the mouse on a widget and the close box of a window's title bar, read
// from the connection into the application's event queue like any other
// event. Unlike QTest's clicks, which are handed to the widget at once, this
// input waits in the queue while a loop that holds input back runs, so a
// test can tell whether a wait takes the planner's input or keeps it for
// later. A mark sent after the input says when the program has read it all.
#pragma once

#include <QPoint>

#include <memory>

class QWidget;

class ServerInput {
public:
    // Input to the top-level window of `window`, which must be shown.
    explicit ServerInput(QWidget* window);
    ~ServerInput();
    ServerInput(const ServerInput&) = delete;
    ServerInput& operator=(const ServerInput&) = delete;

    // A left click at the centre of `widget`, a visible child of the window.
    void click(QWidget* widget);
    // The close box, as a window manager reports it.
    void pressCloseBox();
    // Sends a mark behind the input sent so far.
    void mark();
    // Whether the program has read the last mark from the server, and so
    // everything sent before it: carried out or, by a loop that holds input
    // back, kept for later.
    bool markRead() const;

private:
    class Watcher;
    QWidget* m_window;
    std::unique_ptr<Watcher> m_watcher;
    unsigned m_marksSent = 0;
};
