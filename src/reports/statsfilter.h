// The filters of the ribbon combos: the shipping-date conditions of the
// statistics (year, month, day) and the year and customer filter of the
// load-plan list. Combo texts are checked as whole numbers before they go
// into a query; an empty text adds no condition.
#pragma once

#include <QString>

namespace Reports {

struct StatsDates {
    QString year;
    QString month;
    QString day;
};

// " and Year(PC01_DATASPED) = 2024 and Month(...) = 3", one condition per
// non-empty text. Throws AppError naming a text that is not a whole number.
QString dateConditions(const StatsDates& dates);

// The content of the message shown when no line matches the dates.
QString noResultText(const StatsDates& dates);

// The filter of the load-plan list: the plan year and, unless "Tutti" or
// empty, the customer code with its apostrophes doubled. Throws AppError
// for a year that is not a whole number.
QString pdcFilter(const QString& year, const QString& customer);

} // namespace Reports
