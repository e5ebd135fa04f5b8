/*
 * Builds the codes described in citycode.h. Every function works on the normalised text, and each
 * length is counted with jet::TextLength.
 */
#include "customers/citycode.h"

#include "platform/jet/textlength.h"

namespace CityCode {
namespace {

QString normalised(const QString& city) {
    QString text = city;
    return text.remove(QLatin1Char('\'')).toUpper().trimmed();
}

} // namespace

QString of(const QString& city) {
    return olderFormOf(city).trimmed();
}

QString olderFormOf(const QString& city) {
    return jet::TextLength::left(normalised(city), kCodeLength);
}

QString candidate(const QString& city, int index) {
    const QString plain = of(city);
    if (index <= 0)
        return plain;
    const QString suffix = QLatin1Char(' ') + QString::number(index + 1);
    // For "San Giovanni in Fiore" with index 1, the plain code "SAN GIOVANNI IN" is cut to 13
    // characters and trimmed, then gains the suffix, giving "SAN GIOVANNI 2".
    return jet::TextLength::left(plain, kCodeLength - suffix.size()).trimmed() + suffix;
}

bool isCut(const QString& city) {
    return jet::TextLength::of(normalised(city)) > kCodeLength;
}

bool sameCity(const QString& a, const QString& b) {
    return normalised(a) == normalised(b);
}

} // namespace CityCode
