// Locale-independent number texts.
#include "services/numbertext.h"

#include <QLocale>

#include <cmath>

namespace NumberText {

double parse(const QString& text, bool* ok) {
    QString t = text.trimmed();
    const qsizetype lastPoint = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    QChar decimal;
    QChar grouping;
    if (lastPoint >= 0 && lastComma >= 0) {
        decimal = lastPoint > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        grouping = lastPoint > lastComma ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastPoint >= 0 || lastComma >= 0) {
        const QChar sign = lastPoint >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        if (t.count(sign) == 1)
            decimal = sign;
        else
            grouping = sign;
    }
    if (!grouping.isNull())
        t.remove(grouping);
    if (!decimal.isNull()) {
        if (t.count(decimal) != 1) {
            *ok = false;
            return 0.0;
        }
        t.replace(decimal, QLatin1Char('.'));
    }
    return QLocale::c().toDouble(t, ok);
}

QString sql(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    const int intDigits =
        std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
    const int decimals = std::max(0, 15 - intDigits);
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace NumberText
