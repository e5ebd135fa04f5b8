// The picture converter: sizes, filters, names, formats, colour depths and
// the failures, on BMP files generated here.
#include "pictures/freeimage.h"
#include "pictures/mfreeimage.h"

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Pictowrap::ConversionResult;

// A BMP of w x h pixels at `bits` per pixel (1, 4, 8 with a grey palette;
// 16 as 5-5-5; 24; 32), filled with a left-to-right colour ramp.
QByteArray makeBmp(int w, int h, int bits) {
    // Each palette entry is four bytes, so 1, 4 and 8 bits give 2, 16 and 256 entries: 8, 64 or
    // 1024 bytes; deeper pixels carry their colour directly and get none.
    const int paletteSize = bits <= 8 ? (1 << bits) * 4 : 0;
    // Rows are padded to a multiple of four bytes: 64 pixels at 24 bits give (1536 + 31) / 32 * 4
    // = 192 bytes, and 64 pixels at 1 bit give 8.
    const int rowBytes = (w * bits + 31) / 32 * 4;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette; at
    // 8 bits that is 54 + 1024 = 1078.
    const int offset = 54 + paletteSize;
    QByteArray b(offset + rowBytes * h, '\0');
    auto put = [&](int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Little-endian header fields at their BMP offsets: signature, file size, pixel offset, info
    // header size, width, height, one plane, bit count and image size. Fields left at zero mean no
    // compression and no resolution.
    put(0, 19778, 2);
    put(2, quint32(b.size()), 4);
    put(10, quint32(offset), 4);
    put(14, 40, 4);
    put(18, quint32(w), 4);
    put(22, quint32(h), 4);
    put(26, 1, 2);
    put(28, quint32(bits), 2);
    put(34, quint32(rowBytes * h), 4);
    for (int i = 0; i < paletteSize / 4; ++i) {
        // Spreads the entries evenly from black to white: with 16 entries, entry 15 gets 15 * 255
        // / 15 = 255. The max guards against a divisor of zero.
        const int grey = i * 255 / std::max(1, (paletteSize / 4) - 1);
        put(54 + 4 * i, quint32(grey | grey << 8 | grey << 16), 4);
    }
    // With a positive height the rows run bottom-up, so y = 0 is the picture's lowest row.
    for (int y = 0; y < h; ++y) {
        const int row = offset + y * rowBytes;
        for (int x = 0; x < w; ++x) {
            // Ramps 0 to 255 across the width: for w = 64, x = 63 gives 255. A one-pixel width
            // keeps the divisor at 1.
            const int level = x * 255 / std::max(1, w - 1);
            switch (bits) {
            case 1:
                // Only pixels in the brighter half set their bit, leftmost pixel in the byte's top
                // bit. The row starts zeroed, so the others stay at palette entry 0.
                if (level > 127)
                    b[row + x / 8] = char(quint8(b[row + x / 8]) | (0x80 >> (x % 8)));
                break;
            case 4:
                // Even pixels fill the high nibble and odd pixels the low one, each with the
                // level's top four bits as a palette index.
                b[row + x / 2] = char(quint8(b[row + x / 2]) | ((level >> 4) << (x % 2 ? 0 : 4)));
                break;
            case 8:
                b[row + x] = char(level);
                break;
            case 16:
                // Five bits per channel: blue follows the ramp, green cycles with the row, red
                // runs against the ramp. The top bit stays clear.
                put(row + 2 * x, quint32((level >> 3) | (y % 32) << 5 | (31 - (level >> 3)) << 10),
                    2);
                break;
            default:
                // Bytes in blue, green, red order: blue follows the ramp, green the row and red
                // the reverse ramp. At 32 bits the fourth byte stays zero.
                b[row + x * (bits / 8)] = char(level);
                b[row + x * (bits / 8) + 1] = char(y % 256);
                b[row + x * (bits / 8) + 2] = char(255 - level);
                break;
            }
        }
    }
    return b;
}

// What reading the written file back found. A file that exists but does not load keeps zero sizes
// and its detected format.
struct Written {
    bool exists = false;
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    unsigned width = 0, height = 0, bpp = 0;
};

// Detects the format from the file's contents, not its name, then loads the file to read its size
// and depth.
Written inspect(const QString& path) {
    Written w;
    const QByteArray name = QFile::encodeName(path);
    w.exists = QFile::exists(path);
    if (!w.exists)
        return w;
    w.format = FreeImage_GetFileType(name.constData(), 0);
    if (FIBITMAP* picture = FreeImage_Load(w.format, name.constData(), 0)) {
        w.width = FreeImage_GetWidth(picture);
        w.height = FreeImage_GetHeight(picture);
        w.bpp = FreeImage_GetBPP(picture);
        FreeImage_Unload(picture);
    }
    return w;
}

class PictureConverter : public testing::Test {
protected:
    // The source for each size and depth is written once into the temporary folder and reused by
    // later calls. A failed open returns the path with no file behind it.
    QString source(int w, int h, int bits) {
        const QString path =
            dir.filePath(QStringLiteral("src-%1x%2x%3.bmp").arg(w).arg(h).arg(bits));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(makeBmp(w, h, bits));
        return path;
    }
    // target names a file inside the temporary folder; bytes only encodes a path it is given.
    std::string target(const QString& name) {
        return QFile::encodeName(dir.filePath(name)).toStdString();
    }
    static std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

    QTemporaryDir dir;
    Pictowrap::FreeImage converter;
};

TEST_F(PictureConverter, Sizes) {
    struct Case {
        int w, h;
        unsigned expectedW, expectedH;
    };
    // The source is 1000 x 600. A missing side follows the aspect ratio: 350 wide gives 600 * 350
    // / 1000 = 210 high. Both missing keeps the original size, and a negative width counts as
    // missing: 300 high gives 500 wide.
    const Case cases[] = {{350, 210, 350, 210}, {1000, 240, 1000, 240}, {1000, 600, 1000, 600},
                          {350, 0, 350, 210},   {0, 240, 400, 240},     {0, 0, 1000, 600},
                          {-5, 300, 500, 300}};
    const std::string from = bytes(source(1000, 600, 24));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QString to = dir.filePath(QStringLiteral("size.jpg"));
        QFile::remove(to);
        const ConversionResult result =
            converter.ResizeImageBmpToJpg(from, bytes(to), c.w, c.h, Pictowrap::FILTER_LANCZOS3,
                                          Pictowrap::FIF_JPEG, Pictowrap::FISO_JPEG_QUALITYSUPERB);
        EXPECT_TRUE(result.saved());
        const Written w = inspect(to);
        EXPECT_EQ(w.format, FIF_JPEG);
        EXPECT_EQ(w.width, c.expectedW);
        EXPECT_EQ(w.height, c.expectedH);
        EXPECT_EQ(w.bpp, 24u);
    }
}

