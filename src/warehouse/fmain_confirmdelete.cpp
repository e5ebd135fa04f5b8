// fMain: the confirmed deletes of containers, pallets, articles and load
// plans. A bar's delete asks through TSK after noting its key in
// sAzioneConferma; the answer handler carries the key out on Yes. Every
// statement goes to the file of the connection the grid's recordset is open
// on.
#include "mainwindow/fmain.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/filework.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/warehousecommon.h"

namespace {

// Deletes every row of a table and shows the grid's rows again. SQLite
// frees every page of a large table one by one (a second for a million
// pallets): the delete runs on a thread of its own, through a connection of
// its own to the same file, while the window answers, held, with its
// progress moving.
void emptyTable(fMain& w, const std::shared_ptr<jet::Recordset>& recordset, DataGrid* grid,
                const QString& table) {
    const QString file = WarehouseCommon::connectionOf(w, recordset).ConnectionString();
    {
        FileWork work(w);
        work.run([&] {
            jet::Connection own(file);
            own.Execute(QStringLiteral("delete * from [") + table + QLatin1Char(']'));
        });
    }
    recordset->Requery();
    if (grid)
        grid->rebind();
}

} // namespace

void fMain::AskConfirmation(const QString& key, const QString& mainText, const QString& content) {
    sAzioneConferma = key;
    bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"), mainText,
                                  content + QStringLiteral("\r\n\r\nContinuare?"),
                                  TaskDialog::QuestionIcon,
                                  TaskDialog::YesButton + TaskDialog::NoButton);
}

void fMain::TSK_ButtonClicked(int id) {
    Procedure proc(QStringLiteral("fMain.TSK_ButtonClicked"));
    proc.run([&] {
        proc.at(1000);
        if (id != TaskDialog::YesButton)
            return;
        const QString& key = sAzioneConferma;
        proc.at(1005);
        if (key == QLatin1String("SVUOTA_CAMION")) {
            emptyTable(*this, rstContainers, gridCamion, QStringLiteral("MG01_CONTAINERS"));
        } else if (key == QLatin1String("SVUOTA_PALLET")) {
            emptyTable(*this, rstBoxes, gridPallet, QStringLiteral("MG02_BOXES"));
        } else if (key == QLatin1String("SVUOTA_ARTICOLI")) {
            emptyTable(*this, rstArticoli, gridArticoli, QStringLiteral("MG03_GOODS"));
        } else if (key == QLatin1String("SVUOTA_PDC")) {
            // The plans' containers, boxes and legs go with their heads.
            proc.at(1010);
            WarehouseCommon::connectionOf(*this, rstPdc)
                .Execute(QStringLiteral("delete * from [PC01_HEAD]"));
            proc.at(1015);
            for (const auto& rs : {rstPdc, rstPdcC, rstPdcB})
                if (rs)
                    rs->Requery();
            proc.at(1020);
            for (DataGrid* grid : {gridPdc, gridPdcC, gridPdcB})
                if (grid)
                    grid->rebind();
        } else if (key == QLatin1String("ELIMINA_CAMION")) {
            gridCamion->deleteRow();
        } else if (key == QLatin1String("ELIMINA_PALLET")) {
            gridPallet->deleteRow();
        } else if (key == QLatin1String("ELIMINA_ARTICOLO")) {
            gridArticoli->deleteRow();
        } else if (key == QLatin1String("ELIMINA_PDC")) {
            gridPdc->deleteRow();
        }
    });
}
