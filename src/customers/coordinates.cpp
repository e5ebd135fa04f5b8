/*
 * Reads numbers as plain decimal digits and does its own rounding. split and roundHalfEven work on
 * the digit strings, and toNumber converts the result only at the end with the C locale.
 * fromFragment pulls the two service numbers out of a location fragment, while typed numbers go
 * through TypedNumber and a range check.
 */
#include "customers/coordinates.h"

#include "platform/grid/typednumber.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace Coordinates {
namespace {

// The number of decimal places kept for a service coordinate.
constexpr int kDecimals = 7;

// Splits "[-+]digits[sep digits]" into sign, whole and fraction digits.
bool split(const QString& text, QChar separator, bool& negative, QString& whole,
           QString& fraction) {
    qsizetype i = 0;
    negative = false;
    // Only the first character may be a sign. A later sign fails the digit test.
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    const qsizetype sep = text.indexOf(separator, i);
    // With no separator, everything after the sign is the whole part. For example, "-12.5" splits
    // into negative, "12" and "5", and ".5" into "" and "5".
    whole = text.mid(i, sep < 0 ? -1 : sep - i);
    fraction = sep < 0 ? QString() : text.mid(sep + 1);
    auto digitsOnly = [](const QString& s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    // Refuses a bare sign, a lone ".", and any character that is not a digit.
    return (!whole.isEmpty() || !fraction.isEmpty()) && digitsOnly(whole) && digitsOnly(fraction) &&
           (sep < 0 || !fraction.isEmpty() || !whole.isEmpty());
}

double toNumber(bool negative, const QString& whole, const QString& fraction) {
    // An empty part is read as "0", so ".5" is read as "0.5".
    const QString text = (negative ? QStringLiteral("-") : QString()) +
                         (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
                         (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    return QLocale::c().toDouble(text);
}

// Rounds the decimal digits to kDecimals places, a half to the even digit.
void roundHalfEven(QString& whole, QString& fraction) {
    if (fraction.size() <= kDecimals)
        return;
    const QString rest = fraction.mid(kDecimals);
    QString kept = whole + fraction.left(kDecimals);
    // For example, fraction "12345675" keeps "1234567" with rest "5", an exact half; because 7 is
    // odd, it rounds up to "1234568". Fraction "12345665" stays at "1234566". A rest of "51" is
    // above the half and always rounds up.
    bool beyondHalf = false;
    for (qsizetype i = 1; i < rest.size(); ++i)
        beyondHalf = beyondHalf || rest[i] != QLatin1Char('0');
    const bool above = rest[0] > QLatin1Char('5') || (rest[0] == QLatin1Char('5') && beyondHalf);
    const bool half = rest[0] == QLatin1Char('5') && !above;
    const bool lastOdd = !kept.isEmpty() && (kept.back().digitValue() % 2) == 1;
    if (above || (half && lastOdd)) {
        // The carry runs through the 9s. For "0.99999995", kept is "09999999" and becomes
        // "10000000", so the whole part is "1" and the fraction is "0000000". When every digit is
        // 9, a "1" is put in front.
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == QLatin1Char('9'))
            kept[i--] = QLatin1Char('0');
        if (i >= 0)
            kept[i] = QChar(kept[i].unicode() + 1);
        else
            kept.prepend(QLatin1Char('1'));
    }
    whole = kept.left(kept.size() - kDecimals);
    fraction = kept.right(kDecimals);
}

// Gives the empty text when either tag is missing, and split then refuses it. On success it moves
// `from` past the opening tag, so the next search starts there.
QString between(const QString& text, const QString& open, const QString& close, qsizetype& from) {
    const qsizetype start = text.indexOf(open, from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return {};
    from = start + open.size();
    return text.mid(from, end - from);
}

} // namespace

std::optional<double> fromService(const QString& text) {
    bool negative = false;
    QString whole, fraction;
    if (!split(text, QLatin1Char('.'), negative, whole, fraction))
        return std::nullopt;
    roundHalfEven(whole, fraction);
    return toNumber(negative, whole, fraction);
}

std::optional<double> fromTyped(const QString& text, double limit) {
    const std::optional<double> value = TypedNumber::read(text);
    // The limit is checked on the absolute value, so -91 and 91 are both refused as latitudes.
    if (!value || std::abs(*value) > limit)
        return std::nullopt;
    return value;
}

std::optional<Position> fromFragment(const QString& fragment) {
    // The searches for "<lat>" and "<lng>" start at "<location>", so tags earlier in the fragment
    // are not read.
    qsizetype at = fragment.indexOf(QLatin1String("<location>"));
    if (at < 0)
        return std::nullopt;
    const QString lat = between(fragment, QStringLiteral("<lat>"), QStringLiteral("</lat>"), at);
    const QString lng = between(fragment, QStringLiteral("<lng>"), QStringLiteral("</lng>"), at);
    const std::optional<double> latitude = fromService(lat);
    const std::optional<double> longitude = fromService(lng);
    if (!latitude || !longitude)
        return std::nullopt;
    return Position{*latitude, *longitude};
}

QString searchText(const QStringList& parts) {
    // Empty parts are kept, so country "IT" and an empty city give "IT, ".
    return parts.join(QStringLiteral(", "));
}

} // namespace Coordinates
