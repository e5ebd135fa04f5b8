// Rectangle: the glossy, flat and gradient paintings with and without the
// frame, the clamping of its properties and its property bag.
#include "drawing/bpaint.h"
#include "drawing/rectangle.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Gleamforms::OleColor;
using Gleamforms::Rectangle;
namespace bPaint = Gleamforms::bPaint;

namespace {

// OleColor keeps red in the low byte, then green, then blue, the reverse of the order qRgb takes.
QRgb rgbOf(OleColor colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The expected pixel for a band row whose colour is base blended with white by weight; the flat
// check below shows that 255 leaves the base colour as it is.
QRgb mixed(OleColor base, qint16 weight) {
    return rgbOf(bPaint::BlendWhite(base, 0xFFFFFF, weight));
}

// grab renders the widget off screen, so no test needs to show a window.
QImage paint(Rectangle& panel) {
    return panel.grab().toImage();
}

} // namespace

TEST(Rectangle, GlossyBandsInsideTheFrame) {
    Rectangle panel;
    panel.resize(100, 40); // mirror band rows 1..17, lower band 18..38
    const QImage image = paint(panel);
    const QRgb frame = rgbOf(0x808080);
    // The corners and the top and bottom midpoints must all be frame grey, so the one-pixel ring
    // goes all the way round.
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 39}, {99, 39}, {50, 0}, {50, 39}})
        EXPECT_EQ(image.pixel(x, y), frame) << x << "," << y;
    // Weights 130 and 200 are the top and bottom ends of the mirror band, and 255 and 170 are
    // those of the lower band; each band runs from one weight to the other.
    EXPECT_EQ(image.pixel(1, 1), mixed(0xC0C0C0, 130)) << "top of the mirror band";
    EXPECT_EQ(image.pixel(98, 17), mixed(0xC0C0C0, 200)) << "bottom of the mirror band";
    EXPECT_EQ(image.pixel(1, 18), mixed(0xC0C0C0, 255)) << "top of the lower band";
    EXPECT_EQ(image.pixel(98, 38), mixed(0xC0C0C0, 170)) << "bottom of the lower band";
}

TEST(Rectangle, PaintsEachWayTheFlagsChoose) {
    const struct {
        const char* name;
        bool lucido;
        bool unico;
        qint16 border;
        QRgb corner; // pixel (0, 0)
        QRgb top;    // pixel (10, 1)
        QRgb bottom; // pixel (10, 38)
    } cases[] = {
        {"glossy wins over flat", true, true, 1, rgbOf(0x808080), mixed(0xC0C0C0, 130),
         mixed(0xC0C0C0, 170)},
        {"flat in the first colour, framed", false, true, 1, rgbOf(0x808080), rgbOf(0xB5E9FF),
         rgbOf(0xB5E9FF)},
        {"gradient from the first colour to the second", false, false, 1, rgbOf(0x808080),
         rgbOf(0xB5E9FF), rgbOf(0x009EEB)},
        {"gradient up to the edges without a frame", false, false, 0, rgbOf(0xB5E9FF),
         qRgb(0, 0, 0), rgbOf(0x009EEB)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle panel;
        panel.resize(40, 40);
        panel.setLucido(c.lucido);
        panel.setGradientUnico(c.unico);
        panel.setBorderSize(c.border);
        const QImage image = paint(panel);
        EXPECT_EQ(image.pixel(0, 0), c.corner);
        // Black marks "not checked". With no frame, row 1 lies inside a gradient whose exact value
        // this table does not pin.
        if (c.top != qRgb(0, 0, 0)) {
            EXPECT_EQ(image.pixel(10, 1), c.top);
        }
        // With a frame, row 39 is the ring, so the last inner row is 38; without one, the gradient
        // reaches row 39.
        EXPECT_EQ(image.pixel(10, c.border ? 38 : 39), c.bottom);
    }
}

TEST(Rectangle, ClampsWhatItIsGiven) {
    const struct {
        const char* property;
        QVariant written;
        QVariant stored;
    } cases[] = {
        {"BorderSize", 5, 1},           {"BorderSize", -3, 0},    {"AltezzaSpecchio", 1.7, 1.0},
        {"AltezzaSpecchio", -0.2, 0.0}, {"Sfumatura1", 300, 255}, {"Sfumatura4", -10, 0},
    };
    // Each case clamps a value into its range: BorderSize 0 to 1, AltezzaSpecchio 0 to 1,
    // Sfumatura 0 to 255.
    for (const auto& c : cases) {
        Rectangle panel;
        QSignalSpy changed(&panel, &Rectangle::PropertyChanged);
        panel.setProperty(c.property, c.written);
        EXPECT_EQ(panel.property(c.property).toDouble(), c.stored.toDouble())
            << c.property << " " << c.written.toString().toStdString();
        // Even a clamped write emits exactly one PropertyChanged, carrying the property's name.
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.first().first().toString(), QString::fromLatin1(c.property));
    }
}

TEST(Rectangle, BandEdgeCases) {
    Rectangle noMirror;
    noMirror.resize(40, 40);
    noMirror.setBorderSize(0);
    // With neither frame nor mirror height, the lower band starts at row 0 with its top weight,
    // 255.
    noMirror.setAltezzaSpecchio(0);
    const QImage lowerOnly = paint(noMirror);
    EXPECT_EQ(lowerOnly.pixel(5, 0), mixed(0xC0C0C0, 255)) << "lower band starts at row 0";

    Rectangle plain;
    plain.resize(40, 40);
    // With all four weights at 255, every inner row is the plain base colour, so no band tints
    // anything.
    for (const char* weight : {"Sfumatura1", "Sfumatura2", "Sfumatura3", "Sfumatura4"})
        plain.setProperty(weight, 255);
    const QImage flat = paint(plain);
    for (int y = 1; y < 39; ++y)
        ASSERT_EQ(flat.pixel(20, y), rgbOf(0xC0C0C0)) << y;

    Rectangle gradient;
    gradient.resize(40, 40);
    gradient.setLucido(false);
    const QImage before = paint(gradient);
    // Whole images are compared. In gradient mode, changing BackColor must leave every pixel as it
    // was.
    gradient.setBackColor(0x0000FF);
    EXPECT_EQ(paint(gradient), before) << "BackColor only feeds the glossy bands";
}

TEST(Rectangle, PropertyBagKeepsWhatDiffersFromTheDefaults) {
    QWidget form;
    // Parented to the form, which deletes both panels at the end.
    auto* panel = new Rectangle(&form);
    QVariantMap bag;
    // Defaults write nothing. The same bag is then written again and ends up with only the two
    // changed keys, which QVariantMap returns sorted.
    panel->WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty());

    panel->setLucido(false);
    panel->setGradientColor2(0x112233);
    panel->WriteProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"GradientColor2", "Lucido"}));

    // ReadProperties keeps 400 as given, unlike the setter, which would clamp it to 255.
    bag.insert("Sfumatura1", 400); // stored forms are taken as they are
    auto* loaded = new Rectangle(&form);
    loaded->ReadProperties(bag);
    EXPECT_FALSE(loaded->Lucido());
    EXPECT_EQ(loaded->GradientColor2(), 0x112233u);
    EXPECT_EQ(loaded->Sfumatura1(), 400);
    // Sfumatura2 is not in the bag, so it keeps its default 200, the weight at the bottom of the
    // mirror band.
    EXPECT_EQ(loaded->Sfumatura2(), 200);
}
