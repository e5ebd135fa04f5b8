// The panels' rows read apart from the window's thread: every grid hands the
// rows of a large table it is first shown over, or that a drop-down list of
// its cells first lists, to the window's reads (RowsReadApart), whose
// progress the progress pane shows while no command shows its own there.
#include "mainwindow/fmain.h"

#include "mainwindow/rowsreadapart.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"

namespace {

// The progress pane's scale while rows are read: thousandths.
constexpr int kProgressScale = 1000;

} // namespace

void fMain::installRowsReaders() {
    // A read is tried again while neither file work nor a long command
    // holds the window: a command that goes on with the rows would
    // otherwise find them being read under it.
    m_rowsReadApart = std::make_unique<RowsReadApart>(
        [this](int thousandths) { showRowsReadProgress(thousandths); },
        [this] { return m_fileWorkHolds.empty() && m_commandLocks == 0; });
    for (DataGrid* grid :
         {gridCamion, gridPallet, gridArticoli, gridClienti, gridProvince, gridCountry, gridColor,
          gridOptimCont, gridOptim, gridPdc, gridPdcC, gridPdcB})
        grid->setRowsReader([this, grid](jet::Recordset& recordset) {
            return m_rowsReadApart && m_rowsReadApart->start(*grid, recordset);
        });
}

void fMain::awaitRowsReadApart(jet::Recordset& recordset) {
    if (m_rowsReadApart)
        m_rowsReadApart->awaitBeside(*this, recordset);
}

void fMain::showRowsReadProgress(int thousandths) {
    if (!prgPane)
        return;
    const int before = m_progressMaximumBeforeRows;
    if (thousandths == RowsReadApart::kAtRest) {
        m_progressMaximumBeforeRows = -1;
        // A command under way keeps the pane as it set it.
        if (before >= 0 && m_commandLocks == 0) {
            prgPane->setBusy(false);
            prgPane->setValue(0);
            prgPane->setMaximum(before);
        }
        return;
    }
    // A command under way (an optimisation, a restore) shows its own
    // progress; the reads show theirs again once it has ended.
    if (m_commandLocks > 0)
        return;
    if (before < 0)
        m_progressMaximumBeforeRows = prgPane->maximum();
    if (thousandths < 0) {
        prgPane->setBusy(true);
        return;
    }
    prgPane->setBusy(false);
    prgPane->setMaximum(kProgressScale);
    prgPane->setValue(thousandths);
}
