// Text files written by other programs: UTF-8 when the bytes are valid UTF-8
// (a byte-order mark is dropped), else the Windows-1252 code page that
// spreadsheet programs on the office desktops write.
#pragma once

#include <QByteArray>
#include <QString>

namespace TextDecode {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(const QByteArray& bytes);
// Windows-1252 to text; the five unassigned bytes map to the C1 controls.
QString fromWindows1252(const QByteArray& bytes);
// UTF-8 when valid, else Windows-1252.
QString decode(const QByteArray& bytes);

} // namespace TextDecode
