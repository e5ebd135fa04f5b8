// A window manager (openbox, or icewm) on the test's own display, for what
// only a window manager does to a window: the frame it adds once the window
// is shown, the place it reports for it, and the maximising and restoring it
// carries out. The constructor
// returns once the window manager manages windows (it has announced itself
// on the root window); the destructor stops it, and windows shown after
// that have no frame again. One at a time.
#pragma once

#include <QProcess>
#include <QRect>

class QWidget;

class WindowManager {
public:
    enum class Kind { Openbox, Icewm };

    explicit WindowManager(Kind kind = Kind::Openbox);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it came up and manages windows.
    bool running() const { return m_running; }
    // What it wrote, when it did not.
    QString output();

    // The window's outer rectangle as the X server has it: the frame the
    // window manager put around the window, or the window itself when it
    // has no frame. Empty for a window not yet created.
    static QRect outerOnServer(const QWidget* window);

    // Asks the window manager to maximise or restore the window, as its
    // title bar's button does.
    static void setMaximised(const QWidget* window, bool maximised);

private:
    QProcess m_process;
    bool m_running = false;
};
