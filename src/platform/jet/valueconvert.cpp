// ValueConvert: kind-aware reading, checking and binding of values.
#include "platform/jet/valueconvert.h"

#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/sqltranslator.h"
#include "platform/jet/textlength.h"

#include <QDateTime>
#include <QLocale>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace jet {

namespace {

// The layout dates take when they are bound or turned into text; parseIso reads the same layout
// back, so a stored date round-trips.
const QString isoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Digits at s[from, from + n) as a number, -1 when one is not a digit.
int digits(const char16_t* s, int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        // The caller must make sure s holds at least from + n units. parseIso checks the length
        // before it calls. With n at most 4 the sum cannot overflow; for example, "0730" from 0
        // with n 4 gives 730.
        if (s[i] < u'0' || s[i] > u'9')
            return -1;
        v = v * 10 + (s[i] - u'0');
    }
    return v;
}

// Always throws Error::InvalidValue with an Italian message. The message quotes the value through
// ErrorText::shownValue, names the field, and ends with the reason and a full stop. Callers count
// on [[noreturn]], so no value is needed after the call.
[[noreturn]] void invalid(const FieldInfo& f, const QVariant& value, const QString& why) {
    throw Error(Error::InvalidValue, QStringLiteral("Il valore \"") +
                                         ErrorText::shownValue(value.toString()) +
                                         QStringLiteral("\" non è adatto al campo \"") + f.name +
                                         QStringLiteral("\": ") + why + u'.');
}

// A number from a variant; text may use a point or the locale's comma.
bool toNumber(const QVariant& value, double& out) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True becomes -1, the value YESNO is stored as, so a bool coerced into a number column
        // gives -1.
        out = value.toBool() ? -1 : 0;
        return true;
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        bool ok = false;
        out = QLocale::c().toDouble(s, &ok);
        if (!ok)
            out = QLocale().toDouble(s, &ok);
        return ok;
    }
    // Refused so that a date or date-time is never taken as a number here.
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return false;
    default: {
        bool ok = false;
        out = value.toDouble(&ok);
        return ok;
    }
    }
}

// Gives an invalid QDateTime when no reading works; every caller checks isValid.
QDateTime toDateTime(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        QDateTime dt = value.toDateTime();
        const QTime t = dt.time();
        // Milliseconds are dropped because the stored text holds only whole seconds.
        return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        // Stored ISO text is tried first. Only text that is not ISO goes to SqlTranslator's
        // literal reading.
        QDateTime dt = ValueConvert::parseIso(s);
        if (!dt.isValid())
            dt = SqlTranslator::parseDateLiteral(s, false); // typed by the user: day first
        return dt;
    }
    default: {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        if (!ok)
            return {};
        // A serial date: days since 30 December 1899, the fraction the time.
        const qint64 days = qint64(std::floor(serial));
        // Rounded to the nearest second. A fraction just under one day can round to 86400 seconds,
        // and addSecs then carries it into the next day.
        const int secs = int(std::lround((serial - double(days)) * 86400.0));
        return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(secs);
    }
    }
}

// A text kept in a number column: SQLite keeps there, as text, whatever
// does not read whole as a number ("800x", "alto"). Such a text is given
// back as it stands, never the number it begins with, so that whoever
// checks the value refuses it and names it.
QVariant numberText(const QString& stored) {
    bool ok = false;
    // Only the C locale is tried, because stored numbers use a point. Trimming lets " 7 " read as
    // 7, while "12,5" stays text.
    const double value = QLocale::c().toDouble(stored.trimmed(), &ok);
    return ok ? QVariant(value) : QVariant(stored);
}

// A number of a whole-number column as Jet holds it. A number beyond the 32
// bits of the column (1e300 left there by another program) is given back as
// stored rather than wrapped into one nobody wrote.
QVariant wholeNumber(qint64 stored) {
    // Narrowed to int when it fits, so that ordinary values compare and display as int; a wider
    // value stays qint64, unchanged.
    if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
        return int(stored);
    return stored;
}

// The same for a number with a fraction: one written by SQL into a
// whole-number column reads as Jet would have stored it, rounded, halves to
// even.
QVariant wholeNumber(double stored) {
    // Halves go to even: 2.5 gives 2 and 3.5 gives 4. A value outside int range, or NaN, fails
    // both comparisons and is given back unrounded as a double.
    const double whole = SqlFunctions::roundHalfEven(stored, 0);
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
        return int(whole);
    return stored;
}

// `value` for a column of whole numbers from `lo` to `hi`: rounded as Jet
// rounds, halves to even; refused when it is no number or lies outside.
double roundedWhole(const FieldInfo& f, const QVariant& value, double lo, double hi) {
    double d = 0;
    // Non-numeric text fails toNumber, and infinities and NaN fail isfinite; both throw through
    // invalid.
    if (!toNumber(value, d) || !std::isfinite(d))
        invalid(f, value, QStringLiteral("è richiesto un numero intero"));
    // The range is checked after rounding. For Byte, 255.4 rounds to 255 and passes, while 255.5
    // rounds to 256 and is refused. -0.5 rounds to -0, which is not below 0.
    d = SqlFunctions::roundHalfEven(d, 0);
    if (d < lo || d > hi)
        invalid(f, value, QStringLiteral("il numero è fuori dall'intervallo consentito"));
    return d;
}

