// Display of a cell value by the number-format name of its column, as the
// grids' column tables give them: "General Number", "0", "0.0" … "0.00000",
// "Standard", "General Date", "Short Time". Numbers and dates follow the
// program's locale (QLocale()).
#pragma once

#include <QString>
#include <QVariant>

namespace NumberFormat {

// The name that hands the text of a cell to the grid's FormatText event.
inline constexpr char kFormatTextEvent[] = "FormatText Event";

// The value as the column shows it. A null value shows as the empty text; a
// value that is not a number under a number format, and any value under an
// unknown or empty format, shows as its plain text.
QString format(const QVariant& value, const QString& formatName);

} // namespace NumberFormat
