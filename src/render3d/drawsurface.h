// picDraw, the drawing surface of Draw3D: presents the control's last
// finished frame and hands mouse and key input to the control.
#pragma once

#include <QWidget>

class Draw3D;

class DrawSurface : public QWidget {
    Q_OBJECT
public:
    explicit DrawSurface(Draw3D* owner);

    // Retained-image setting of the surface; kept for the control's
    // AutoRedraw property, nothing in the drawing reads it.
    bool autoRedraw = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Draw3D* m_owner;
};
