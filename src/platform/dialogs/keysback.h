// The keys given back when a modal dialog closes: the window it stood over
// is activated again and the control in it that had the keys gets them
// back. Without a window manager nobody activates the window under a
// dialog that closes, and the keys would go nowhere; with one, they would go
// to whatever the window's own order finds first. A window that disables
// its controls while it works gives the keys back the same way once it
// enables them again: Qt handed them on from the control that had them.
// One watch over every modal window does it for all of them, Qt's own too
// (the printer's properties, the print dialog's file chooser, its
// questions), which run where no call of the program could reach them.
#pragma once

#include <QPointer>
#include <QWidget>

class KeysBack {
public:
    // Remembers the window of `owner` (the active window when there is no
    // owner) and its control with the keys; made before the dialog shows
    // (or the lock disables).
    explicit KeysBack(QWidget* owner);

    // Gives the keys back, also when what ran meanwhile moved them; called
    // once the dialog has closed (or the lock has ended). Nothing when the
    // window is gone or hidden.
    void giveBack() const;

    // From now on every modal window of the application, Qt's own as well,
    // gives the keys back as it hides to the window it is owned by (the one
    // that was active when it showed, for a window of no owner). Once per
    // application; again does nothing.
    static void watchModalWindows();

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_keys;
};
