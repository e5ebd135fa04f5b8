// The container's property bag of the drawing controls: one key per
// property, named as the property. A value equal to its default is left out
// when saving; a missing or unreadable key reads as its default. Values come
// back as stored, without the clamping of the property writes.
#pragma once

#include "drawing/olecolor.h"

#include <QFont>
#include <QString>
#include <QVariantMap>

namespace Gleamforms::PropertyBag {

void write(QVariantMap& bag, const char* key, const QVariant& value, const QVariant& fallback);
void writeColour(QVariantMap& bag, const char* key, OleColor value, OleColor fallback);

bool readBool(const QVariantMap& bag, const char* key, bool fallback);
qint16 readShort(const QVariantMap& bag, const char* key, qint16 fallback);
double readDouble(const QVariantMap& bag, const char* key, double fallback);
OleColor readColour(const QVariantMap& bag, const char* key, OleColor fallback);
QString readText(const QVariantMap& bag, const char* key, const QString& fallback);
QFont readFont(const QVariantMap& bag, const char* key, const QFont& fallback);

} // namespace Gleamforms::PropertyBag
