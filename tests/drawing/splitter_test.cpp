// Splitter: the layout of two widgets of a form over the panels, the
// minimums, FixPanel on resize, dragging the bar with Splitting, the lock
// of the first panel, and the property limits.
#include "drawing/splitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using Gleamforms::Splitter;

namespace {

// A form with a splitter at its corner and two widgets for the panels.
struct Form {
    QWidget window;
    Splitter* splitter;
    QWidget* first;
    QWidget* second;

    explicit Form(QSize size = {400, 300}, bool withFirst = true, bool withSecond = true) {
        // The window is 50 pixels larger each way, so the splitter fits inside it at its top-left
        // corner.
        window.resize(size.width() + 50, size.height() + 50);
        splitter = new Splitter(&window);
        first = new QWidget(&window);
        second = new QWidget(&window);
        // The flags let a test leave a panel without an object; both widgets are created either
        // way.
        if (withFirst)
            splitter->setFirstObject(first);
        if (withSecond)
            splitter->setSecondObject(second);
        // Both objects are set before this resize, so the resize lays them out, and show comes
        // last.
        splitter->resize(size);
        window.show();
    }
};

void mouse(QWidget* bar, QEvent::Type type, int at, Qt::MouseButtons buttons,
           bool vertical = false) {
    // The point lies 1 pixel into the bar's thickness, at `at` along its length, so the same
    // offsets work for either orientation.
    const QPointF local = vertical ? QPointF(1, at) : QPointF(at, 1);
    // A move reports no button, as in Qt's own move events; a press or release reports Left if
    // Left is among the held buttons, otherwise Right.
    const Qt::MouseButton button = type == QEvent::MouseMove    ? Qt::NoButton
                                   : (buttons & Qt::LeftButton) ? Qt::LeftButton
                                                                : Qt::RightButton;
    QMouseEvent event(type, local, bar->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// Presses the bar at 2, moves the pointer to `to` (bar coordinates) and
// releases it.
void drag(Splitter& splitter, int to, Qt::MouseButtons buttons = Qt::LeftButton) {
    // The press is at 2, so a release at 2 + n moves the bar by n pixels.
    QWidget* bar = splitter.bar();
    mouse(bar, QEvent::MouseButtonPress, 2, buttons, splitter.Oriented() != 0);
    mouse(bar, QEvent::MouseMove, to, buttons, splitter.Oriented() != 0);
    mouse(bar, QEvent::MouseButtonRelease, to, buttons, splitter.Oriented() != 0);
}

} // namespace

TEST(Splitter, FirstLayoutMovesTheBarToTheFirstMinimum) {
    Form form;
    // The default first minimum, 60, puts the 5-pixel bar at 60, and the second panel gets 400 −
    // 65 = 335.
    EXPECT_EQ(form.splitter->bar()->geometry(), QRect(60, 0, 5, 300));
    EXPECT_EQ(form.first->geometry(), QRect(0, 0, 60, 300));
    EXPECT_EQ(form.second->geometry(), QRect(65, 0, 335, 300));
}

TEST(Splitter, StacksThePanelsWhenVertical) {
    Form form;
    form.splitter->setOriented(Splitter::Vertical);
    // The same layout along y: the second panel gets 300 − 65 = 235, and the cursor changes to a
    // vertical resize.
    EXPECT_EQ(form.splitter->bar()->geometry(), QRect(0, 60, 400, 5));
    EXPECT_EQ(form.first->geometry(), QRect(0, 0, 400, 60));
    EXPECT_EQ(form.second->geometry(), QRect(0, 65, 400, 235));
    EXPECT_EQ(form.splitter->bar()->cursor().shape(), Qt::SizeVerCursor);
}

TEST(Splitter, SecondMinimumWinsWhenBothDoNotFit) {
    Form form({100, 100});
    // Two minimums of 60 plus the bar need 125 pixels, more than 100. The bar goes to 100 − 5 − 60
    // = 35, so only the first panel shrinks.
    EXPECT_EQ(form.splitter->bar()->x(), 35);
    EXPECT_EQ(form.second->geometry(), QRect(40, 0, 60, 100));
}

TEST(Splitter, FixPanelChoosesWhichPanelKeepsItsSize) {
    for (int fix : {Splitter::FirstPanel, Splitter::SecondPanel}) {
        SCOPED_TRACE(fix);
        Form form;
        form.splitter->setFixPanel(fix);
        // After this drag the second panel is 400 − 205 = 195 wide; the splitter then grows by
        // 100.
        drag(*form.splitter, 2 + 140); // bar from 60 to 200
        ASSERT_EQ(form.splitter->bar()->x(), 200);
        const int secondWidth = form.second->width();
        form.splitter->resize(500, 300);
        if (fix == Splitter::SecondPanel) {
            // With the second panel fixed, the bar moves by the full growth, 100, and the second
            // panel keeps its 195.
            EXPECT_EQ(form.splitter->bar()->x(), 300);
            EXPECT_EQ(form.second->width(), secondWidth);
        } else {
            EXPECT_EQ(form.splitter->bar()->x(), 200);
            // With the first panel fixed, the bar stays where it is and the second panel takes the
            // extra 100.
            EXPECT_EQ(form.second->width(), secondWidth + 100);
        }
    }
}

TEST(Splitter, DragStopsAtTheMinimumsAndReportsShares) {
    const struct {
        const char* name;
        int to;
        Qt::MouseButtons buttons;
        int barLeft;
        int events;
    } cases[] = {
        {"towards the first panel", -1000, Qt::LeftButton, 60, 1},
        {"towards the second panel", 1000, Qt::LeftButton, 400 - 5 - 60, 1},
        {"by 135 pixels", 2 + 135, Qt::LeftButton, 195, 1},
        {"with the right button", 2 + 135, Qt::RightButton, 60, 0},
        {"with two buttons", 2 + 135, Qt::LeftButton | Qt::RightButton, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        QSignalSpy splitting(form.splitter, &Splitter::Splitting);
        drag(*form.splitter, c.to, c.buttons);
        EXPECT_EQ(form.splitter->bar()->x(), c.barLeft);
        EXPECT_EQ(form.first->width(), c.barLeft);
        ASSERT_EQ(splitting.size(), c.events);
        if (c.events) {
            const float first = splitting.first().at(0).toFloat();
            // The first share is measured at the bar's centre. For a bar at 195: (195 + 2.5) / 400
            // × 100 = 49.375, and the second share is the remainder to 100.
            EXPECT_FLOAT_EQ(first, (c.barLeft + 2.5f) / 400 * 100);
            EXPECT_FLOAT_EQ(first + splitting.first().at(1).toFloat(), 100);
        }
    }
}

TEST(Splitter, EvenSharesReportFiftyFifty) {
    Form form;
    // With a 10-pixel bar at 195, its centre lies at 200, exactly half of 400.
    form.splitter->setSplitSize(10);
    drag(*form.splitter, 2 + 135);
    ASSERT_EQ(form.splitter->bar()->x(), 195);
    // The spy is made after the first drag, so only the zero-length drag is counted; it still
    // raises Splitting once.
    QSignalSpy splitting(form.splitter, &Splitter::Splitting);
    drag(*form.splitter, 2); // a move that does not move still reports
    ASSERT_EQ(splitting.size(), 1);
    EXPECT_FLOAT_EQ(splitting.first().at(0).toFloat(), 50);
    EXPECT_FLOAT_EQ(splitting.first().at(1).toFloat(), 50);
}

TEST(Splitter, LockedFirstPanelKeepsItsSize) {
    Form form;
    QSignalSpy splitting(form.splitter, &Splitter::Splitting);
    // Locking moves the bar at once, so the first panel takes the locked size of 30.
    form.splitter->LockFirstPanel(true);
    EXPECT_EQ(form.splitter->bar()->x(), 30);
    EXPECT_EQ(form.first->width(), 30);
    form.splitter->resize(500, 300);
    drag(*form.splitter, 2 + 100);
    EXPECT_EQ(form.splitter->bar()->x(), 30);
    EXPECT_EQ(form.first->width(), 30);
    // After the resize the second panel gets 500 − 35 = 465, while the drag is ignored and raises
    // nothing.
    EXPECT_EQ(form.second->geometry(), QRect(35, 0, 465, 300));
    EXPECT_EQ(splitting.size(), 0);
    form.splitter->LockFirstPanel(false);
    // Unlocking brings the bar back to the first minimum, 60, with the horizontal resize cursor.
    EXPECT_EQ(form.splitter->bar()->x(), 60);
    EXPECT_EQ(form.splitter->bar()->cursor().shape(), Qt::SizeHorCursor);
}

TEST(Splitter, LaysOutWhicheverObjectIsSet) {
    Form onlySecond({400, 300}, false, true);
    // Each object is laid out even when the other slot is empty, in either orientation.
    EXPECT_EQ(onlySecond.second->geometry(), QRect(65, 0, 335, 300));
    onlySecond.splitter->setOriented(Splitter::Vertical);
    EXPECT_EQ(onlySecond.second->geometry(), QRect(0, 65, 400, 235));
    Form onlyFirst({400, 300}, true, false);
    EXPECT_EQ(onlyFirst.first->geometry(), QRect(0, 0, 60, 300));
}

TEST(Splitter, KeepsItsPropertiesWithinTheirLimits) {
    const struct {
        const char* property;
        int written;
        int stored;
    } cases[] = {
        {"SplitSize", 0, 1},           {"SplitSize", 25, 20},
        {"MinimunFirstPanel", 3, 5},   {"LockSizeFirstPanel", 5, 5},
        {"MinimunSecondPanel", -8, 5}, {"LockSizeSecondPanel", 90, 90},
    };
    for (const auto& c : cases) {
        Splitter splitter;
        splitter.setProperty(c.property, c.written);
        EXPECT_EQ(splitter.property(c.property).toInt(), c.stored)
            << c.property << " " << c.written;
    }
    Form small({30, 40});
    // The splitter grows to 67 × 67 even though it was asked for 30 × 40.
    EXPECT_EQ(small.splitter->size(), QSize(67, 67)) << "1000 twips at the least";
}

TEST(Splitter, PropertyBagKeepsObjectsByNameAndValuesAsStored) {
    Form form;
    form.first->setObjectName(QStringLiteral("gridLeft"));
    QVariantMap bag;
    // The first object is written by its name, gridLeft. The second widget's key does not appear
    // in the bag.
    form.splitter->WriteProperties(bag);
    // A new splitter's colours are not the bag's defaults, so both are written.
    EXPECT_EQ(bag.keys(), (QStringList{"BackColor", "FirstObject", "SplitColor"}));
    // SplitSize 25 lies outside the 1 to 20 range of the setter; reading from the bag keeps it as
    // is.
    bag.insert("SplitSize", 25);
    // The loaded splitter is on the same window, where the name in the bag leads back to
    // form.first.
    auto* loaded = new Splitter(&form.window);
    loaded->ReadProperties(bag);
    EXPECT_EQ(loaded->SplitSize(), 25);
    EXPECT_EQ(loaded->FirstObject(), form.first);
    EXPECT_EQ(loaded->SecondObject(), nullptr);
    EXPECT_EQ(loaded->BackColor(), Gleamforms::kSystemAppWorkspace);
}
