// The presenting surface of the 3D view.
#include "render3d/drawsurface.h"

#include "render3d/draw3d.h"
#include "render3d/viewinput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Passes the widget's paint, press, move and key events on to the owning Draw3D. Buttons,
// modifiers and keys are first turned into ViewInput's numeric codes, and pointer positions into
// floats. The owner is both the Qt parent and the only receiver of the events. Painting gives the
// owner a QPainter on this widget, and the owner does all the drawing.
DrawSurface::DrawSurface(Draw3D* owner) : QWidget(owner), m_owner(owner) {
    setObjectName(QStringLiteral("picDraw"));
    // Every pointer move redraws, with or without a button down.
    setMouseTracking(true);
    // Strong focus lets the surface take focus by click or Tab, so that arrow and keypad keys
    // reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background before painting, so the owner's paint has to cover the
    // whole surface or old pixels stay on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_owner->picDraw_Paint(painter);
}

void DrawSurface::mousePressEvent(QMouseEvent* event) {
    m_owner->picDraw_MouseDown(ViewInput::buttonState(event->buttons()),
                               ViewInput::shiftState(event->modifiers()),
                               float(event->position().x()), float(event->position().y()));
}

void DrawSurface::mouseMoveEvent(QMouseEvent* event) {
    m_owner->picDraw_MouseMove(ViewInput::buttonState(event->buttons()),
                               ViewInput::shiftState(event->modifiers()),
                               float(event->position().x()), float(event->position().y()));
}

void DrawSurface::keyPressEvent(QKeyEvent* event) {
    // The keypad flag tells keypad plus and minus, which keyCode maps to 107 and 109, apart from
    // the main-row keys, which it maps to 0.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    m_owner->picDraw_KeyDown(ViewInput::keyCode(event->key(), keypad),
                             ViewInput::shiftState(event->modifiers()));
}
