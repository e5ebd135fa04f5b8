// Numbers crossing the boundary between the user and the machine: texts the
// user typed (either decimal separator) read as the user meant, and numbers
// written for SQL, filters and web addresses with a point, no grouping and no
// trailing zeros, whatever the locale.
#pragma once

#include <QString>

namespace NumberText {

// Reads a typed number. When both "." and "," occur, the last one is the
// decimal separator and the other groups thousands; a single "." or "," is
// the decimal separator; the same sign repeated groups thousands
// ("1.234.567"). Blanks around are ignored. *ok is false for anything else.
double parse(const QString& text, bool* ok);

// Plain decimal notation with at most 15 significant digits, a point as
// decimal separator, no grouping, no trailing zeros, no point for a whole
// number: 45.4642035, -3.70379, 54.4, 12, 0.
QString sql(double value);

} // namespace NumberText
