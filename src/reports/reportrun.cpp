/*
 * Owns a report's connection and recordset from opening to release. It binds the print grid to
 * them for the preview and unbinds the grid before they go.
 */
#include "reports/reportrun.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/gridprint.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/databasefailure.h"
#include "services/offwindowthread.h"

namespace Reports {

ReportRun::ReportRun(const QString& connectionString, const QString& sql)
    : connection(std::make_unique<jet::Connection>()), rows(std::make_shared<jet::Recordset>()) {
    // Nothing else uses the run's connection and recordset until they are
    // open.
    OffWindowThread::runTurningLoop([&] {
        connection->Open(connectionString);
        rows->Open(sql, *connection);
    });
}

ReportRun::~ReportRun() {
    // The grid lets go of the rows before the run's share of them is dropped and before the
    // connection closes.
    if (m_bound)
        m_bound->setDataSource(nullptr);
    rows.reset();
    // The recordset is released first, then its connection.
    if (connection->State() != jet::adStateClosed)
        connection->Close();
}

void ReportRun::print(DataGrid& grid, const std::vector<ReportColumn>& columns,
                      const PrintGridSetup& setup, int width, jet::Recordset* shown,
                      const std::function<void()>& laidOut) {
    // The grid is remembered so the destructor can unbind it.
    m_bound = &grid;
    layOut(grid, columns, setup, shown ? shown : rows.get(), width);
    GridPrint::preview(grid, grid.window(), laidOut);
}

std::unique_ptr<ReportRun> openRun(const jet::Connection& source, const QString& sql,
                                   QString* refused) {
    std::unique_ptr<ReportRun> run;
    *refused = DatabaseFailure::passingText(source.DataSource(), [&] {
        run = std::make_unique<ReportRun>(source.ConnectionString(), sql);
    });
    return run;
}

} // namespace Reports
