// BMP snapshot files of the 3D view.
#include "render3d/snapshotfile.h"

#include <QSaveFile>

namespace SnapshotFile {
namespace {
// Builds the 54 header bytes of a BMP file field by field in little-endian order. It turns pixel
// rows from RGB into BGR in place and writes the header and pixels through QSaveFile. Pixel
// buffers must already be laid out as rowBytes-wide rows, height rows long, bottom row first.
void put16(QByteArray& bytes, int offset, quint16 value) {
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}
void put32(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}
} // namespace

int rowBytes(int width) {
    // Adding 3 before the integer division rounds up: width 5 gives 15 bytes of pixels and (15 +
    // 3) / 4 * 4 = 16.
    return (3 * width + 3) / 4 * 4;
}

QByteArray header(int width, int height) {
    // The size includes row padding: a 5 by 2 picture has 32 bytes of pixels and a file of 86
    // bytes.
    const quint32 imageSize = quint32(rowBytes(width)) * quint32(height);
    QByteArray bytes(54, '\0');
    put16(bytes, 0, 19778); // "BM"
    put32(bytes, 2, 54 + imageSize);
    // Offset 10 holds where the pixels start, which is right after both headers, and offset 14
    // holds the size of the info header.
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, quint32(width));
    put32(bytes, 22, quint32(height));
    put16(bytes, 26, 1);
    // There is one plane and 24 bits per pixel. Compression, at offset 30, stays 0 from the
    // zero-filled array.
    put16(bytes, 28, 24);
    put32(bytes, 34, imageSize);
    return bytes;
}

void swapRedBlue(QByteArray& pixels, int width, int height) {
    const int stride = rowBytes(width);
    char* data = pixels.data();
    for (int row = 0; row < height; ++row) {
        char* pixel = data + row * stride;
        for (int x = 0; x < width; ++x, pixel += 3)
            std::swap(pixel[0], pixel[2]);
    }
}

bool write(const QString& path, int width, int height, const QByteArray& pixels,
           QString* errorText) {
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded. If commit is never reached, QSaveFile
    // discards its temporary file and any existing file is left as it was.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(header(width, height)) == 54 &&
                         file.write(pixels) == pixels.size() && file.commit();
    if (!written && errorText)
        *errorText = QStringLiteral("The snapshot \"%1\" could not be written: %2")
                         .arg(path, file.errorString());
    return written;
}

} // namespace SnapshotFile
