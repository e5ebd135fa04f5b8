// A splitter bar of the main window's panels: a thin borderless strip in the
// workspace colour that reports the pointer's moves and releases with the
// button state as the window's handlers read it (1 left, 2 right, 4 middle,
// added together), the shift state and the position in the bar's pixels.
// A press captures the pointer, so moves and the release keep arriving
// while a button pressed on the bar is held, wherever the pointer goes.
#pragma once

#include <QWidget>

class SplitBar : public QWidget {
    Q_OBJECT

public:
    // A horizontal bar moves up and down, a vertical one left and right.
    SplitBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    // The button state of a set of Qt mouse buttons.
    static int buttonState(Qt::MouseButtons buttons);
    // The shift state: 1 Shift, 2 Ctrl, 4 Alt.
    static int shiftState(Qt::KeyboardModifiers modifiers);

signals:
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation m_orientation;
};
