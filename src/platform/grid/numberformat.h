// Display of a cell value by the number-format name of its column, as the
// grids' column tables give them: "General Number", "0", "0.0" … "0.00000",
// "Standard", "General Date", "Short Time". Numbers and dates follow the
// program's locale (QLocale()).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class LocaleNumber;

namespace NumberFormat {

// The name that hands the text of a cell to the grid's FormatText event.
inline constexpr char kFormatTextEvent[] = "FormatText Event";

// A format name read once, for the many values of a column: reading it is
// what costs, showing a value by it does not.
class Format {
public:
    explicit Format(const QString& name = {});

    const QString& name() const { return m_name; }
    // The value as the column shows it (see format below).
    QString text(const QVariant& value) const;
    // The same text, appended to `utf8` in UTF-8, its numbers written by
    // `numbers`, the writer of the program's locale (LocaleNumber::current)
    // that a loop over many values takes once.
    void appendUtf8(const QVariant& value, const LocaleNumber& numbers, QByteArray* utf8) const;

private:
    enum class Kind { Fixed, General, Standard, GeneralDate, ShortTime, Pattern, None, Unknown };

    template <class Sink> void show(const QVariant& value, Sink& sink) const;

    QString m_name;
    Kind m_kind = Kind::None;
    int m_decimals = 0;
    bool m_grouped = false;
    QString m_prefix;
    QString m_suffix;
};

// The value as the column shows it. A null value shows as the empty text; a
// value that is not a number under a number format, and any value under an
// unknown or empty format, shows as its plain text.
QString format(const QVariant& value, const QString& formatName);

} // namespace NumberFormat
