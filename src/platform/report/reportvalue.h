// How a report writes values: the plain text of a value, numbers with a
// fixed count of decimals in the program's locale, and colour numbers.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace ReportValue {

// The plain text of a value: whole numbers as bare digits (no grouping),
// other numbers with the locale's decimal separator and no grouping, dates
// as dd/MM/yyyy, texts as they are; a Null value gives the empty text.
QString plain(const QVariant& value);

// The value with exactly `decimals` decimals, with the locale's grouping,
// decimal separator and sign. A Null value or one that is no number gives
// the empty text.
QString number(const QVariant& value, int decimals);

// A field's format: "" plain, "nN" number with N decimals, "d" date.
QString format(const QVariant& value, const QString& format);

// A colour number (red + 256 x green + 65536 x blue); invalid for Null or a
// value that is no number.
QColor colour(const QVariant& value);

} // namespace ReportValue
