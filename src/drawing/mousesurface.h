// The surface of the painted controls (Rectangle, ProgressLucid): it passes
// its pointer events on to the form as Click, DblClick, MouseDown,
// MouseMove and MouseUp, with the button and shift codes the form's
// handlers expect (button 1 left, 2 right, 4 middle; shift 1 Shift,
// 2 Ctrl, 4 Alt) and the position in pixels of the control. A double click
// reads MouseDown, MouseUp, Click, DblClick, MouseUp: the release that ends
// it is no click of its own.
#pragma once

#include "drawing/gleamformsexport.h"

#include <QWidget>

namespace Gleamforms {

class GLEAMFORMS_EXPORT MouseSurface : public QWidget {
    Q_OBJECT
public:
    explicit MouseSurface(QWidget* parent = nullptr);

signals:
    void Click();
    void DblClick();
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The button is down for the second time of a double click.
    bool m_endingDoubleClick = false;
};

} // namespace Gleamforms
