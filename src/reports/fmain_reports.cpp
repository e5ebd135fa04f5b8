// The main window's report members in their least form: the load-plan
// filter of the year and customer combos and the export of a grid. The
// prints and the statistics come with the reports' own work.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"

namespace {

void notYet(fMain* window, const QString& what) {
    bMain::oFunction->ShowMessage(window, window->TSK, QStringLiteral("Attenzione"),
                                  what + QStringLiteral(" non ancora disponibile."),
                                  QStringLiteral("Questa versione non stampa ancora."), 3, 1);
}

} // namespace

void fMain::StampaStatistichePdC_CUSTOM() {
    notYet(this, QStringLiteral("Stampa delle statistiche dei piani di carico"));
}

void fMain::StampaStatisticheContainer() {
    notYet(this, QStringLiteral("Stampa delle statistiche dei container"));
}

void fMain::StampaListaDiCaricoDaPDC() {
    notYet(this, QStringLiteral("Stampa della lista di carico"));
}

QString fMain::PdcFiltra() {
    Procedure proc(QStringLiteral("fMain.PdcFiltra"));
    return proc.run(QString(), [&] {
        proc.at(1000);
        if (!rstPdc || !cmdPdcAnno || !cmdPdcClienti)
            return QString();
        QString filter = QStringLiteral(" PC01_ANNO = ") + cmdPdcAnno->text();
        const QString customer = cmdPdcClienti->text();
        if (!customer.isEmpty() && customer != QLatin1String("Tutti"))
            filter += QStringLiteral(" and PC01_CODICE_AN04 = '") +
                      QString(customer).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
        return filter;
    });
}

void fMain::AddVociPdcFilter() {}

void fMain::EsportaInExcel(DataGrid* grid) {
    CDL->setDialogTitle(QStringLiteral("Esporta dati in HTML"));
    CDL->setFilter(QStringLiteral("File HTML per Excel (*.htm)|*.htm"));
    CDL->setFilterIndex(1);
    if (!CDL->showSave())
        return;
    grid->exportToFile(CDL->fileName(), false);
}
