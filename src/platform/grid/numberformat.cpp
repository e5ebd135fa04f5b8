// Number formats of the grids: fixed decimals from the count of zeros after
// the point, fifteen significant digits for "General Number", two grouped
// decimals for "Standard", digit patterns between literal texts, locale
// dates and times.
#include "platform/grid/numberformat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

bool asNumber(const QVariant& value, double* number) {
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        *number = QLocale().toDouble(value.toString(), &ok);
        if (!ok)
            *number = value.toString().toDouble(&ok);
        return ok;
    }
    if (value.typeId() == QMetaType::Bool) {
        // Yes/No fields show as numbers the way the program stores them.
        *number = value.toBool() ? -1 : 0;
        return true;
    }
    bool ok = false;
    *number = value.toDouble(&ok);
    return ok;
}

QString generalNumber(double number) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(number, 'g', 15);
}

} // namespace

QString NumberFormat::format(const QVariant& value, const QString& formatName) {
    if (value.isNull() || !value.isValid())
        return {};
    static const QRegularExpression fixed(QStringLiteral(R"(^0(?:\.(0+))?$)"));
    const QRegularExpressionMatch match = fixed.match(formatName);
    double number = 0;
    QLocale locale;
    if (match.hasMatch()) {
        if (!asNumber(value, &number))
            return value.toString();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(number, 'f', int(match.capturedLength(1)));
    }
    if (formatName == QLatin1String("General Number")) {
        if (!asNumber(value, &number))
            return value.toString();
        return generalNumber(number);
    }
    if (formatName == QLatin1String("Standard")) {
        if (value.typeId() == QMetaType::QString || !asNumber(value, &number))
            return value.toString();
        return locale.toString(number, 'f', 2);
    }
    if (formatName == QLatin1String("General Date")) {
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return value.toString();
        const QString day = locale.toString(when.date(), QStringLiteral("dd/MM/yyyy"));
        if (when.time() == QTime(0, 0))
            return day;
        return day + u' ' + locale.toString(when.time(), QStringLiteral("HH:mm:ss"));
    }
    if (formatName == QLatin1String("Short Time")) {
        const QDateTime when = value.toDateTime();
        if (when.isValid())
            return locale.toString(when.time(), QStringLiteral("HH:mm"));
        const QTime time = value.toTime();
        return time.isValid() ? locale.toString(time, QStringLiteral("HH:mm")) : value.toString();
    }
    // A digit pattern between literal texts: "#,###,##0.00 €", "% 0.000".
    // The texts print as they stand; a "%" among them marks values already
    // held in per cent, which are not multiplied again.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([^#0.,]*?)([#,]*0)(?:\.(0+))?([^#0.,]*)$)"));
    const QRegularExpressionMatch custom = pattern.match(formatName);
    if (custom.hasMatch()) {
        if (!asNumber(value, &number))
            return value.toString();
        if (!custom.captured(2).contains(u','))
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return custom.captured(1) + locale.toString(number, 'f', int(custom.capturedLength(3))) +
               custom.captured(4);
    }
    if (formatName.isEmpty()) {
        // Dates with no format show as the grid shows them by default.
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return format(value, QStringLiteral("General Date"));
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return generalNumber(value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return value.toString();
}
