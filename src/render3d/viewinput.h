// The mouse and keyboard rules of the 3D view, free of widgets: how a drag or
// a key press changes the six camera values, and how Qt's events map to the
// button, modifier and key codes the rules are written in (buttons 1 left,
// 2 right, 4 middle; modifiers 1 Shift, 2 Ctrl, 4 Alt; key codes 37 to 40 for
// the arrows, 107 and 109 for the keypad plus and minus).
#pragma once

#include <Qt>

namespace ViewInput {

struct Camera {
    float zZoom = 0;
    float xZoom = 0;
    float yZoom = 0;
    float zRotation = 0;
    float xRotation = 0;
    float yRotation = 0;
};

// A mouse move with the given buttons and modifiers; dx = last x - new x,
// dy = last y - new y. Returns true when the camera changed and MoveScene is due.
bool applyMouseMove(Camera& camera, int buttons, int shift, float dx, float dy);

// A key press: arrows and keypad plus/minus pan or zoom without modifier and
// rotate with any. Other keys change nothing.
void applyKey(Camera& camera, int keyCode, int shift);

int buttonState(Qt::MouseButtons buttons);
int shiftState(Qt::KeyboardModifiers modifiers);
// The key code of a Qt key; keypad tells whether it came from the keypad.
// Keys outside the rules give 0.
int keyCode(int qtKey, bool keypad);

} // namespace ViewInput
