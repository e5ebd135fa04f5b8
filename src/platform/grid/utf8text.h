// Texts appended in UTF-8 to a buffer that many are appended to (an export
// of a million rows), without a byte array of their own each: ASCII, which
// most texts are, is copied unit by unit, and only the runs of other
// characters go through Qt's converter. The bytes are those
// QString::toUtf8 gives the whole text.
#pragma once

#include <QByteArray>
#include <QStringView>

namespace Utf8Text {

void append(QStringView text, QByteArray* out);

} // namespace Utf8Text
