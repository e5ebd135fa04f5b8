// The BMP layout of the 3D view's snapshots.
#include "render3d/snapshotfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Works from the highest byte down, so the byte at `at` ends up least significant.
quint32 read32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}
quint16 read16(const QByteArray& b, int at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

TEST(SnapshotFile, Headers) {
    struct Case {
        int w, h, rowBytes;
    };
    // {2, 3, 8}: 2*3 = 6 bytes are padded to 8.
    const Case cases[] = {{350, 210, 1052}, {1000, 600, 3000}, {1, 1, 4}, {2, 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(SnapshotFile::rowBytes(c.w), c.rowBytes);
        const QByteArray h = SnapshotFile::header(c.w, c.h);
        ASSERT_EQ(h.size(), 54);
        const quint32 image = quint32(c.rowBytes * c.h);
        // 19778 is 0x4D42, the "BM" signature of a BMP file read little-endian.
        EXPECT_EQ(read16(h, 0), 19778);
        // The file size is the 54 header bytes plus the padded image.
        EXPECT_EQ(read32(h, 2), 54 + image);
        EXPECT_EQ(read32(h, 6), 0u);
        EXPECT_EQ(read32(h, 10), 54u);
        // 40 is the size of the info header that follows the 14-byte file header.
        EXPECT_EQ(read32(h, 14), 40u);
        EXPECT_EQ(read32(h, 18), quint32(c.w));
        EXPECT_EQ(read32(h, 22), quint32(c.h));
        EXPECT_EQ(read16(h, 26), 1);
        EXPECT_EQ(read16(h, 28), 24);
        // Compression 0 means uncompressed; 564 and 565 require one plane at 24 bits per pixel.
        EXPECT_EQ(read32(h, 30), 0u);
        EXPECT_EQ(read32(h, 34), image);
        // The resolution and palette-count fields must all be zero.
        for (int at = 38; at < 54; at += 4)
            EXPECT_EQ(read32(h, at), 0u);
    }
}

TEST(SnapshotFile, RedAndBlueSwappedPaddingKept) {
    // Two rows of a 1-pixel-wide picture: 3 pixel bytes and 1 padding byte each.
    QByteArray pixels("\xFF\x01\x00\x7F\x10\x20\x30\x7E", 8);
    // Bytes 0 and 2 of each pixel trade places, while the padding bytes at offsets 3 and 7 stay as
    // they were.
    SnapshotFile::swapRedBlue(pixels, 1, 2);
    EXPECT_EQ(pixels, QByteArray("\x00\x01\xFF\x7F\x30\x20\x10\x7E", 8));
}

TEST(SnapshotFile, WriteReplacesAndReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    QString error;
    // A 1x1 picture needs 54 + 4 = 58 bytes, so the old 5000-byte file must be truncated, not
    // overwritten in place.
    ASSERT_TRUE(SnapshotFile::write(path, 1, 1, QByteArray(4, '\0'), &error));
    EXPECT_EQ(QFileInfo(path).size(), 58);
    EXPECT_FALSE(SnapshotFile::write(dir.filePath(QStringLiteral("no/such/folder/shot.bmp")), 1, 1,
                                     QByteArray(4, '\0'), &error));
    // On failure the error text is filled in through the pointer.
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
