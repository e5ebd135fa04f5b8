#include "customers/citycode.h"

namespace CityCode {
namespace {

QString normalised(const QString& city) {
    QString text = city;
    return text.remove(QLatin1Char('\'')).toUpper().trimmed();
}

} // namespace

QString of(const QString& city) {
    return normalised(city).left(kCodeLength).trimmed();
}

QString olderFormOf(const QString& city) {
    return normalised(city).left(kCodeLength);
}

QString candidate(const QString& city, int index) {
    const QString plain = of(city);
    if (index <= 0)
        return plain;
    const QString suffix = QLatin1Char(' ') + QString::number(index + 1);
    return plain.left(kCodeLength - int(suffix.size())).trimmed() + suffix;
}

bool isCut(const QString& city) {
    return normalised(city).size() > kCodeLength;
}

bool sameCity(const QString& a, const QString& b) {
    return normalised(a) == normalised(b);
}

} // namespace CityCode
