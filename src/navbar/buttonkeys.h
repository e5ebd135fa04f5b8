// The keys on a row of buttons, the same on the bars under the grids and on
// any other row of buttons of the window: Tab, Shift+Tab and the arrows of a
// focused button walk round the buttons that can be pressed and stay in the
// row, Enter presses the focused button as Space does, and a frame in the
// ribbon's keyboard blue shows which button has the keys. A button that is
// disabled while its command works gets the keys back once it is enabled.
#pragma once

#include "navbar/trackpaneexport.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QWidget;

namespace Trackpane::ButtonKeys {

// The buttons of one row as the keys walk them, in the order they were
// added; it lives as long as the row.
//
// Qt moves the keys off a button as it is disabled, and a command that
// disables its own button while it works would leave them on another
// button of the row, where one more Space starts that button's command. So
// the button that lost the keys that way takes them back once it is enabled
// again, unless the planner has put them elsewhere meanwhile.
class TRACKPANE_EXPORT Row : public QObject {
    Q_OBJECT

public:
    explicit Row(QWidget* row);

    void add(QAbstractButton* button);

    // The row's focusNextPrevChild: moves the keys from the row's button
    // that has them to the next (or previous) button that is shown and
    // enabled, round the row; from outside the row to its first (or last)
    // such button. False when none of them can take the keys.
    bool walk(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_row;
    std::vector<QAbstractButton*> m_buttons;
    // The button that lost the keys as it was disabled, and where the
    // disabling left them (nowhere when no button could take them). When
    // the button that took them is disabled in turn, their new place is kept
    // instead, so a whole row locked and unlocked gives them back to the
    // first.
    QPointer<QAbstractButton> m_lentBy;
    QPointer<QWidget> m_lentTo;
};

// Enter or Return (on the keypad too) without other modifiers presses
// `button`, once for a key held down; true when the key was one of them.
// Any other key is left to the button.
TRACKPANE_EXPORT bool pressOnEnter(QAbstractButton* button, const QKeyEvent* event);

// The frame that shows the keys on `button`, drawn inside its edges.
TRACKPANE_EXPORT void drawFocusFrame(QPainter& painter, const QWidget* button);

} // namespace Trackpane::ButtonKeys
