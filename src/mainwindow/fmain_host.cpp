// What the shared services use of the main window: the one file dialog and
// the return to the containers panel after the databases changed.
#include "mainwindow/fmain.h"

#include "platform/commandbars/ribbonbar.h"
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
