// The keys on a row of buttons, the same on the bars under the grids and on
// any other row of buttons of the window: Tab, Shift+Tab and the arrows of a
// focused button walk round the buttons that can be pressed and stay in the
// row, Enter presses the focused button as Space does, and a frame in the
// ribbon's keyboard blue shows which button has the keys.
#pragma once

#include "navbar/trackpaneexport.h"

#include <vector>

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QWidget;

namespace Trackpane::ButtonKeys {

// Moves the keys from `from` to the next (or previous) of `buttons` that is
// shown and enabled, round the row, the buttons taken in their order; from
// outside the row to its first (or last) such button. False when none of
// them can take the keys.
TRACKPANE_EXPORT bool walk(const std::vector<QAbstractButton*>& buttons, const QWidget* from,
                           bool next);

// Enter or Return (on the keypad too) without other modifiers presses
// `button`, once for a key held down; true when the key was one of them.
// Any other key is left to the button.
TRACKPANE_EXPORT bool pressOnEnter(QAbstractButton* button, const QKeyEvent* event);

// The frame that shows the keys on `button`, drawn inside its edges.
TRACKPANE_EXPORT void drawFocusFrame(QPainter& painter, const QWidget* button);

} // namespace Trackpane::ButtonKeys