// A value for a column of 64-bit whole numbers (BIGINT): a whole number is
// taken as it is, every digit kept; any other number is rounded as Jet
// rounds, halves to even, and must lie within 64 bits.
QVariant largeWholeNumber(const FieldInfo& f, const QVariant& value) {
    // whole is true only when the value converts exactly to a qint64. Every other value takes the
    // rounding path below.
    bool whole = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        number = value.toLongLong(&whole);
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // An unsigned value above the qint64 maximum is not whole. Its double then exceeds hi, so
        // roundedWhole refuses it as out of range.
        whole = value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
        number = qint64(value.toULongLong());
        break;
    case QMetaType::QString:
        // Text such as "9223372036854775807" keeps every digit, which a double could not. "12.5"
        // or "1e3" fail toLongLong and are rounded through toNumber.
        number = value.toString().trimmed().toLongLong(&whole);
        break;
    default:
        break;
    }
    if (whole)
        return wholeNumber(number);
    // -2^63 and the last double before 2^63 (2^63 - 1024) bound the range;
    // every double between them is whole and converts exactly.
    return wholeNumber(
        qint64(roundedWhole(f, value, -9223372036854775808.0, 9223372036854774784.0)));
}

} // namespace

QDateTime ValueConvert::parseIso(const QString& text) {
    // Only exactly 10 units (a bare date) or at least 19 units (date and time) are accepted; text
    // of 11 to 18 units is refused. Longer text is read by its first 19 units.
    if (text.size() < 10)
        return {};
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    // digits gives -1 for any non-digit. QDate and QTime validity then refuse values such as month
    // 13, 30 February or hour 24.
    if (y < 0 || mo < 0 || d < 0 || s[4] != u'-' || s[7] != u'-')
        return {};
    // A bare date reads as midnight.
    int h = 0, mi = 0, sec = 0;
    if (text.size() >= 19) {
        h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
        if (h < 0 || mi < 0 || sec < 0)
            return {};
    } else if (text.size() != 10) {
        return {};
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QVariant ValueConvert::read(sqlite3_stmt* stmt, int col, JetKind kind) {
    const int type = sqlite3_column_type(stmt, col);
    // NULL gives an invalid QVariant, whatever the kind.
    if (type == SQLITE_NULL)
        return {};
    auto text = [&] {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text. The text is read by length, not up to a terminator.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int size = sqlite3_column_bytes(stmt, col);
        return QString::fromUtf8(p, size);
    };
    switch (kind) {
    case JetKind::Text:
    case JetKind::Memo:
        // Text and Memo always come back as text, even when the column holds a number that SQLite
        // then turns into text.
        return text();
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Counter:
        if (type == SQLITE_INTEGER)
            return wholeNumber(qint64(sqlite3_column_int64(stmt, col)));
        if (type == SQLITE_FLOAT)
            return wholeNumber(sqlite3_column_double(stmt, col));
        {
            // Text in a whole-number column that reads as a number is rounded like a stored float;
            // any other text is given back unchanged.
            const QVariant stored = numberText(text());
            return stored.typeId() == QMetaType::Double ? wholeNumber(stored.toDouble()) : stored;
        }
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, col);
        return numberText(text());
    case JetKind::YesNo:
        if (type == SQLITE_TEXT) {
            const QString t = text();
            return t.compare(u"true", Qt::CaseInsensitive) == 0 || (t.toDouble() != 0);
        }
        // Integers and floats go through sqlite3_column_int64, which truncates a float, so 0.5
        // reads as false.
        return sqlite3_column_int64(stmt, col) != 0;
    case JetKind::DateTime: {
        if (type != SQLITE_TEXT)
            return toDateTime(sqlite3_column_double(stmt, col));
        const QDateTime dt = parseIso(text());
        // Text that is not ISO is given back as text, so that a check can refuse it and name it.
        return dt.isValid() ? QVariant(dt) : QVariant(text());
    }
    case JetKind::Binary: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QByteArray(p, sqlite3_column_bytes(stmt, col));
    }
    case JetKind::Any:
        break;
    }
    // Any reads by storage class; integers are narrowed to int when they fit, as wholeNumber does.
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, col);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, col);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QByteArray(p, sqlite3_column_bytes(stmt, col));
    }
    default:
        return text();
    }
}

