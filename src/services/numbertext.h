// Numbers the program writes for SQL, filters and web addresses: a point, no
// grouping and no trailing zeros, whatever the locale. Typed number text is
// read by TypedNumber (platform/grid/typednumber.h).
#pragma once

#include <QString>

namespace NumberText {

// Plain decimal notation with at most 15 significant digits, a point as
// decimal separator, no grouping, no trailing zeros, no point for a whole
// number: 45.4642035, -3.70379, 54.4, 12, 0.
QString sql(double value);

} // namespace NumberText
