// A row of push buttons that takes the bars' keys: see buttonrow.h.
#include "mainwindow/buttonrow.h"

#include "navbar/buttonkeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

class RowButton : public QPushButton {
public:
    RowButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Outside a dialog a push button takes Space only; Enter presses it
        // too, as on the bars.
        if (!Trackpane::ButtonKeys::pressOnEnter(this, event))
            QPushButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        Trackpane::ButtonKeys::drawFocusFrame(painter, this);
    }
};

} // namespace

ButtonRow::ButtonRow(QWidget* parent)
    : QWidget(parent), m_keys(new Trackpane::ButtonKeys::Row(this)) {}

QPushButton* ButtonRow::addButton(const QString& name, const QString& caption,
                                  const QRect& geometry) {
    auto* button = new RowButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    m_keys->add(button);
    return button;
}

bool ButtonRow::focusNextPrevChild(bool next) {
    return m_keys->walk(next);
}
