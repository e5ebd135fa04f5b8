// Number formats of the grids: fixed decimals from the count of zeros after
// the point, fifteen significant digits for "General Number", two grouped
// decimals for "Standard", digit patterns between literal texts, locale
// dates and times. A format name is read once (Format); the numbers are
// written by LocaleNumber, which gives QLocale's texts.
#include "platform/grid/numberformat.h"

#include "platform/grid/localenumber.h"
#include "platform/grid/utf8text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <charconv>

namespace NumberFormat {
namespace {

// Reads a cell value as a double for the number formats and says whether it is one. Int, LongLong
// and Double come straight from the variant's storage. A text is parsed first in the program's
// locale, so that its own decimal sign is taken, and then in the C locale, so "1234.5" is also
// accepted there.
bool asNumber(const QVariant& value, double* number) {
    switch (value.typeId()) {
    case QMetaType::Int:
        *number = *static_cast<const int*>(value.constData());
        return true;
    case QMetaType::LongLong:
        *number = double(*static_cast<const qlonglong*>(value.constData()));
        return true;
    case QMetaType::Double:
        *number = *static_cast<const double*>(value.constData());
        return true;
    case QMetaType::QString: {
        bool ok = false;
        *number = QLocale().toDouble(value.toString(), &ok);
        if (!ok)
            *number = value.toString().toDouble(&ok);
        return ok;
    }
    case QMetaType::Bool:
        // Yes/No fields show as numbers the way the program stores them.
        *number = value.toBool() ? -1 : 0;
        return true;
    // Any other type goes through QVariant's own conversion, which sets ok to false when it has
    // none.
    default: {
        bool ok = false;
        *number = value.toDouble(&ok);
        return ok;
    }
    }
}

// The "General Date" text: the day as dd/MM/yyyy, and the time as HH:mm:ss only when it is not
// exactly midnight, so a value holding only a date shows without "00:00:00". A value that does not
// convert to a valid date-time shows as its plain text.
QString generalDate(const QVariant& value) {
    const QDateTime when = value.toDateTime();
    if (!when.isValid())
        return value.toString();
    const QLocale locale;
    const QString day = locale.toString(when.date(), QStringLiteral("dd/MM/yyyy"));
    if (when.time() == QTime(0, 0))
        return day;
    return day + u' ' + locale.toString(when.time(), QStringLiteral("HH:mm:ss"));
}

// The "Short Time" text in hours and minutes. A date-time gives its time part; failing that, the
// value is tried as a time; failing both, it shows as its plain text.
QString shortTime(const QVariant& value) {
    const QLocale locale;
    const QDateTime when = value.toDateTime();
    if (when.isValid())
        return locale.toString(when.time(), QStringLiteral("HH:mm"));
    const QTime time = value.toTime();
    return time.isValid() ? locale.toString(time, QStringLiteral("HH:mm")) : value.toString();
}

// What a value shows, gathered into a text.
class TextSink {
public:
    // Gathers the pieces into a QString for Format::text; numbers come from the LocaleNumber
    // writer as QLocale's texts.
    explicit TextSink(const LocaleNumber& numbers) : m_numbers(numbers) {}
    void text(const QString& text) { m_text += text; }
    void text(const char* latin) { m_text += QLatin1String(latin); }
    void fixed(double number, int decimals, bool grouped) {
        m_text += m_numbers.fixed(number, decimals, grouped);
    }
    void general(double number) { m_text += m_numbers.general(number); }
    void whole(qint64 number) { m_text += QString::number(number); }
    // Moves the gathered text out instead of copying it, once show has finished.
    QString take() { return std::move(m_text); }

private:
    const LocaleNumber& m_numbers;
    QString m_text;
};

// What a value shows, appended in UTF-8.
class Utf8Sink {
public:
    // Appends each piece straight to the caller's buffer; `out` must stay alive while the sink is
    // used.
    Utf8Sink(const LocaleNumber& numbers, QByteArray* out) : m_numbers(numbers), m_out(out) {}
    void text(const QString& text) { Utf8Text::append(text, m_out); }
    // The texts passed here ("-1", "0") are ASCII, which is the same in UTF-8.
    void text(const char* latin) { m_out->append(latin); }
    void fixed(double number, int decimals, bool grouped) {
        m_numbers.appendFixed(number, decimals, grouped, m_out);
    }
    void general(double number) { m_numbers.appendGeneral(number, m_out); }
    void whole(qint64 number) {
        // Twenty-four bytes hold any 64-bit integer (at most 19 digits and a sign), so to_chars
        // cannot run out of room.
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
        // to_chars writes no terminator, so the length is taken from where it stopped.
        m_out->append(digits, written.ptr - digits);
    }

private:
    const LocaleNumber& m_numbers;
    QByteArray* m_out;
};

} // namespace

Format::Format(const QString& name) : m_name(name) {
    // Matches "0" or "0." followed by zeros; the length of the captured zeros is the count of
    // decimals: "0.000" gives 3, "0" gives 0.
    static const QRegularExpression fixed(QStringLiteral(R"(^0(?:\.(0+))?$)"));
    // A digit pattern between literal texts: "#,###,##0.00 €", "% 0.000".
    // The texts print as they stand; a "%" among them marks values already
    // held in per cent, which are not multiplied again.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([^#0.,]*?)([#,]*0)(?:\.(0+))?([^#0.,]*)$)"));
    // Tested before the custom pattern, which would match "0.00" too. Example of a pattern:
    // "#,###,##0.00 €" gives prefix "", grouped digits, 2 decimals and suffix " €".
    if (const QRegularExpressionMatch match = fixed.match(name); match.hasMatch()) {
        m_kind = Kind::Fixed;
        m_decimals = int(match.capturedLength(1));
    } else if (name == QLatin1String("General Number")) {
        m_kind = Kind::General;
    } else if (name == QLatin1String("Standard")) {
        m_kind = Kind::Standard;
    } else if (name == QLatin1String("General Date")) {
        m_kind = Kind::GeneralDate;
    } else if (name == QLatin1String("Short Time")) {
        m_kind = Kind::ShortTime;
    } else if (const QRegularExpressionMatch custom = pattern.match(name); custom.hasMatch()) {
        m_kind = Kind::Pattern;
        m_prefix = custom.captured(1);
        m_grouped = custom.captured(2).contains(u',');
        m_decimals = int(custom.capturedLength(3));
        m_suffix = custom.captured(4);
    } else {
        // An empty name falls back to the default display, which formats dates; any other
        // unreadable name shows values by type alone.
        m_kind = name.isEmpty() ? Kind::None : Kind::Unknown;
    }
}

// One routine for both sinks, so the QString and the UTF-8 texts of a value agree.
template <class Sink> void Format::show(const QVariant& value, Sink& sink) const {
    // Null or invalid values write nothing, giving the empty text.
    if (value.isNull() || !value.isValid())
        return;
    double number = 0;
    switch (m_kind) {
    case Kind::Fixed:
        if (asNumber(value, &number))
            sink.fixed(number, m_decimals, false);
        else
            sink.text(value.toString());
        return;
    case Kind::General:
        if (asNumber(value, &number))
            sink.general(number);
        else
            sink.text(value.toString());
        return;
    case Kind::Standard:
        // Unlike Fixed and General, a text value stays as it is even when it would parse as a
        // number.
        if (value.typeId() != QMetaType::QString && asNumber(value, &number))
            sink.fixed(number, 2, true);
        else
            sink.text(value.toString());
        return;
    case Kind::GeneralDate:
        sink.text(generalDate(value));
        return;
    case Kind::ShortTime:
        sink.text(shortTime(value));
        return;
    case Kind::Pattern:
        // A value that is not a number shows without the prefix and suffix.
        if (!asNumber(value, &number)) {
            sink.text(value.toString());
            return;
        }
        sink.text(m_prefix);
        sink.fixed(number, m_decimals, m_grouped);
        sink.text(m_suffix);
        return;
    case Kind::None:
        // Dates with no format show as the grid shows them by default.
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            sink.text(generalDate(value));
            return;
        }
        break;
    case Kind::Unknown:
        break;
    }
    // Default display by type: doubles with 15 significant digits, Yes/No as -1 or 0, and integers
    // in plain digits with no group separators.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        sink.general(value.toDouble());
        return;
    case QMetaType::Bool:
        sink.text(value.toBool() ? "-1" : "0");
        return;
    case QMetaType::Int:
        sink.whole(*static_cast<const int*>(value.constData()));
        return;
    case QMetaType::LongLong:
        sink.whole(*static_cast<const qlonglong*>(value.constData()));
        return;
    default:
        sink.text(value.toString());
    }
}

// Looks up the current thread's writer on every call; a loop over many values should call
// appendUtf8 with a writer taken once.
QString Format::text(const QVariant& value) const {
    TextSink sink(LocaleNumber::current());
    show(value, sink);
    return sink.take();
}

void Format::appendUtf8(const QVariant& value, const LocaleNumber& numbers,
                        QByteArray* utf8) const {
    Utf8Sink sink(numbers, utf8);
    show(value, sink);
}

// Reads the name again on each call; a column of many values is better served by one Format kept
// for it.
QString format(const QVariant& value, const QString& formatName) {
    return Format(formatName).text(value);
}

} // namespace NumberFormat
