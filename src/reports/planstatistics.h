// The load-plan statistics: one line per box code loaded in each container
// of the plans shipped on the chosen dates, with the container's trip
// number of its day in place of the stored truck number.
#pragma once

#include "reports/printgrid.h"
#include "reports/statsfilter.h"

namespace jet {
class Recordset;
}

namespace Reports {

// The query; throws AppError for a date text that is not a number.
QString planStatisticsSql(const StatsDates& dates);

// Writes the trip numbers into PC02_CONTNUM: within consecutive rows of one
// container name and shipping date the first container record is trip 1 and
// each further record the next; every box line of a record shares its
// number. A missing name or date counts as an empty text.
void numberTrips(jet::Recordset& lines);

std::vector<ReportColumn> planStatisticsColumns();
PrintGridSetup planStatisticsSetup();

} // namespace Reports
