// The number a text begins with, as the settings files and the database
// choice file are read: leading blanks skipped, an optional sign, digits with
// "." as the decimal separator whatever the locale, an optional exponent.
// Text that does not begin with a number gives 0.
#pragma once

#include <QStringView>

#include <cstdint>

namespace LeadingNumber {

double parse(QStringView text);

// The value brought to the nearest whole number, halves to the even
// neighbour (1234.5 gives 1234, 1235.5 gives 1236).
double roundHalfEven(double value);

// roundHalfEven as a 16-bit integer; throws AppError ("Overflow") when the
// value does not fit.
std::int16_t toInt16(double value);

} // namespace LeadingNumber