TEST_F(PictureConverter, EveryFilterRescales) {
    const std::string from = bytes(source(640, 400, 24));
    // Walks the filter values as consecutive integers from the first to the last, so this needs
    // the enumeration to have no gaps between them.
    for (int filter = Pictowrap::FILTER_BOX; filter <= Pictowrap::FILTER_LANCZOS3; ++filter) {
        SCOPED_TRACE(filter);
        const QString to = dir.filePath(QStringLiteral("filter%1.jpg").arg(filter));
        EXPECT_TRUE(converter
                        .ResizeImageBmpToJpg(from, bytes(to), 160, 100,
                                             Pictowrap::myFREE_IMAGE_FILTER(filter))
                        .saved());
        const Written w = inspect(to);
        EXPECT_EQ(w.width, 160u);
        EXPECT_EQ(w.height, 100u);
    }
}

TEST_F(PictureConverter, ColourDepths) {
    struct Case {
        int bits;
        bool written;
        unsigned storedBits; // 0: not checked
    };
    // JPEG stores 8 and 24 bits: 32 is lowered to 24, 16 via 24 to an
    // 8-bit palette; 1 and 4 find no lower depth and are left to the library.
    const Case cases[] = {{24, true, 24}, {32, true, 24}, {16, true, 0}, {8, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const QString to = dir.filePath(QStringLiteral("depth%1.jpg").arg(c.bits));
        const ConversionResult result =
            converter.ResizeImageBmpToJpg(bytes(source(64, 48, c.bits)), bytes(to), 32, 24);
        EXPECT_EQ(result.saved(), c.written);
        const Written w = inspect(to);
        EXPECT_EQ(w.exists, c.written);
        EXPECT_EQ(w.format, FIF_JPEG);
        EXPECT_EQ(w.width, 32u);
        if (c.storedBits) {
            EXPECT_EQ(w.bpp, c.storedBits);
        }
    }
    // Both depths may end either saved or refused; only an outright failure breaks the test.
    for (const int bits : {1, 4}) {
        SCOPED_TRACE(bits);
        const QString to = dir.filePath(QStringLiteral("depth%1.jpg").arg(bits));
        QFile earlier(to);
        // A file already stands at the target, so a refused save can be seen to leave it
        // untouched.
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier picture");
        earlier.close();
        const ConversionResult result =
            converter.ResizeImageBmpToJpg(bytes(source(64, 48, bits)), bytes(to), 0, 0);
        EXPECT_NE(result.status, ConversionResult::Status::Failed);
        if (!result.saved()) { // a refused save leaves the earlier file as it was
            QFile kept(to);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("earlier picture"));
        }
        // No file ending in .saving~ may remain in the folder, whether the save went through or
        // not.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.saving~")}).isEmpty());
    }
}

