// The 24-bit BMP files of the 3D view's snapshots: 54 bytes of headers
// (file header and info header, little-endian, written field by field), then
// the rows bottom first, each pixel blue, green, red, rows padded to 4 bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace SnapshotFile {

// 3 * width rounded up to a multiple of 4.
int rowBytes(int width);
// The 54 header bytes of a width x height picture.
QByteArray header(int width, int height);
// Exchanges the first and third byte of every pixel of rows read as red,
// green, blue (bottom row first, padded to 4 bytes); padding stays.
void swapRedBlue(QByteArray& pixels, int width, int height);
// Writes header + pixels to path, replacing an existing file only once the
// whole new file is written. False (and errorText) when it cannot be written.
bool write(const QString& path, int width, int height, const QByteArray& pixels,
           QString* errorText);

} // namespace SnapshotFile
