// The one reading of typed number text.
#include "platform/grid/typednumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace TypedNumber {

namespace {

// Plain digits with an optional sign and decimal comma ("1200", "-3",
// "12,5"), what most cells of an imported sheet hold, read without the
// patterns below; anything else is left to them (nullopt).
std::optional<double> plainNumber(const QString& text) {
    const qsizetype size = text.size();
    constexpr qsizetype longest = 40;
    if (size == 0 || size > longest)
        return std::nullopt;
    char ascii[longest + 2];
    qsizetype length = 0, digits = 0;
    bool comma = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ascii[length++] = char(c);
            ++digits;
        } else if ((c == u'+' || c == u'-') && i == 0) {
            if (c == u'-')
                ascii[length++] = '-';
        } else if (c == u',' && !comma) {
            comma = true;
            ascii[length++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, value);
    if (error != std::errc() || end != ascii + length || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> read(const QString& text) {
    if (const std::optional<double> plain = plainNumber(text))
        return plain;
    // Italian first: "." only between groups of three, "," the decimal point.
    static const QRegularExpression italian(
        QStringLiteral(R"(^([+-]?)([1-9]\d{0,2}(?:\.\d{3})+|\d*)(?:,(\d*))?$)"));
    // Otherwise a lone "." that groups nothing is the decimal point.
    static const QRegularExpression point(QStringLiteral(R"(^([+-]?)(\d*)\.(\d*)$)"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = italian.match(t);
    if (!m.hasMatch())
        m = point.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    const QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace TypedNumber
