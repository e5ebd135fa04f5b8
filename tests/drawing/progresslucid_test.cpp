// ProgressLucid: the pixels of a 200 × 20 bar (bands, frame, ticks and
// their colours), the limits of Value, MinValue and MaxValue, and a Value
// that leaves the filled width alone drawing nothing.
#include "drawing/bpaint.h"
#include "drawing/progresslucid.h"

#include <QImage>

#include <gtest/gtest.h>

using Gleamforms::OleColor;
using Gleamforms::ProgressLucid;
namespace bPaint = Gleamforms::bPaint;

namespace {

QRgb rgbOf(OleColor colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QRgb mixed(OleColor base, qint16 weight) {
    return rgbOf(bPaint::BlendWhite(base, 0xFFFFFF, weight));
}

QRgb tick(OleColor base) {
    return rgbOf(bPaint::BlendWhite(bPaint::BlendWhite(base, 0xFFFFFF, 250), 0xFFFFFF, 250));
}

constexpr OleColor kBar = 0x00C000;
constexpr OleColor kTube = 0xC0C0C0;

} // namespace

TEST(ProgressLucid, DefaultBarHalfFull) {
    ProgressLucid bar; // 200 × 20, 0 to 100, Value 50
    const QImage image = bar.grab().toImage();
    // Filled section: columns 1..99, mirror band rows 1..8, lower band 9..18.
    EXPECT_EQ(image.pixel(1, 1), mixed(kBar, 130));
    EXPECT_EQ(image.pixel(99, 8), mixed(kBar, 200));
    EXPECT_EQ(image.pixel(1, 9), mixed(kBar, 255));
    EXPECT_EQ(image.pixel(99, 18), mixed(kBar, 170));
    // Tube from column 100 (off the ticks' rows) to 198.
    EXPECT_EQ(image.pixel(101, 1), mixed(kTube, 130));
    EXPECT_EQ(image.pixel(198, 18), mixed(kTube, 170));
    // The frame on the outermost ring.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 19}, {199, 19}, {100, 19}})
        EXPECT_EQ(image.pixel(x, y), rgbOf(0x808080)) << x << "," << y;

    // Short ticks from row 5 to row 14, in the bar colour below 50 %.
    for (int x : {20, 40, 60, 80, 120, 140, 160, 180}) {
        const QRgb expected = tick(x < 100 ? kBar : kTube);
        EXPECT_EQ(image.pixel(x, 5), expected) << x;
        EXPECT_EQ(image.pixel(x, 14), expected) << x;
        EXPECT_NE(image.pixel(x, 4), expected) << x;
        EXPECT_NE(image.pixel(x, 15), expected) << x;
    }
    // The middle tick from row 2 to row 17, in the tube colour at exactly 50 %.
    EXPECT_EQ(image.pixel(100, 2), tick(kTube));
    EXPECT_EQ(image.pixel(100, 17), tick(kTube));
    EXPECT_NE(image.pixel(100, 1), tick(kTube));
}

TEST(ProgressLucid, FilledWidthComesFromValueOverMaxValue) {
    ProgressLucid bar;
    bar.setMinValue(20);
    bar.setValue(20);
    const QImage image = bar.grab().toImage();
    // One fifth of 200 pixels: the bar ends at column 39, the tube starts at 40.
    // Row 16 lies below the ticks (the 20 % tick stands on column 40).
    EXPECT_EQ(image.pixel(39, 16), image.pixel(1, 16));
    EXPECT_EQ(image.pixel(40, 16), image.pixel(198, 16));
    EXPECT_NE(image.pixel(39, 16), image.pixel(40, 16));
}

TEST(ProgressLucid, KeepsItsLimitsInOrder) {
    const struct {
        const char* name;
        const char* property;
        double written;
        double min, max, value;
    } cases[] = {
        {"minimum above the maximum", "MinValue", 150, 99, 100, 99},
        {"maximum below the minimum", "MaxValue", -5, 0, 1, 1},
        {"value above the maximum", "Value", 150, 0, 100, 100},
        {"value below the minimum", "Value", -3, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressLucid bar;
        bar.setProperty(c.property, c.written);
        EXPECT_EQ(bar.MinValue(), c.min);
        EXPECT_EQ(bar.MaxValue(), c.max);
        EXPECT_EQ(bar.Value(), c.value);
    }
    ProgressLucid bar;
    bar.setAltezzaSpecchio(2);
    bar.setSfumatura2(999);
    EXPECT_EQ(bar.AltezzaSpecchio(), 1.0);
    EXPECT_EQ(bar.Sfumatura2(), 255);
}

TEST(ProgressLucid, UnchangedFilledWidthDrawsNothing) {
    ProgressLucid bar;
    bar.setValue(50);
    EXPECT_EQ(bar.surface().pixel(100, 5), tick(kTube));
    bar.setValue(50.2); // still 100 pixels filled, but above 50 %
    EXPECT_EQ(bar.surface().pixel(100, 5), tick(kTube)) << "nothing was drawn";
    bar.setValue(51); // 102 pixels: drawn, the middle tick now on the bar
    EXPECT_EQ(bar.surface().pixel(100, 5), tick(kBar));
    EXPECT_EQ(bar.surface().pixel(101, 12), bar.surface().pixel(1, 12));
}

TEST(ProgressLucid, ZeroMaximumStillPaints) {
    ProgressLucid bar;
    bar.setMinValue(-10);
    bar.setMaxValue(0);
    for (double value : {0.0, -5.0}) {
        bar.setValue(value);
        const QImage image = bar.grab().toImage();
        EXPECT_EQ(image.pixel(0, 0), rgbOf(0x808080)) << value;
    }
}

TEST(ProgressLucid, PropertyBagRoundTrip) {
    ProgressLucid bar;
    QVariantMap bag;
    bar.WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    bar.setBarColor(0x0000FF);
    bar.setValue(75);
    bar.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"BarColor", "Value"}));
    bag.insert("AltezzaSpecchio", 3.0);
    ProgressLucid loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.BarColor(), 0x0000FFu);
    EXPECT_EQ(loaded.Value(), 75);
    EXPECT_EQ(loaded.AltezzaSpecchio(), 3.0) << "stored values are not clamped";
}
