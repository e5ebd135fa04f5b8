// Value texts of the reports, in the locale the program speaks.
#include "platform/report/reportvalue.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ReportValue::plain(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (!isNumeric(value))
        return value.toString();
    const double number = value.toDouble();
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(qlonglong(number));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(number, 'g', 15);
}

QString ReportValue::number(const QVariant& value, int decimals) {
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return {};
    return QLocale().toString(number, 'f', decimals);
}

QString ReportValue::format(const QVariant& value, const QString& format) {
    if (format.startsWith(QLatin1Char('n')))
        return number(value, format.mid(1).toInt());
    if (format == QLatin1String("d")) {
        const QDate date = value.typeId() == QMetaType::QString
                               ? QDate::fromString(value.toString().left(10), Qt::ISODate)
                               : value.toDate();
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : plain(value);
    }
    return plain(value);
}

QColor ReportValue::colour(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return {};
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}