void ValueConvert::readInto(sqlite3_stmt* stmt, int col, JetKind kind, RowValues::Builder& out) {
    const int type = sqlite3_column_type(stmt, col);
    // NULL is mapped to Any, so every kind appends a null through the first case.
    switch (type == SQLITE_NULL ? JetKind::Any : kind) {
    case JetKind::Any:
        if (type == SQLITE_NULL) {
            out.appendNull();
            return;
        }
        break;
    case JetKind::Text:
    case JetKind::Memo: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        out.appendUtf8(p, sqlite3_column_bytes(stmt, col));
        return;
    }
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Counter:
        if (type == SQLITE_INTEGER) {
            out.appendInt(sqlite3_column_int64(stmt, col));
            return;
        }
        break;
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            out.appendDouble(sqlite3_column_double(stmt, col));
            return;
        }
        break;
    case JetKind::YesNo:
        // NULL was handled above, so this branch is an integer, a float or a blob read as an
        // integer.
        if (type != SQLITE_TEXT) {
            out.appendBool(sqlite3_column_int64(stmt, col) != 0);
            return;
        }
        break;
    default:
        break;
    }
    // Every case not returned above falls back to read's QVariant. That covers floats or text in
    // whole-number columns, text in float columns, yes/no text, DateTime, Binary and a non-null
    // Any.
    out.append(read(stmt, col, kind));
}

QVariant ValueConvert::coerce(const QVariant& value, const FieldInfo& f) {
    // Null or invalid input gives null for every kind.
    if (value.isNull() || !value.isValid())
        return {};
    switch (f.kind) {
    case JetKind::Text:
    case JetKind::Memo: {
        QString s;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            s = QLocale::c().toString(value.toDouble(), 'g', 15);
        else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            s = toDateTime(value).toString(isoFormat);
        else if (value.typeId() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            s = value.toString();
        // No text has more characters than UTF-16 units.
        if (f.kind == JetKind::Text && f.definedSize > 0 && s.size() > f.definedSize &&
            TextLength::of(s) > f.definedSize)
            invalid(f, value, QStringLiteral("il testo supera i %1 caratteri").arg(f.definedSize));
        return s;
    }
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Counter: {
        // Blank text stores null in number and date columns. Text fields keep an empty string, and
        // YesNo refuses blank text through toNumber.
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        // An adBigInt field keeps 64-bit values. Every other whole kind is bounded by its own
        // range, with Counter bounded like Long.
        if (f.type == adBigInt)
            return largeWholeNumber(f, value);
        const double lo = f.kind == JetKind::Byte    ? 0
                          : f.kind == JetKind::Short ? -32768
                                                     : -2147483648.0;
        const double hi = f.kind == JetKind::Byte    ? 255
                          : f.kind == JetKind::Short ? 32767
                                                     : 2147483647.0;
        // The int cast cannot overflow because roundedWhole kept the value within lo and hi. For
        // example, "40000" into Short is refused, and "12,5" under a comma locale rounds to 12.
        return int(roundedWhole(f, value, lo, hi));
    }
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        double d = 0;
        if (!toNumber(value, d) || !std::isfinite(d))
            invalid(f, value, QStringLiteral("è richiesto un numero"));
        if (f.kind == JetKind::Single)
            d = double(float(d));
        else if (f.kind == JetKind::Currency)
            d = SqlFunctions::roundHalfEven(d, 4);
        return d;
    }
    case JetKind::YesNo: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Only these four words are read as words; any other text must be a number, where any
            // non-zero value is true. So "-1" and "2.5" give true and "0" gives false.
            if (s.compare(u"true", Qt::CaseInsensitive) == 0 ||
                s.compare(u"yes", Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(u"false", Qt::CaseInsensitive) == 0 ||
                s.compare(u"no", Qt::CaseInsensitive) == 0)
                return false;
        }
        double d = 0;
        if (!toNumber(value, d))
            invalid(f, value, QStringLiteral("è richiesto un valore Sì/No"));
        return d != 0;
    }
    case JetKind::DateTime: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        // A QDate becomes midnight and a number a serial date. Text is read as ISO, then as a date
        // typed with the day first.
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            invalid(f, value, QStringLiteral("è richiesta una data"));
        return dt;
    }
    case JetKind::Binary:
        return value.toByteArray();
    case JetKind::Any:
        break;
    }
    // Any, and only Any, passes the value through unchanged.
    return value;
}

int ValueConvert::bind(sqlite3_stmt* stmt, int position, const QVariant& value) {
    // Returns SQLite's result code. The order matters: null, then whole numbers, then bool as
    // -1/0, floats, dates as ISO text, bytes as a blob, and everything else as UTF-8 text.
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(stmt, position);
    if (bindsWhole(value))
        return sqlite3_bind_int64(stmt, position, value.toLongLong());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, position, value.toBool() ? -1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, position, value.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QByteArray s = toDateTime(value).toString(isoFormat).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because s is a local that is destroyed
        // when bind returns.
        return sqlite3_bind_text(stmt, position, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return sqlite3_bind_blob(stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray s = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, position, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

bool ValueConvert::bindsWhole(const QVariant& value) {
    // Bool is left out because it is bound as -1/0 through its own case; text is never counted as
    // whole, even "12".
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace jet
