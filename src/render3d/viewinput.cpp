// Mouse-drag and key rules of the 3D view.
#include "render3d/viewinput.h"

namespace ViewInput {
namespace {
// Turns Qt buttons, modifiers and keys into small integer codes and applies drags and key presses
// to the three offsets and three angles of a Camera. Drags scale pixel deltas by fixed
// pixels-per-metre and pixels-per-degree factors. Keys move by one fixed step, chosen from a table
// of member pointers. A drag with Shift alone zooms with any button. Otherwise the exact button
// sum chooses pan, turn or zoom.
constexpr float kPixelsPerMetre = 100;
constexpr float kPixelsPerDegree = 10;
constexpr float kKeyStep = 0.1f;
constexpr float kKeyAngle = 1;
} // namespace

bool applyMouseMove(Camera& camera, int buttons, int shift, float dx, float dy) {
    // Only Shift on its own (code 1) takes this path: Shift with Ctrl gives 3 and goes to the
    // button rules. A 50-pixel dy with Shift raises zZoom by 0.5.
    if (shift == 1) {
        if (buttons <= 0)
            return false;
        camera.zZoom += dy / kPixelsPerMetre;
        return true;
    }
    // Buttons are matched as exact sums, so left and right together (3) change nothing. A 20-pixel
    // right-button dx turns xRotation by 2 degrees.
    switch (buttons) {
    case 1: // pan: the scene follows the pointer
        camera.xZoom -= dx / kPixelsPerMetre;
        camera.yZoom += dy / kPixelsPerMetre;
        return true;
    case 2: // turn
        camera.xRotation += dx / kPixelsPerDegree;
        camera.yRotation -= dy / kPixelsPerDegree;
        return true;
    case 4: // closer or further
        camera.zZoom += dy / kPixelsPerMetre;
        return true;
    default:
        return false;
    }
}

void applyKey(Camera& camera, int keyCode, int shift) {
    struct KeyRule {
        int code;
        // Member pointers let one rule name both the field and the step for the plain key and for
        // the modified key.
        float Camera::*pan;
        float panStep;
        float Camera::*turn;
        float turnStep;
    };
    static const KeyRule rules[] = {
        {37, &Camera::xZoom, -kKeyStep, &Camera::xRotation, kKeyAngle},
        {38, &Camera::yZoom, kKeyStep, &Camera::yRotation, -kKeyAngle},
        {39, &Camera::xZoom, kKeyStep, &Camera::xRotation, -kKeyAngle},
        {40, &Camera::yZoom, -kKeyStep, &Camera::yRotation, kKeyAngle},
        {107, &Camera::zZoom, kKeyStep, &Camera::zRotation, kKeyAngle},
        {109, &Camera::zZoom, -kKeyStep, &Camera::zRotation, -kKeyAngle},
    };
    for (const KeyRule& rule : rules) {
        if (rule.code != keyCode)
            continue;
        // Any modifier, whether Shift, Ctrl or Alt, picks the rotation: Ctrl+Left adds 1 to
        // xRotation.
        if (shift != 0)
            camera.*rule.turn += rule.turnStep;
        else
            camera.*rule.pan += rule.panStep;
        // The first matching code ends the search. Codes with no rule leave the camera untouched.
        return;
    }
}

int buttonState(Qt::MouseButtons buttons) {
    int state = 0;
    // Codes are added together so combinations stay distinct: left plus middle gives 5.
    if (buttons & Qt::LeftButton)
        state += 1;
    if (buttons & Qt::RightButton)
        state += 2;
    if (buttons & Qt::MiddleButton)
        state += 4;
    return state;
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state += 1;
    if (modifiers & Qt::ControlModifier)
        state += 2;
    if (modifiers & Qt::AltModifier)
        state += 4;
    return state;
}

int keyCode(int qtKey, bool keypad) {
    switch (qtKey) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Plus:
        return keypad ? 107 : 0;
    case Qt::Key_Minus:
        return keypad ? 109 : 0;
    default:
        return 0;
    }
}

} // namespace ViewInput
