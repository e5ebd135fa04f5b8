// One run of a report: its private connection (a copy of a shared one) and
// the recordset of its query, released when the run ends; the print grid
// bound to them is unbound first. The query, over years of load plans, runs
// beside the window while its message loop turns; whoever runs a report
// holds the window meanwhile (ReportHold). A file that cannot be read now
// is told in the planner's words (openRun).
#pragma once

#include "reports/printgrid.h"

#include <QString>

#include <functional>
#include <memory>

class DataGrid;

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace Reports {

class ReportRun {
public:
    // Opens the connection and the query on a thread of their own, turning
    // the message loop until they are open. Throws the database's error.
    ReportRun(const QString& connectionString, const QString& sql);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Lays the grid out over `shown` (the query's rows unless given),
    // turning the message loop between slices of the layout, calls
    // `laidOut` (when given) and shows its modal preview; the grid stays
    // bound until the run ends.
    void print(DataGrid& grid, const std::vector<ReportColumn>& columns,
               const PrintGridSetup& setup, int width, jet::Recordset* shown = nullptr,
               const std::function<void()>& laidOut = {});

    std::unique_ptr<jet::Connection> connection;
    std::shared_ptr<jet::Recordset> rows;

private:
    DataGrid* m_bound = nullptr;
};

// A run of `sql` on the file of `source` (ReportRun: the wait for a file
// another workstation holds is the run's own, beside the window), or null
// when that file cannot be read now for a reason that passes (still held,
// its disk full): *refused then holds the planner's words for it, naming
// the file. Any other failure is thrown.
std::unique_ptr<ReportRun> openRun(const jet::Connection& source, const QString& sql,
                                   QString* refused);

} // namespace Reports
