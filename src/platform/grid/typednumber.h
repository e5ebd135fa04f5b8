// Reading a number a person typed, in the Italian the program speaks: "."
// groups thousands and "," is the decimal point, so "1.200" is 1200 and
// "1.234,5" is 1234.5. A "." that cannot group thousands ("45.4642", "0.5",
// "1234.5") is the decimal point it plainly is. Every window, dialog and
// import reads typed number text here, so the same text is the same number
// everywhere. Values the program reads back from its own databases, files
// and SQL keep their own form and do not come here.
#pragma once

#include <QString>

#include <optional>

namespace TypedNumber {

// The number the text shows, blanks around it ignored: an optional sign,
// digits with at most one decimal separator, and thousands grouped by "."
// in threes after a first group of one to three digits that does not start
// with 0. Nothing when the text is no such number (letters, exponents,
// blanks inside, two decimal separators, broken groups as in "1.20.000",
// both marks in the wrong order as in "1,234.5"): such a text is refused,
// never read as another number than the one it shows.
std::optional<double> read(const QString& text);

} // namespace TypedNumber
