// The ribbon's menus (the system menu "File" and the menus of the popup
// controls) and the buttons that open them. To the desktop's accessibility
// layer (screen readers, tools that drive the window) each button holds its
// menu and the menu its entries, open or closed: an entry is named by its
// caption and pressed to run its command, as the ribbon's command buttons
// are, and a control placed in a menu (a combo box) is found there too. A
// menu that opens from a plain tool button has no place in that tree at all.
//
// From the keyboard a control placed in a menu is an entry like the others:
// the arrows and Tab light it and walk on, its row shows it has the focus,
// and Enter, Space or F4 open a combo box's list, where the arrows and Enter
// choose.
#pragma once

#include <QMenu>
#include <QToolButton>

class RibbonMenu : public QMenu {
    Q_OBJECT

public:
    explicit RibbonMenu(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class RibbonMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit RibbonMenuButton(QWidget* parent = nullptr);
};
