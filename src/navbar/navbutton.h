// A push button of the bars: an icon, a caption (possibly empty) and a fixed
// hint text, its tag, that the host shows in its status bar when MouseIn
// passes the button. Each button has a tab index of its own within the bar,
// which the bar's pointer state is indexed by.
//
// The keyboard reaches a button (a click leaves the focus where it was, in
// the grid's cell); Space or Enter presses the focused button, and a frame
// shows which one has the focus.
#pragma once

#include "navbar/trackpaneexport.h"

#include <QAbstractButton>

namespace Trackpane {

class TRACKPANE_EXPORT NavButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag)

public:
    // `name` is the button's name in the bar (its object name, "cmdAdd"),
    // `tag` its hint text; `iconSize` is 0 for a button without an icon.
    NavButton(const QString& name, const QString& tag, int tabIndex, int iconSize, QWidget* parent);

    // The hint text given when the bar was made; no caption property changes it.
    QString Tag() const { return tag_; }
    int TabIndex() const { return tabIndex_; }

    QSize sizeHint() const override;

signals:
    // Every pointer move over the button, entering included.
    void PointerMoved(Trackpane::NavButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QString tag_;
    int tabIndex_;
    int iconSize_;
};

} // namespace Trackpane
