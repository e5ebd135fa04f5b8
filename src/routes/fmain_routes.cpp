// The main window's route members in their least form: the place of the
// company map, the reset of the computed route, the company logo. The
// route pages and the nearby-customers search come with the routes' own
// work.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

namespace {

void notYet(fMain* window, const QString& what) {
    bMain::oFunction->ShowMessage(window, window->TSK, QStringLiteral("Attenzione"),
                                  what + QStringLiteral(" non ancora disponibile."),
                                  QStringLiteral("Questa versione non calcola ancora i percorsi."),
                                  3, 1);
}

} // namespace

void fMain::designCompanyMap() {
    auto* map = new QFrame(rqdPosAzienda);
    map->setObjectName(QStringLiteral("webAzienda"));
    map->setFrameShape(QFrame::StyledPanel);
    map->setGeometry(440, 75, 400, 300);
    webAzienda = map;
}

void fMain::AzzeraPercorso() {
    Procedure proc(QStringLiteral("fMain.AzzeraPercorso"));
    proc.run([&] {
        proc.at(1000);
        if (!bMain::cnTemp)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        bMain::cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE\r\n"));
        proc.at(1005);
        StatusBarPane* route = stBar ? stBar->pane(5) : nullptr;
        if (!route)
            return;
        route->setText(QStringLiteral("Nessun percorso"));
        route->setIcon(1084, CmdBars->image(1084));
    });
}

void fMain::VisualPercorsoPDC() {
    notYet(this, QStringLiteral("Percorso del piano di carico"));
}

void fMain::CaricaLogoAzienda() {
    const QString logo = bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp");
    if (QFileInfo::exists(logo))
        picLogoAzienda->setPixmap(QPixmap(logo));
}

void fMain::showNearbyCustomers() {
    notYet(this, QStringLiteral("Ricerca clienti vicini"));
}
