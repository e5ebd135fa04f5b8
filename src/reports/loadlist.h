// The load list: one line per group of equal boxes placed in one container,
// in loading order, for the current result (MG04_OPTIMIZED) or for a stored
// load plan (PC03_BOXES).
#pragma once

#include "reports/printgrid.h"

#include <QString>

#include <optional>

namespace Reports {

// The query over the current result when `planId` is empty, else over the
// boxes of that plan. In client mode the box sizes neither group nor show.
QString loadListSql(bool clientMode, std::optional<long> planId = std::nullopt);

std::vector<ReportColumn> loadListColumns(bool clientMode);

PrintGridSetup loadListSetup();

} // namespace Reports
