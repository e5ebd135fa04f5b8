// Property-bag reading and writing of the drawing controls: see propertybag.h.
#include "drawing/propertybag.h"

#include <limits>

namespace Gleamforms::PropertyBag {

// Keeps the bag sparse. A value equal to its fallback removes any key stored earlier instead of
// writing it, so the reader's default takes over again. The test is QVariant equality, so, for
// example, a font equal to the container's font is dropped as well.
void write(QVariantMap& bag, const char* key, const QVariant& value, const QVariant& fallback) {
    const QString name = QString::fromLatin1(key);
    if (value == fallback)
        bag.remove(name);
    else
        bag.insert(name, value);
}

// Both colours are wrapped the same way, so the equality test in write compares like with like.
void writeColour(QVariantMap& bag, const char* key, OleColor value, OleColor fallback) {
    write(bag, key, QVariant(value), QVariant(fallback));
}

bool readBool(const QVariantMap& bag, const char* key, bool fallback) {
    // A missing key gives an invalid QVariant, which reads as the fallback.
    const QVariant value = bag.value(QString::fromLatin1(key));
    if (!value.isValid())
        return fallback;
    // Settings files hand flags back as the texts "true" and "false".
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               value.toString() == QLatin1String("1");
    return value.toBool();
}

qint16 readShort(const QVariantMap& bag, const char* key, qint16 fallback) {
    bool ok = false;
    const int value = bag.value(QString::fromLatin1(key)).toInt(&ok);
    // A failed conversion (for example "abc") or a value outside the qint16 range (for example
    // 40000) gives the fallback rather than a wrapped number.
    if (!ok || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return fallback;
    return static_cast<qint16>(value);
}

double readDouble(const QVariantMap& bag, const char* key, double fallback) {
    bool ok = false;
    const double value = bag.value(QString::fromLatin1(key)).toDouble(&ok);
    // Text that is not a number gives the fallback.
    return ok ? value : fallback;
}

OleColor readColour(const QVariantMap& bag, const char* key, OleColor fallback) {
    // A system colour may come back as a negative signed 32-bit number.
    bool ok = false;
    // The value is read as 64 bits so that negative numbers and unsigned values above the signed
    // 32-bit range both convert before the cast.
    const qlonglong value = bag.value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok ? static_cast<OleColor>(value) : fallback;
}

QString readText(const QVariantMap& bag, const char* key, const QString& fallback) {
    const QVariant value = bag.value(QString::fromLatin1(key));
    return value.isValid() ? value.toString() : fallback;
}

QFont readFont(const QVariantMap& bag, const char* key, const QFont& fallback) {
    const QVariant value = bag.value(QString::fromLatin1(key));
    // A stored QFont is taken as it is. A string is parsed with QFont::fromString, and any other
    // type, or a string the parser rejects, gives the fallback.
    if (value.typeId() == QMetaType::QFont)
        return value.value<QFont>();
    QFont font;
    if (value.typeId() == QMetaType::QString && font.fromString(value.toString()))
        return font;
    return fallback;
}

} // namespace Gleamforms::PropertyBag
