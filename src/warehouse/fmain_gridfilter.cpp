// fMain: the filter routines every grid with a filter bar shares, and the
// filter-change protocol of the three warehouse grids.
#include "mainwindow/fmain.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"
#include "warehouse/gridfilter.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

QString fMain::getFilter() {
    Procedure proc(QStringLiteral("fMain.getFilter"));
    return proc.run(QString(), [&] {
        proc.at(1000);
        return colsFiltro ? GridFilter::build(GridFilter::columnsOf(*colsFiltro)) : QString();
    });
}

void fMain::clearFilter() {
    Procedure proc(QStringLiteral("fMain.clearFilter"));
    proc.run([&] {
        proc.at(1000);
        if (colsFiltro)
            GridFilter::clear(*colsFiltro);
    });
}

void WarehouseCommon::filterGrid(fMain& w, DataGrid* grid,
                                 const std::shared_ptr<jet::Recordset>& recordset,
                                 const QList<WarehouseColumns::Column>& table,
                                 const QString& routine) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        const int c = grid->col();
        // Coded columns filter nothing: their text goes at once.
        if (WarehouseColumns::isUnfilterable(table, c)) {
            proc.at(1005);
            grid->column(c)->setFilterText(QString());
            return;
        }
        proc.at(1010);
        w.colsFiltro = grid;
        grid->holdFields();
        proc.at(1015);
        if (recordset)
            recordset->setFilter(w.getFilter());
        proc.at(1020);
        grid->setCol(c);
        grid->setEditActive(true);
    });
}
