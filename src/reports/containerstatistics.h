// The container statistics: one line per container of the plans shipped on
// the chosen dates, grouped by consecutive lines of one container name and
// shipping date, each group closed by a subtotal line.
#pragma once

#include "reports/printgrid.h"
#include "reports/statsfilter.h"

#include <memory>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace Reports {

// The caption of a subtotal line's container name.
QString subtotalCaption();

// The query; throws AppError for a date text that is not a number.
QString containerStatisticsSql(const StatsDates& dates);

// The printed lines from the query's rows (read from the current row to the
// end): numbered data lines with their plan's road kilometres and their
// container's goods value, a subtotal line after each group, and the cost
// share of the goods value on every line. The sums come from `data`, one
// grouped query per table. Subtotal lines carry PC01_ID and PC02_ID 0 and a
// RIGA that is not a multiple of 10.
std::shared_ptr<jet::Recordset> containerStatisticsLines(jet::Recordset& rows,
                                                         jet::Connection& data);

std::vector<ReportColumn> containerStatisticsColumns();
PrintGridSetup containerStatisticsSetup();

} // namespace Reports
