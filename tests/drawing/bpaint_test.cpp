// bPaint: colour channels and mixes, system-colour translation, and the
// pixels of lines, outlines and clipped gradients on offscreen images.
#include "drawing/bpaint.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Gleamforms;

namespace {

QImage canvas(int w = 20, int h = 20) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QRgb rgbOf(OleColor colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

TEST(bPaint, ChannelsHoldEachComponentInTheHighByte) {
    const OleColor colour = 0x123456; // red 0x56, green 0x34, blue 0x12
    EXPECT_EQ(bPaint::RedChannel16(colour), 0x5600);
    EXPECT_EQ(bPaint::GreenChannel16(colour), 0x3400);
    EXPECT_EQ(bPaint::BlueChannel16(colour), 0x1200);
}

TEST(bPaint, BlendWhiteMixesByTheShareOfTheFirstColour) {
    const OleColor buttonFace = bPaint::TranslateColor(kSystemButtonFace);
    const struct {
        const char* name;
        OleColor first;
        OleColor second;
        qint16 weight;
        OleColor expected;
    } cases[] = {
        {"full weight gives the first colour", 0x00C000, 0xFFFFFF, 255, 0x00C000},
        {"no weight gives the second colour", 0x00C000, 0xFFFFFF, 0, 0xFFFFFF},
        {"green at 130", 0x00C000, 0xFFFFFF, 130, 0x7DDF7D},
        {"green at 250", 0x00C000, 0xFFFFFF, 250, 0x05C105},
        {"red half-way to white", 0x0000FF, 0xFFFFFF, 128, 0x7F7FFF},
        {"a system colour mixes what it stands for", kSystemButtonFace, 0xFFFFFF, 255, buttonFace},
        {"an untranslatable colour counts as white", 0x7F000000, 0x000000, 255, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bPaint::BlendWhite(c.first, c.second, c.weight), c.expected) << c.name;
}

TEST(bPaint, TranslatesSystemColoursAndRefusesInvalidOnes) {
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(bPaint::TranslateColor(kSystemButtonFace),
              OleColor(face.red() | face.green() << 8 | face.blue() << 16));
    EXPECT_EQ(bPaint::TranslateColor(0x00123456), 0x00123456u);
    for (OleColor invalid : {0x80000040u, 0x7F000000u, 0x01000003u})
        EXPECT_EQ(bPaint::TranslateColor(invalid), kTranslateFailed) << std::hex << invalid;
}

TEST(bPaint, LineLeavesOutItsEndPointAndFrameOutlinesOnly) {
    QImage image = canvas();
    {
        QPainter painter(&image);
        EXPECT_EQ(bPaint::DrawLine(painter, 2, 3, 2, 8, 0x0000FF), 0);
        EXPECT_EQ(bPaint::DrawFrame(painter, 10, 10, 15, 14, 0x00FF00), 0);
    }
    for (int y = 3; y < 8; ++y)
        EXPECT_EQ(image.pixel(2, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(image.pixel(2, 8), qRgb(0, 0, 0)) << "end point";
    // The outline covers columns 10 and 14, rows 10 and 13.
    for (auto [x, y] : {std::pair{10, 10}, {14, 10}, {10, 13}, {14, 13}, {12, 10}, {12, 13}})
        EXPECT_EQ(image.pixel(x, y), qRgb(0, 255, 0)) << x << "," << y;
    for (auto [x, y] : {std::pair{12, 11}, {15, 12}, {12, 14}})
        EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST(bPaint, GradientFillsInsideThePolygonFromTopToBottom) {
    QImage image = canvas();
    {
        QPainter painter(&image);
        bPaint::GradientPolygon(painter, {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, 0x0000FF, 0xFF0000,
                                1);
        // Unclipped afterwards: this reaches outside the polygon.
        painter.fillRect(18, 18, 2, 2, Qt::white);
    }
    EXPECT_EQ(image.pixel(2, 2), rgbOf(0x0000FF)) << "colour 1 on the top row";
    EXPECT_EQ(image.pixel(11, 11), rgbOf(0xFF0000)) << "colour 2 on the bottom row";
    EXPECT_EQ(image.pixel(12, 5), qRgb(0, 0, 0)) << "right edge left out";
    EXPECT_EQ(image.pixel(5, 12), qRgb(0, 0, 0)) << "bottom edge left out";
    EXPECT_EQ(qRed(image.pixel(5, 2)), qRed(image.pixel(11, 2))) << "rows are plain";
    EXPECT_GT(qBlue(image.pixel(5, 6)), 0);
    EXPECT_GT(qRed(image.pixel(5, 6)), 0);
    EXPECT_EQ(image.pixel(19, 19), qRgb(255, 255, 255));
}

TEST(bPaint, GradientRunsAcrossWithAZeroDirection) {
    QImage image = canvas();
    {
        QPainter painter(&image);
        bPaint::GradientPolygon(painter, {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, 0x0000FF, 0xFF0000,
                                0);
    }
    EXPECT_EQ(image.pixel(2, 9), rgbOf(0x0000FF)) << "colour 1 on the left column";
    EXPECT_EQ(image.pixel(11, 3), rgbOf(0xFF0000)) << "colour 2 on the right column";
    EXPECT_EQ(image.pixel(6, 2), image.pixel(6, 11)) << "columns are plain";
}

TEST(bPaint, GradientClipsToAConcaveOutlineAndSkipsEmptyBoxes) {
    QImage image = canvas();
    {
        QPainter painter(&image);
        // An L shape, its points in no particular order of corners.
        bPaint::GradientPolygon(painter, {{10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}},
                                0xFFFFFF, 0xFFFFFF, 1);
        bPaint::GradientPolygon(painter, {{15, 2}, {15, 9}, {15, 18}}, 0xFFFFFF, 0xFFFFFF, 1);
        bPaint::GradientPolygon(painter, {{11, 15}, {19, 15}, {14, 15}}, 0xFFFFFF, 0xFFFFFF, 1);
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(8, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0)) << "the L's notch stays unpainted";
    int painted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 11; x < 20; ++x)
            painted += image.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(painted, 0) << "a box without width or height fills nothing";
}
