// The one reading of typed number text.
#include "platform/grid/typednumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace TypedNumber {

std::optional<double> read(const QString& text) {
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
