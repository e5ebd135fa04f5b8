#include "mainwindow/splitbar.h"

#include "services/systemcolours.h"

#include <QMouseEvent>

SplitBar::SplitBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    // The application workspace colour (system colour 12).
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColours::colour(12));
    setPalette(palette);
    setAutoFillBackground(true);
    setCursor(orientation == Qt::Horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

int SplitBar::buttonState(Qt::MouseButtons buttons) {
    int state = 0;
    if (buttons & Qt::LeftButton)
        state += 1;
    if (buttons & Qt::RightButton)
        state += 2;
    if (buttons & Qt::MiddleButton)
        state += 4;
    return state;
}

int SplitBar::shiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state += 1;
    if (modifiers & Qt::ControlModifier)
        state += 2;
    if (modifiers & Qt::AltModifier)
        state += 4;
    return state;
}

void SplitBar::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit mouseMove(buttonState(event->buttons()), shiftState(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void SplitBar::mouseReleaseEvent(QMouseEvent* event) {
    // The button released is the one reported, as a press-and-release of
    // the right button must still clamp the bar.
    const QPointF at = event->position();
    emit mouseUp(buttonState(event->button()), shiftState(event->modifiers()), float(at.x()),
                 float(at.y()));
}
