// fMain: the containers bar navContainer — add a container with a free name
// and default sizes, moves, every container available or not, quantities to
// zero, confirmed deletes, clear filter, export, hints. Every statement goes
// to the connection the containers recordset is open on; a file another
// workstation holds is waited for beside the window.
#include "mainwindow/fmain.h"
#include "navbar/navbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "warehouse/freecode.h"
#include "warehouse/warehousecommon.h"

using WarehouseCommon::Move;

namespace {

// A bulk update of every container row, then all rows read again. A file
// that another workstation holds is waited for beside the window; one that
// still refuses the update (held, its disk full) changes no container, and
// one notice says so in the planner's words (`mainText`, `notDone`) and
// names the file.
void updateAll(fMain& w, const QString& routine, const QString& sql, const QString& mainText,
               const QString& notDone) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        jet::Connection& containers = WarehouseCommon::connectionOf(w, w.rstContainers);
        // One statement: a refused one writes nothing.
        const QString refused =
            DatabaseFailure::passingText(containers.DataSource(), [&] { containers.Execute(sql); });
        if (!refused.isEmpty()) {
            WarehouseCommon::notice(w, mainText, notDone + QStringLiteral("\r\n\r\n") + refused, 1);
            return;
        }
        proc.at(1005);
        w.rstContainers->Resync(jet::adAffectAll, jet::adResyncAllValues);
    });
}

} // namespace

void fMain::navContainer_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navContainer_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("il container");
        jet::Connection& containers = WarehouseCommon::connectionOf(*this, rstContainers);
        std::optional<QString> name;
        if (!WarehouseCommon::addingStep(*this, what, containers, [&] {
                name = FreeCode::find(containers, QStringLiteral("MG01_CONTAINERS"),
                                      QStringLiteral("MG01_NAME"), QStringLiteral("Container n."));
            }))
            return;
        if (!name) {
            WarehouseCommon::noFreeCode(*this, what, QStringLiteral("Container n."));
            return;
        }
        proc.at(1005);
        WarehouseCommon::addRow(*this, what, *rstContainers, [&](jet::Recordset& rs) {
            rs.Fields(QStringLiteral("MG01_NAME")).setValue(*name);
            rs.Fields(QStringLiteral("MG01_WIDTH")).setValue(qint16(2350));
            rs.Fields(QStringLiteral("MG01_HIEGHT")).setValue(qint16(2390));
            rs.Fields(QStringLiteral("MG01_LENGTH")).setValue(qint16(5900));
            rs.Fields(QStringLiteral("MG01_KMTARIFFA")).setValue(qint16(600));
        });
    });
}

void fMain::navContainer_Inizio() {
    RecordsetMoves::moveGridRow(gridCamion, Move::First,
                                QStringLiteral("fMain.navContainer_Inizio"));
}
void fMain::navContainer_Indietro() {
    RecordsetMoves::moveGridRow(gridCamion, Move::Previous,
                                QStringLiteral("fMain.navContainer_Indietro"));
}
void fMain::navContainer_Avanti() {
    RecordsetMoves::moveGridRow(gridCamion, Move::Next,
                                QStringLiteral("fMain.navContainer_Avanti"));
}
void fMain::navContainer_Ultimo() {
    RecordsetMoves::moveGridRow(gridCamion, Move::Last,
                                QStringLiteral("fMain.navContainer_Ultimo"));
}

void fMain::navContainer_SelezionaTutti() {
    updateAll(*this, QStringLiteral("fMain.navContainer_SelezionaTutti"),
              QStringLiteral("update MG01_CONTAINERS\r\nset MG01_DISPONIBILE = True\r\n"),
              QStringLiteral("Disponibilità non cambiata."),
              QStringLiteral("I container non sono stati resi tutti disponibili: restano come "
                             "prima."));
}

void fMain::navContainer_DeselezionaTutti() {
    updateAll(*this, QStringLiteral("fMain.navContainer_DeselezionaTutti"),
              QStringLiteral("update MG01_CONTAINERS\r\nset MG01_DISPONIBILE = False\r\n"),
              QStringLiteral("Disponibilità non cambiata."),
              QStringLiteral("I container non sono stati resi tutti non disponibili: restano "
                             "come prima."));
}

void fMain::navContainer_AzzeraQuantita() {
    updateAll(*this, QStringLiteral("fMain.navContainer_AzzeraQuantita"),
              QStringLiteral("update MG01_CONTAINERS \r\nset MG01_QTA = 0\r\n"),
              QStringLiteral("Quantità non azzerate."),
              QStringLiteral("Le quantità dei container non sono state azzerate: restano quelle "
                             "di prima."));
}

void fMain::navContainer_Elimina() {
    Procedure proc(QStringLiteral("fMain.navContainer_Elimina"));
    proc.run([&] {
        proc.at(1000);
        if (!rstContainers || rstContainers->EOF_())
            return;
        AskConfirmation(QStringLiteral("ELIMINA_CAMION"), QStringLiteral("Eliminazione Container."),
                        QStringLiteral("Stai per eliminare il container selezionato."));
    });
}

void fMain::navContainer_EliminaTutti() {
    Procedure proc(QStringLiteral("fMain.navContainer_EliminaTutti"));
    proc.run([&] {
        proc.at(1000);
        AskConfirmation(QStringLiteral("SVUOTA_CAMION"), QStringLiteral("Eliminazione Container."),
                        QStringLiteral("Stai per eliminare tutti i container presenti."));
    });
}

void fMain::navContainer_NoFilter() {
    Procedure proc(QStringLiteral("fMain.navContainer_NoFilter"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::clearGridFilter(gridCamion, rstContainers);
    });
}

void fMain::navContainer_EsportaExcel() {
    EsportaInExcel(gridCamion);
}

void fMain::navContainer_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        WarehouseCommon::hint(*this, Ctrl->Tag());
}
