// Saving the pending grid edits of the master-data and load-plan recordsets
// before a command works on the tables. The result recordsets, the company
// row and the drop-down sources are not saved here.
#include "mainwindow/fmain.h"

#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"

bool fMain::AggiornaTuttiRecordset() {
    if (bCaricamentoRecordset)
        return true;
    const std::pair<jet::Recordset*, DataGrid*> saved[] = {
        {rstContainers.get(), gridCamion}, {rstBoxes.get(), gridPallet},
        {rstArticoli.get(), gridArticoli}, {rstClienti.get(), gridClienti},
        {rstProvince.get(), gridProvince}, {rstCountry.get(), gridCountry},
        {rstColor.get(), gridColor},       {rstPdcB.get(), gridPdcB},
        {rstPdcC.get(), gridPdcC},         {rstPdc.get(), gridPdc}};
    bool stored = true;
    // A value still in a cell editor is the planner's last edit: it joins
    // the pending edits, as leaving the cell would make it.
    for (const auto& [recordset, grid] : saved)
        stored = grid->commitOpenEditor() && stored;
    for (const auto& [recordset, grid] : saved)
        stored = AggiornaRecordSingolo(recordset, grid) && stored;
    Procedure proc(QStringLiteral("fMain.AggiornaTuttiRecordset"));
    proc.run([&] {
        proc.at(1000);
        for (const auto& [recordset, grid] : saved)
            grid->refresh();
    });
    return stored;
}

bool fMain::AggiornaRecordSingolo(jet::Recordset* recordset, DataGrid* grid) {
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
        try {
            proc.at(1010);
            recordset->Update();
            proc.at(1015);
            recordset->UpdateBatch(jet::adAffectAll);
        } catch (const jet::Error& e) {
            // The refused row stays for correction; the grid names the
            // refused value as the planner sees it.
            throw grid->describeRefusal(e);
        }
        return true;
    });
}
