// A command button of the ribbon. It shows whether its control is checked
// (the panel buttons show the panel on view), yet it is a push button: to
// the desktop's accessibility layer (screen readers, tools that drive the
// window) it presents itself as a button whose press runs the command, as a
// click does. A checkable tool button would present itself as a check box
// whose action only lights it.
#pragma once

#include <QToolButton>

class RibbonButton : public QToolButton {
    Q_OBJECT

public:
    explicit RibbonButton(QWidget* parent = nullptr);
};
