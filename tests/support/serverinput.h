// The planner's input as the program receives it from the X server: a click
// or a double click of the mouse on a widget, typed text and keys, and the
// close box of a window's title bar, read from the connection into the
// application's event queue like any other event. Unlike QTest's input,
// which is handed to the widget at once, this input waits in the queue while
// a loop that holds input back runs, and meets what the program does in
// between as the planner's would (a folder read, a list of completions
// opened), so a test can tell whether a wait takes the planner's input or
// keeps it for later. A mark sent after the input says when the program has
// read it all.
#pragma once

#include <QPoint>
#include <QString>

#include <memory>

class QWidget;

class ServerInput {
public:
    // The close box and the marks go to the top-level window of `window`,
    // which must be shown.
    explicit ServerInput(QWidget* window);
    ~ServerInput();
    ServerInput(const ServerInput&) = delete;
    ServerInput& operator=(const ServerInput&) = delete;

    // A left click at the centre of `widget`, a visible widget of any of
    // the program's windows, where the server shows it (which is not Qt's
    // idea of it when a window manager misreports a window's place). While
    // a pop-up of the program is open it gets the click, as it holds the
    // mouse.
    void click(QWidget* widget);
    // A left double click at `at`, in the coordinates of `widget`.
    void doubleClick(QWidget* widget, const QPoint& at);
    // Typed text (characters of the server's keyboard) and a key
    // (Qt::Key_Return or Qt::Key_Escape), to the window that has the keys.
    void type(const QString& text);
    void press(int key);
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
    void clicks(QWidget* widget, const QPoint& at, int count);
    void stroke(unsigned keysym);
    QWidget* m_window;
    std::unique_ptr<Watcher> m_watcher;
    unsigned m_marksSent = 0;
};
