// The window's commands while a long command works: the ribbon and the File
// menu show disabled what cannot run meanwhile, and give each control its
// state back when the last long command ends. Help, the about box and the
// web links only read and open; the exit waits for the running command, so
// these stay. The commands that work on the grids' rows lock the grids and
// the buttons around them too.
#include "mainwindow/fmain.h"

#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QPushButton>

#include <utility>

bool fMain::runsAlongside(const QString& key, int type) {
    if (type != CommandBarControl::Button)
        return false;
    for (const char* alongside : {"ID_HELP", "ID_INFO", "ID_HOMEPAGE", "ID_EMAIL", "ID_ESCI"})
        if (key == QLatin1String(alongside))
            return true;
    return false;
}

WindowLocks::CommandLock::CommandLock(fMain& window) : m_window(window), m_longCommand(window) {
    if (m_window.m_commandLocks++ > 0 || !m_window.CmdBars)
        return;
    // Only what this lock disables is given back: a control disabled
    // already belongs to whoever disabled it.
    for (CommandBarControl* control : m_window.CmdBars->controls()) {
        if (!control->isEnabled() || fMain::runsAlongside(control->key(), control->type()))
            continue;
        control->setEnabled(false);
        m_window.m_lockedControls.emplace_back(control);
    }
}

WindowLocks::CommandLock::~CommandLock() {
    if (--m_window.m_commandLocks > 0)
        return;
    for (const QPointer<CommandBarControl>& control : std::exchange(m_window.m_lockedControls, {}))
        if (control)
            control->setEnabled(true);
}

WindowLocks::GridLock::GridLock(fMain& window) : m_window(window), m_commandLock(window) {
    if (m_window.m_gridLocks++ > 0)
        return;
    const std::initializer_list<QWidget*> widgets = {
        m_window.gridCamion,      m_window.gridPallet,
        m_window.gridArticoli,    m_window.gridClienti,
        m_window.gridProvince,    m_window.gridCountry,
        m_window.gridColor,       m_window.gridOptimCont,
        m_window.gridOptim,       m_window.gridPdc,
        m_window.gridPdcC,        m_window.gridPdcB,
        m_window.navContainer,    m_window.navMagazzino,
        m_window.navArticoli,     m_window.navClienti,
        m_window.navDestinazioni, m_window.navNazioni,
        m_window.navColori,       m_window.navPdc,
        m_window.btnOptimSalva,   m_window.btnOptimApri,
        m_window.btnOptimCreaPDC, m_window.btnOptimStampa,
        m_window.cmdDestSalva,    m_window.cmdDestRefreshMap,
        m_window.cmdLogoAzienda};
    // A disabled widget loses the keyboard; it gets it back afterwards.
    m_window.m_focusBeforeGridLock = QApplication::focusWidget();
    // As with the ribbon, a widget disabled already stays its owner's.
    for (QWidget* widget : widgets) {
        if (widget == nullptr || !widget->isEnabled())
            continue;
        widget->setEnabled(false);
        m_window.m_lockedWidgets.emplace_back(widget);
    }
}

WindowLocks::GridLock::~GridLock() {
    if (--m_window.m_gridLocks > 0)
        return;
    for (const QPointer<QWidget>& widget : std::exchange(m_window.m_lockedWidgets, {}))
        if (widget)
            widget->setEnabled(true);
    // Unless the planner has put the keyboard elsewhere meanwhile.
    const QPointer<QWidget> focus = std::exchange(m_window.m_focusBeforeGridLock, nullptr);
    if (focus && focus->isEnabled() && focus->isVisible() && QApplication::focusWidget() == nullptr)
        focus->setFocus(Qt::OtherFocusReason);
}
