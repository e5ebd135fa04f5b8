// What the shared services use of the main window: the one file dialog, the
// return to the containers panel after the databases changed, and the hold
// and progress of file work that runs beside the message loop.
#include "mainwindow/fmain.h"

#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "services/resumenext.h"

std::optional<QString> fMain::askFile(const FileRequest& request) {
    CDL->setDialogTitle(request.title);
    CDL->setFilter(request.filter);
    CDL->setFilterIndex(1);
    if (request.fileName)
        CDL->setFileName(*request.fileName);
    const bool chosen = request.kind == FileRequest::Save ? CDL->showSave() : CDL->showOpen();
    if (!chosen)
        return std::nullopt;
    return CDL->fileName();
}

void fMain::showContainersPanel() {
    ResumeNext skip;
    skip.step([&] {
        if (::RibbonBar* bar = RibbonBar())
            if (RibbonTab* tab = bar->findTab(1037))
                bar->setSelectedTab(tab);
    });
    skip.step([&] { DeCheckAllButton(1021); });
    skip.step([&] { BringToFront(picCamion); });
}

void fMain::holdForFileWork(bool hold) {
    if (hold) {
        // While the files and connections are in the work's hands, nothing
        // is edited, deleted or started: the grids and their bars are held
        // as during an optimisation, and every command that could reach a
        // file with them; the countdown to the road distances waits too.
        if (m_fileWorkHolds.empty() && prgPane) {
            // A read of a panel's rows that shows its progress there holds
            // the pane's own maximum.
            m_progressMaximumBeforeFileWork =
                m_progressMaximumBeforeRows >= 0 ? m_progressMaximumBeforeRows : prgPane->maximum();
            prgPane->setMaximum(1000);
            prgPane->setValue(0);
        }
        m_fileWorkHolds.push_back(std::make_unique<WindowLocks::FileWorkHold>(*this));
        return;
    }
    if (m_fileWorkHolds.empty())
        return;
    m_fileWorkHolds.pop_back();
    if (m_fileWorkHolds.empty() && prgPane) {
        prgPane->setBusy(false);
        prgPane->setValue(0);
        prgPane->setMaximum(m_progressMaximumBeforeFileWork);
    }
}

void fMain::showFileWorkProgress(int thousandths) {
    if (!prgPane)
        return;
    prgPane->setBusy(thousandths < 0);
    if (thousandths >= 0)
        prgPane->setValue(thousandths);
}
