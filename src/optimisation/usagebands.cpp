#include "optimisation/usagebands.h"

#include <QRegularExpression>

namespace UsageBands {

double fromCellText(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

int colourOf(double usage) {
    if (usage < 0)
        return -1;
    if (usage < 20)
        return 8421631;
    if (usage < 40)
        return 8438015;
    if (usage < 60)
        return 8454143;
    if (usage < 70)
        return 16777152;
    if (usage < 80)
        return 16039541;
    return 8454016;
}

} // namespace UsageBands
