// The window's commands while a long command works: the ribbon and the File
// menu show disabled what cannot run meanwhile, and give each control its
// state back when the last long command ends. Help, the about box and the
// web links only read and open; the exit waits for the running command, so
// these stay.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"

#include <utility>

bool fMain::runsAlongside(const QString& key, int type) {
    if (type != CommandBarControl::Button)
        return false;
    for (const char* alongside : {"ID_HELP", "ID_INFO", "ID_HOMEPAGE", "ID_EMAIL", "ID_ESCI"})
        if (key == QLatin1String(alongside))
            return true;
    return false;
}

fMain::CommandLock::CommandLock(fMain& window) : m_window(window), m_longCommand(window) {
    if (m_window.m_commandLocks++ > 0 || !m_window.CmdBars)
        return;
    // Only what this lock disables is given back: a control disabled
    // already belongs to whoever disabled it.
    for (CommandBarControl* control : m_window.CmdBars->controls()) {
        if (!control->isEnabled() || runsAlongside(control->key(), control->type()))
            continue;
        control->setEnabled(false);
        m_window.m_lockedControls.emplace_back(control);
    }
}

fMain::CommandLock::~CommandLock() {
    if (--m_window.m_commandLocks > 0)
        return;
    for (const QPointer<CommandBarControl>& control : std::exchange(m_window.m_lockedControls, {}))
        if (control)
            control->setEnabled(true);
}
