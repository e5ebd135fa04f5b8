// Snapshots of the 3D view: the BMP written from the rendered frame.
#include "demoscene.h"
#include "recordingsink.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Assembles a little-endian 32-bit value from the four bytes starting at `at`; the caller must
// keep at+3 inside the array.
quint32 read32(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

TEST(Draw3DSnapshot, RedBackgroundAndSizes) {
    struct Case {
        int w, h, rowBytes;
    };
    // rowBytes is 3*w rounded up to a multiple of 4: 350*3 = 1050 becomes 1052, 1000*3 = 3000
    // stays, and a single pixel's 3 bytes become 4.
    const Case cases[] = {{350, 210, 1052}, {1000, 600, 3000}, {1, 1, 4}};
    QTemporaryDir dir;
    Draw3D view; // hidden throughout
    view.ReadProperties({});
    // A zero hrc after ReadProperties skips the test instead of failing it.
    if (view.hrc == 0)
        GTEST_SKIP() << "no OpenGL context";
    // The pixel checks below expect this value to come out as the stored bytes 00 00 FF.
    view.setBackColor(255); // pure red
    view.setShowMeters(false);
    view.setShowOpenSide(false);
    // With meters, the open side and the container all gone, the checked pixels of the first row
    // are expected to show only the background.
    view.setContainerL(0);
    view.setContainerW(0);
    view.setContainerH(0);
    const QString path = dir.filePath(QStringLiteral("view.bmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        view.resize(c.w, c.h);
        ASSERT_TRUE(view.SaveBMP(path));
        const QByteArray file = readAll(path); // each snapshot replaces the last
        // The file is the 54-byte header plus padded rows, e.g. 54 + 1052*210 = 220974 bytes for
        // 350x210.
        ASSERT_EQ(file.size(), 54 + c.rowBytes * c.h);
        EXPECT_EQ(read32(file, 18), quint32(c.w));
        EXPECT_EQ(read32(file, 22), quint32(c.h));
        // The image-size field counts padding bytes, not just 3*w*h.
        EXPECT_EQ(read32(file, 34), quint32(c.rowBytes * c.h));
        // First pixel stored blue, green, red; the last of the first row too.
        EXPECT_EQ(file.mid(54, 3), QByteArray("\x00\x00\xFF", 3));
        // This is the last pixel of the first stored row; for the 1x1 case it is the same pixel as
        // the one checked above.
        EXPECT_EQ(file.mid(54 + 3 * (c.w - 1), 3), QByteArray("\x00\x00\xFF", 3));
    }
}

TEST(Draw3DSnapshot, RowsBottomFirstAsTheFrameShows) {
    QTemporaryDir dir;
    Draw3D view;
    view.ReadProperties({});
    if (view.hrc == 0)
        GTEST_SKIP() << "no OpenGL context";
    // 301*3 = 903 bytes round up to 904, so every stored row ends in one padding byte, which the
    // offsets below must skip.
    view.resize(301, 157); // rows with padding
    DemoScene::load(view, 60);
    view.LoadAllTextures();
    view.ZoomAll();
    view.ZoomAll();
    const QString path = dir.filePath(QStringLiteral("scene.bmp"));
    ASSERT_TRUE(view.SaveBMP(path));
    const QByteArray file = readAll(path);
    // The comparison uses the frame the view kept from the snapshot just taken.
    const QImage& frame = view.lastFrame();
    ASSERT_EQ(frame.size(), QSize(301, 157));
    const int rowBytes = 904;
    int mismatches = 0;
    for (int row = 0; row < 157; ++row)
        for (int x = 0; x < 301; ++x) {
            // Stored row 0 is the frame's bottom row 156, so the file runs bottom-first.
            const QRgb pixel = frame.pixel(x, 156 - row);
            const int at = 54 + row * rowBytes + 3 * x;
            // Each differing pixel adds 1, however many of its channels differ.
            mismatches += quint8(file[at]) != qBlue(pixel) ||
                          quint8(file[at + 1]) != qGreen(pixel) ||
                          quint8(file[at + 2]) != qRed(pixel);
        }
    EXPECT_EQ(mismatches, 0);
    // The picture is not uniform: the comparison above means something.
    QSet<QRgb> colours;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
}

TEST(Draw3DSnapshot, SurfaceTooLargeForADrawingBuffer) {
    ReportRecorder reports;
    QTemporaryDir dir;
    Draw3D view;
    view.ReadProperties({});
    if (view.hrc == 0)
        GTEST_SKIP() << "no OpenGL context";
    // The drawing is expected to fail here and to report it, not to crash.
    view.resize(70000, 8); // beyond any renderbuffer size
    view.ZoomAll();        // draws, without a buffer to draw in
    EXPECT_FALSE(view.SaveBMP(dir.filePath(QStringLiteral("wide.bmp"))));
    // Exactly two reports: the resize failure comes first, then the failed snapshot.
    ASSERT_EQ(reports.errors.size(), 2);
    EXPECT_TRUE(reports.errors[0].startsWith(QStringLiteral("Draw3D.ReSizeGLScene")));
    EXPECT_TRUE(reports.errors[1].startsWith(QStringLiteral("Draw3D.SaveBMP")));
    // Shrinking to 80x60 lets SaveBMP succeed again on the same view.
    view.resize(80, 60); // a usable size brings the surface back
    EXPECT_TRUE(view.SaveBMP(dir.filePath(QStringLiteral("back.bmp"))));
}

TEST(Draw3DSnapshot, UnwritableTargetIsReported) {
    ReportRecorder reports;
    QTemporaryDir dir;
    Draw3D view;
    view.ReadProperties({});
    view.resize(64, 48);
    const QString readOnlyFolder = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(readOnlyFolder);
    // With only read and execute rights, the owner can list the folder but cannot create a file in
    // it.
    QFile::setPermissions(readOnlyFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The first target fails because its parent folder "missing" is never created.
    const QStringList targets = {dir.filePath(QStringLiteral("missing/view.bmp")),
                                 QString(readOnlyFolder + QStringLiteral("/view.bmp"))};
    for (const QString& path : targets) {
        SCOPED_TRACE(path.toStdString());
        // Clearing here makes the count of one error apply to each target on its own.
        reports.errors.clear();
        if (path.startsWith(readOnlyFolder) && QFileInfo(readOnlyFolder).isWritable())
            continue; // running with rights that ignore the folder's permissions
        EXPECT_FALSE(view.SaveBMP(path));
        ASSERT_EQ(reports.errors.size(), 1);
        EXPECT_TRUE(reports.errors[0].startsWith(QStringLiteral("Draw3D.SaveBMP")));
        // A failed snapshot must leave no partial file behind.
        EXPECT_FALSE(QFile::exists(path));
    }
    // Gives the owner write permission again before the temporary folder is removed.
    QFile::setPermissions(readOnlyFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
