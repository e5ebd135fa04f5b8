// Locale-independent number texts.
#include "services/numbertext.h"

#include <cmath>

namespace NumberText {

QString sql(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Digits before the point, at least one: 45.46 gives floor(1.66) + 1 = 2; 0.004 gives -2,
    // raised to 1.
    const int intDigits =
        std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
    // So 13 decimals for 45.46, and 15 for anything below 10.
    const int decimals = std::max(0, 15 - intDigits);
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative value rounds to zeros and trims to "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace NumberText
