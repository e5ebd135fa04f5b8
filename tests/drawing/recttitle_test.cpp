// RectTitle: where the layout puts the title, the description and the four
// lines for the flag combinations, the width limits, the colour choice,
// and a click that lays out again without raising anything.
#include "drawing/recttitle.h"
#include "support/patience.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using Gleamforms::RectTitle;

namespace {

// findChild searches all descendants by object name and gives null if none matches.
QLabel* label(const RectTitle& panel, const char* name) {
    return panel.findChild<QLabel*>(QString::fromLatin1(name));
}

} // namespace

TEST(RectTitle, DefaultPanelShowsOnlyTheBottomLine) {
    QWidget form;
    auto* panel = new RectTitle(&form); // 218 × 99 pixels: R = 217, Bt = 98
    // The geometry below is read after show, once the panel has laid out its labels.
    form.show();
    QLabel* title = label(*panel, "lblTitle");
    QLabel* descr = label(*panel, "lblDescr");
    EXPECT_EQ(title->geometry().topLeft(), QPoint(5, 0));
    // Both labels sit 5 pixels in from each side: 217 − 5 − 5 = 207.
    EXPECT_EQ(title->width(), 207);
    EXPECT_GT(title->height(), 0);
    // The description starts under the title and gives up one pixel at the bottom, above the
    // bottom line.
    EXPECT_EQ(descr->geometry(), QRect(5, title->height(), 207, 98 - title->height() - 1));
    EXPECT_EQ(title->text(), QStringLiteral("Title"));
    EXPECT_EQ(descr->text(), QStringLiteral("Description"));

    EXPECT_TRUE(panel->LnDW().Visible);
    EXPECT_FALSE(panel->LnUP().Visible || panel->LnSX().Visible || panel->LnDX().Visible);
    // The bottom line runs one pixel past each edge, from −1 to 218, on row 98.
    EXPECT_EQ(panel->LnDW().p1, QPointF(-1, 98));
    EXPECT_EQ(panel->LnDW().p2, QPointF(218, 98));
    const QImage image = panel->grab().toImage();
    // A 2-pixel line centred on row 98 also covers row 97, over the whole width.
    for (int x : {0, 2, 100, 217}) {
        EXPECT_EQ(image.pixel(x, 98), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 97), qRgb(0, 0, 0)) << x << " (2 pixels wide)";
    }
    // Row 96 is already the 0xE0E0E0 background, so the line is no wider than 2 pixels.
    EXPECT_EQ(image.pixel(2, 96), qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0xE0, 0xE0, 0xE0)) << "no top line";
    EXPECT_EQ(image.pixel(0, 50), qRgb(0xE0, 0xE0, 0xE0)) << "no left line";
}

TEST(RectTitle, LinesAndTitleFollowTheBorderFlags) {
    const struct {
        const char* name;
        std::function<void(RectTitle&)> setup;
        int titleTop;
        int descrCut; // what the description's height gives up besides its top
        qreal topRow;
        qreal leftColumn;
    } cases[] = {
        {"all lines, own widths",
         [](RectTitle& p) {
             p.setBorderSizeUP(2);
             p.setBorderSizeSX(1);
             p.setViewBorderAll(true);
         },
         2, 2, 1, 0},
        {"top line shown: the cut is BorderSize",
         [](RectTitle& p) {
             p.setBorderSize(2);
             p.setBorderSizeUP(1);
             p.setViewBorderUP(true);
         },
         1, 2, 0, 0},
        {"one width for all",
         [](RectTitle& p) {
             p.setBorderSize(2);
             p.setUseBorderSizeAll(true);
             p.setViewBorderAll(true);
         },
         2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        auto* panel = new RectTitle(&form);
        c.setup(*panel);
        form.show();
        QLabel* title = label(*panel, "lblTitle");
        QLabel* descr = label(*panel, "lblDescr");
        EXPECT_EQ(title->y(), c.titleTop);
        EXPECT_EQ(descr->y(), c.titleTop + title->height());
        EXPECT_EQ(descr->height(), 98 - descr->y() - c.descrCut);
        EXPECT_EQ(panel->LnUP().p1.y(), c.topRow);
        EXPECT_EQ(panel->LnSX().p1.x(), c.leftColumn);
        const QImage image = panel->grab().toImage();
        // In every case the top line reaches row 0.
        EXPECT_EQ(image.pixel(100, 0), qRgb(0, 0, 0)) << "top line on row 0";
        EXPECT_EQ(image.pixel(100, static_cast<int>(c.topRow)), qRgb(0, 0, 0));
    }
}

TEST(RectTitle, WidthsAreOneOrTwo) {
    // Widths are clamped to 1 or 2: zero and negatives become 1, and anything above 2 becomes 2.
    const std::pair<qint16, qint16> cases[] = {{0, 1}, {-4, 1}, {1, 1}, {2, 2}, {9, 2}};
    for (const auto& [written, stored] : cases) {
        RectTitle panel;
        panel.setBorderSizeDW(written);
        EXPECT_EQ(panel.BorderSizeDW(), stored) << written;
    }
}

TEST(RectTitle, OneColourForAllWinsOverTheOwnColour) {
    RectTitle panel;
    panel.setBorderColor(0x0000FF);   // red
    panel.setBorderColorUP(0xFF0000); // blue
    panel.setViewBorderUP(true);
    // With UseBorderColorAll set, the top line takes BorderColor. 0x0000FF has red in its low
    // byte, hence qRgb(255, 0, 0).
    panel.setUseBorderColorAll(true);
    EXPECT_EQ(panel.LnUP().Colour, 0x0000FFu);
    EXPECT_EQ(panel.grab().toImage().pixel(100, 0), qRgb(255, 0, 0));
    panel.setUseBorderColorAll(false);
    // Turning it off brings back the line's own blue on the next grab.
    EXPECT_EQ(panel.grab().toImage().pixel(100, 0), qRgb(0, 0, 255));
}

TEST(RectTitle, ClickLaysOutAgainAndRaisesNothing) {
    QWidget form;
    auto* panel = new RectTitle(&form);
    form.show();
    // The click below needs an exposed window; kPatienceMs bounds the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    // Loading stores the values but does not lay out, so the label still shows the old title, and
    // 7 stays outside the 1 to 2 range.
    panel->ReadProperties({{"TextTitle", "Carico"}, {"BorderSizeDW", 7}});
    EXPECT_EQ(label(*panel, "lblTitle")->text(), QStringLiteral("Title"))
        << "loading lays nothing out";
    EXPECT_EQ(panel->BorderSizeDW(), 7) << "stored values are not clamped";
    QSignalSpy changed(panel, &RectTitle::PropertyChanged);
    // A click inside the panel lays out again and shows the loaded title, yet raises no
    // PropertyChanged.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(label(*panel, "lblTitle")->text(), QStringLiteral("Carico"));
    EXPECT_EQ(changed.size(), 0);

    // A setter, unlike loading, lays out at once and raises one PropertyChanged.
    panel->setTextTitle(QStringLiteral("Piano di carico"));
    EXPECT_EQ(label(*panel, "lblTitle")->text(), QStringLiteral("Piano di carico"));
    ASSERT_EQ(changed.size(), 1);
    QVariantMap bag;
    panel->WriteProperties(bag);
    EXPECT_EQ(bag.value("TextTitle").toString(), QStringLiteral("Piano di carico"));
    // The unclamped 7 is written back as it was loaded.
    EXPECT_EQ(bag.value("BorderSizeDW").toInt(), 7);
}
