// Pointer events of the painted controls: see mousesurface.h.
#include "drawing/mousesurface.h"

#include <QMouseEvent>

#include <utility>

namespace Gleamforms {

namespace {

// Left and right held together give 3; any other button adds nothing.
qint16 buttonCode(Qt::MouseButtons buttons) {
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Shift and Alt held together give 5.
qint16 shiftCode(Qt::KeyboardModifiers modifiers) {
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

MouseSurface::MouseSurface(QWidget* parent) : QWidget(parent) {
    // The painted controls never take the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button down reach the form too.
    setMouseTracking(true);
}

void MouseSurface::mousePressEvent(QMouseEvent* event) {
    // A new press clears the flag, so a double click that never got its release cannot swallow a
    // later click.
    m_endingDoubleClick = false;
    const QPointF at = event->position();
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void MouseSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A move reports every button held, while press and release report only the button that
    // changed.
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void MouseSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()),
                 static_cast<float>(at.x()), static_cast<float>(at.y()));
    // The flag is read and cleared in one step, so only the release right after DblClick loses its
    // Click.
    const bool endsDoubleClick = std::exchange(m_endingDoubleClick, false);
    // A release after the pointer was dragged off the control is not a click.
    if (!endsDoubleClick && rect().contains(at.toPoint()))
        emit Click();
}

void MouseSurface::mouseDoubleClickEvent(QMouseEvent*) {
    m_endingDoubleClick = true;
    emit DblClick();
}

} // namespace Gleamforms
