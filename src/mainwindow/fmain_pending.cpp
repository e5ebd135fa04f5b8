// Saving the pending grid edits of the master-data and load-plan recordsets
// before a command works on the tables. The result recordsets, the company
// row and the drop-down sources are not saved here.
#include "mainwindow/fmain.h"

#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"

bool fMain::AggiornaTuttiRecordset() {
    if (bCaricamentoRecordset)
        return true;
    bool saved = true;
    for (jet::Recordset* recordset : {rstContainers.get(), rstBoxes.get(), rstArticoli.get(),
                                      rstClienti.get(), rstProvince.get(), rstCountry.get(),
                                      rstColor.get(), rstPdcB.get(), rstPdcC.get(), rstPdc.get()})
        saved = AggiornaRecordSingolo(recordset) && saved;
    Procedure proc(QStringLiteral("fMain.AggiornaTuttiRecordset"));
    proc.run([&] {
        proc.at(1000);
        for (DataGrid* grid : {gridCamion, gridPallet, gridArticoli, gridClienti, gridProvince,
                               gridCountry, gridColor, gridPdcB, gridPdcC, gridPdc})
            grid->refresh();
    });
    return saved;
}

bool fMain::AggiornaRecordSingolo(jet::Recordset* recordset) {
    Procedure proc(QStringLiteral("fMain.AggiornaRecordSingolo"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (recordset == nullptr || recordset->State() != jet::adStateOpen)
            return true;
        // A recordset whose connection has been closed (a failed reopening
        // left it behind) has nothing it could be saved to.
        const std::shared_ptr<jet::Connection> connection = ConnectionOf(recordset);
        if (!connection || connection->State() != jet::adStateOpen)
            return true;
        proc.at(1005);
        if (recordset->BOF() || recordset->EOF_())
            return true;
        proc.at(1010);
        recordset->Update();
        proc.at(1015);
        recordset->UpdateBatch(jet::adAffectAll);
        return true;
    });
}
