// The colour picker a grid places over a colour cell: a drop-down button
// showing the colour, whose pop-up offers a palette of colours (and the
// full colour dialog behind "Altri colori..."). Colours are the program's
// values, red + 256 × green + 65536 × blue.
#pragma once

#include <QWidget>

class QGridLayout;
class QMenu;
class QToolButton;

class ColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit ColorPicker(QWidget* parent = nullptr);

    // The chosen colour and the colour the pop-up marks as default.
    int color() const { return m_color; }
    void setColor(int color);
    int defaultColor() const { return m_defaultColor; }
    void setDefaultColor(int color);

    // Puts the picker over a rectangle of its parent and shows it in front
    // with the focus.
    void showOver(const QRect& cell);

    // The pop-up's palette (each swatch carries its colour), for owners and
    // tests that pick a colour as a user would.
    QList<QToolButton*> swatches() const { return m_swatches; }
    QMenu* popup() const { return m_popup; }

    static QColor toQColor(int color);
    static int fromQColor(const QColor& color);

signals:
    // The user picked a colour (the window's cboColor_Click).
    void clicked();

private:
    void pick(int color);
    void paintButton();

    int m_color = 0;
    int m_defaultColor = 0;
    QToolButton* m_button;
    QMenu* m_popup;
    QList<QToolButton*> m_swatches;
};