TEST_F(PictureConverter, TargetNamesAndFormats) {
    struct Case {
        const char* given;
        Pictowrap::myFREE_IMAGE_FORMAT format;
        const char* written;
        FREE_IMAGE_FORMAT detected;
    };
    // A name keeps its extension only when that text occurs in the format's extension list,
    // compared case-sensitively. "peg" occurs inside "jpeg" and stays, while "JPG" does not occur
    // and gets ".jpg" added. With FIF_UNKNOWN the format comes from the extension, so auto.png is
    // written as PNG.
    const Case cases[] = {
        {"pic.jpg", Pictowrap::FIF_JPEG, "pic.jpg", FIF_JPEG},
        {"pic", Pictowrap::FIF_JPEG, "pic.jpg", FIF_JPEG},
        {"pic.JPG", Pictowrap::FIF_JPEG, "pic.JPG.jpg", FIF_JPEG},
        {"pic.peg", Pictowrap::FIF_JPEG, "pic.peg", FIF_JPEG},
        {"auto.png", Pictowrap::FIF_UNKNOWN, "auto.png", FIF_PNG},
        {"as.bmp", Pictowrap::FIF_BMP, "as.bmp", FIF_BMP},
    };
    const std::string from = bytes(source(100, 60, 24));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const ConversionResult result = converter.ResizeImageBmpToJpg(
            from, target(QString::fromLatin1(c.given)), 50, 30, Pictowrap::FILTER_BILINEAR,
            c.format, Pictowrap::FISO_SAVE_DEFAULT);
        EXPECT_TRUE(result.saved());
        const Written w = inspect(dir.filePath(QString::fromLatin1(c.written)));
        EXPECT_TRUE(w.exists);
        EXPECT_EQ(w.format, c.detected);
        EXPECT_EQ(w.width, 50u);
    }
}

