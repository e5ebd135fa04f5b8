// Status-bar panes: index and id, texts, tips, pictures, progress and the
// double-click.
#include "platform/commandbars/statusbar.h"
#include "support/paintcount.h"
#include "support/patience.h"

#include <QIcon>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(StatusBar, PanesAreAddressedByIndexAndById) {
    StatusBar bar;
    // Pane 3 holds the progress pane with id 103. pane() addresses panes by position and
    // findPane() by id, so findPane(3) finds nothing.
    const int ids[] = {0, 1, 2, 103, 4, 5};
    for (int id : ids) {
        if (id == 103)
            bar.addProgressPane(id);
        else
            bar.addPane(id);
    }
    // The indicator pane is appended seventh, at index 6.
    bar.addIndicatorPane(StatusBar::CapsLockPane);
    ASSERT_EQ(bar.paneCount(), 7);
    EXPECT_EQ(bar.pane(3)->id(), 103);
    EXPECT_EQ(bar.pane(3)->kind(), StatusBarPane::ProgressPane);
    EXPECT_EQ(bar.pane(5)->id(), 5);
    EXPECT_EQ(bar.findPane(103), bar.pane(3));
    EXPECT_EQ(bar.findPane(3), nullptr);
    // An index past the last pane or below 0 gives null.
    EXPECT_EQ(bar.pane(7), nullptr);
    EXPECT_EQ(bar.pane(-1), nullptr);
    EXPECT_EQ(bar.pane(6)->text(), QStringLiteral("MAIUSC"));
}

TEST(StatusBar, PaneCarriesTextTipIconAndProgress) {
    StatusBar bar;
    StatusBarPane* db = bar.addPane(1);
    db->setText(QStringLiteral("Database Locale"));
    db->setTipText(QStringLiteral("/dati/BrimloData.mdb"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    db->setIcon(1074, QIcon(pixmap));
    // A fixed width sets both the minimum and the maximum. Stretching then raises the maximum.
    db->setPaneWidth(130);
    EXPECT_EQ(db->text(), QStringLiteral("Database Locale"));
    EXPECT_EQ(db->tipText(), QStringLiteral("/dati/BrimloData.mdb"));
    EXPECT_EQ(db->iconId(), 1074);
    EXPECT_EQ(db->minimumWidth(), 130);
    EXPECT_EQ(db->maximumWidth(), 130);
    db->setStretching(true);
    EXPECT_GT(db->maximumWidth(), 130);

    StatusBarPane* progress = bar.addProgressPane(103);
    struct Case {
        int maximum;
        int value;
        int shown;
    };
    // The value is kept within 0 to maximum: 140 with a maximum of 100 shows 100, and -3 shows 0.
    const Case cases[] = {{100, 40, 40}, {100, 140, 100}, {10, 7, 7}, {10, -3, 0}};
    for (const Case& c : cases) {
        progress->setMaximum(c.maximum);
        progress->setValue(c.value);
        EXPECT_EQ(progress->value(), c.shown) << c.value;
    }
}

TEST(StatusBar, DoubleClickReportsThePane) {
    StatusBar bar;
    bar.addPane(0);
    StatusBarPane* db = bar.addPane(1);
    bar.resize(400, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, kPatienceMs));
    QSignalSpy spy(&bar, &StatusBar::paneDoubleClicked);
    // The pane is itself a widget, so the double-click goes to it directly.
    QTest::mouseDClick(db, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<StatusBarPane*>(), db);
}

// A run's progress on a pane 150 pixels wide: each step, a pixel or so, is
// painted, and work of unknown length shows a bar that keeps moving until
// the pane gets its range back.
TEST(StatusBar, ProgressIsPaintedAtEveryStepAndMovesWhileBusy) {
    StatusBar bar;
    StatusBarPane* progress = bar.addProgressPane(103);
    progress->setPaneWidth(150);
    bar.resize(400, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, kPatienceMs));
    // PaintCount counts the paints of the pane's first child widget, where the bar is drawn.
    auto* drawn = progress->findChild<QWidget*>();
    ASSERT_NE(drawn, nullptr);
    PaintCount paints(drawn);
    progress->setMaximum(150);
    progress->setValue(30);
    // Handles the events that setting 30 queued, so each step below is measured against a settled
    // count.
    QCoreApplication::processEvents();

    // A 150-pixel pane with a maximum of 150 makes each step one pixel, and even that must cause a
    // paint.
    for (int value = 31; value <= 34; ++value) {
        const int before = paints.count;
        progress->setValue(value);
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, kPatienceMs)) << value;
    }

    progress->setBusy(true);
    EXPECT_TRUE(progress->isBusy());
    // While busy, the maximum reads 0. Turning busy off restores 150.
    EXPECT_EQ(progress->maximum(), 0);
    const int busyFrom = paints.count;
    // Three more paints with no change of value show that the bar moves on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count >= busyFrom + 3; }, kPatienceMs))
        << "a busy bar moves on its own";
    progress->setBusy(false);
    EXPECT_FALSE(progress->isBusy());
    EXPECT_EQ(progress->maximum(), 150);
}
