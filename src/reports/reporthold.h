// What a report holds of the main window while the message loop turns under
// its layout: from the command until the preview opens, the busy pointer
// and a grid lock, so that no command, edit or row reaches the print grid,
// its rows or the style callbacks' state between two slices; through the
// preview, modal, a long command, so that a close pressed meanwhile is
// carried out once the report has ended.
#pragma once

#include "mainwindow/windowlocks.h"
#include "services/mousepointer.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace Reports {

class ReportHold {
public:
    explicit ReportHold(fMain& window)
        : m_command(window), m_focus(QApplication::focusWidget()), m_grids(std::in_place, window) {
        MousePointer::hourglass();
    }
    ~ReportHold() { laidOut(); }
    ReportHold(const ReportHold&) = delete;
    ReportHold& operator=(const ReportHold&) = delete;

    // The pages are laid out: the pointer, the grids and the keyboard are
    // given back before the preview shows, so that the keys come back where
    // they were when it closes.
    void laidOut() {
        if (!m_grids)
            return;
        m_grids.reset();
        MousePointer::normal();
        if (m_focus && m_focus->isEnabled() && m_focus->isVisible())
            m_focus->setFocus(Qt::OtherFocusReason);
    }

private:
    WindowLocks::LongCommand m_command;
    // Where the keys were: the grid lock moves them off what it disables.
    QPointer<QWidget> m_focus;
    std::optional<WindowLocks::GridLock> m_grids;
};

} // namespace Reports