TEST_F(PictureConverter, Failures) {
    const std::string from = bytes(source(100, 60, 24));
    QFile text(dir.filePath(QStringLiteral("not-a-picture.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a bitmap");
    text.close();
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Running with rights that ignore folder permissions leaves the folder writable, so the lock
    // cannot be tested.
    const bool lockHolds = !QFileInfo(locked).isWritable();

    struct Case {
        const char* name;
        std::string from;
        QString to;
        Pictowrap::myFREE_IMAGE_FORMAT format;
        ConversionResult::Status status;
        const char* text;
    };
    // The two load failures report no text. The two format failures carry the fragment their
    // description must contain.
    const Case cases[] = {
        {"missing source", target(QStringLiteral("absent.bmp")), QStringLiteral("a.jpg"),
         Pictowrap::FIF_JPEG, ConversionResult::Status::NotLoaded, ""},
        {"source not a BMP", bytes(text.fileName()), QStringLiteral("b.jpg"), Pictowrap::FIF_JPEG,
         ConversionResult::Status::NotLoaded, ""},
        {"format from an unknown extension", from, QStringLiteral("c.xyz"), Pictowrap::FIF_UNKNOWN,
         ConversionResult::Status::Failed, "Unknown image format."},
        {"format that cannot write", from, QStringLiteral("d.pcd"), Pictowrap::FIF_PCD,
         ConversionResult::Status::Failed, "is unable to write images"},
        {"write-protected folder", from, QStringLiteral("locked/e.jpg"), Pictowrap::FIF_JPEG,
         ConversionResult::Status::SaveRefused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name) == QLatin1String("write-protected folder") && !lockHolds)
            continue; // running with rights that ignore the folder's permissions
        const ConversionResult result = converter.ResizeImageBmpToJpg(
            c.from, target(c.to), 50, 30, Pictowrap::FILTER_BOX, c.format);
        EXPECT_EQ(result.status, c.status);
        // No case may leave a target file behind, whatever status it ends with.
        EXPECT_FALSE(QFile::exists(dir.filePath(c.to)));
        if (c.status == ConversionResult::Status::Failed) {
            EXPECT_EQ(result.routine, "FreeImage.ResizeImageBmpToJpg");
            // Every failure's description starts with the same fixed text; the reason follows it.
            EXPECT_NE(result.description.find("Invalid procedure call or argument\n\n"),
                      std::string::npos);
            EXPECT_NE(result.description.find(c.text), std::string::npos);
        }
    }
    // Gives the owner write access again so the temporary folder can be removed with the test's
    // other files.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(PictureRules, RescaleSize) {
    using Size = std::optional<std::pair<int, int>>;
    struct Case {
        int w, h;
        Size expected;
    };
    // For a 1000 x 600 picture, any request that comes out at the original size gives no rescale
    // at all. A negative height counts as missing, and a derived side is rounded: 241 high gives
    // 1000 * 241 / 600 = 401.67, so 402 wide, and 1 wide gives 0.6, so 1 high.
    const Case cases[] = {{350, 210, std::make_pair(350, 210)},
                          {1000, 600, std::nullopt},
                          {1000, 0, std::nullopt},
                          {0, 600, std::nullopt},
                          {0, 0, std::nullopt},
                          {350, -1, std::make_pair(350, 210)},
                          {0, 241, std::make_pair(402, 241)},
                          {1, 0, std::make_pair(1, 1)}};
    for (const Case& c : cases)
        EXPECT_EQ(MFreeImage::rescaleSize(1000, 600, c.w, c.h), c.expected) << c.w << "x" << c.h;
    // Halves round to even: 5 x 2 asked for a height of 1 gives 2.5 -> 2.
    EXPECT_EQ(MFreeImage::rescaleSize(5, 2, 0, 1), std::make_pair(2, 1));
}

TEST(PictureRules, NamesAndDepths) {
    const std::string jpeg = "jpg,jif,jpeg,jpe";
    // A dot in the folder part is not taken for an extension, so ".jpg" is added.
    EXPECT_EQ(MFreeImage::ExtensionMatchesFormat("a.b/pic", jpeg), "a.b/pic.jpg");
    EXPECT_EQ(MFreeImage::ExtensionMatchesFormat("pic.jpe", jpeg), "pic.jpe");
    // An empty extension: "," occurs in the list, so the name stays.
    EXPECT_EQ(MFreeImage::ExtensionMatchesFormat("pic.", jpeg), "pic.");
    EXPECT_EQ(MFreeImage::PrimaryExtension("png"), "png");
    // Each depth steps to the next lower one the chain allows; 1 has none, and 48 is off the chain
    // altogether, so both give 0.
    const int chain[][2] = {{32, 24}, {24, 16}, {16, 15}, {15, 8}, {8, 4}, {4, 1}, {1, 0}, {48, 0}};
    for (const auto& step : chain)
        EXPECT_EQ(MFreeImage::LowerDepth(step[0]), step[1]) << step[0];
}

} // namespace
