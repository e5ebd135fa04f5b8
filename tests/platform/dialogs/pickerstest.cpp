// The colour picker and the calendar pop-up driven as a user would.
#include "platform/dialogs/calendarpopup.h"
#include "platform/dialogs/colorpicker.h"
#include "support/patience.h"

#include <QAccessible>
#include <QDateTime>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Each value packs red in its lowest byte, then green, then blue: 16000000 is 244*65536 + 36*256 +
// 0, hence QColor(0, 36, 244), and 10526975 is 160*65536 + 160*256 + 255. Every case is checked in
// both directions.
TEST(ColorPicker, ColourValuesConvertBothWays) {
    struct Case {
        int value;
        QColor color;
    };
    const Case cases[] = {
        {255, QColor(255, 0, 0)},
        {10526975, QColor(255, 160, 160)},
        {16000000, QColor(0, 36, 244)},
        {0, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorPicker::toQColor(c.value), c.color) << c.value;
        EXPECT_EQ(ColorPicker::fromQColor(c.color), c.value) << c.value;
    }
}

TEST(ColorPicker, PickingASwatchSetsTheColourAndRaisesClick) {
    QWidget window;
    window.resize(400, 300);
    ColorPicker picker(&window);
    // The default and the current colour start equal, so the checks after the click show that
    // picking a swatch changes only the current one.
    picker.setDefaultColor(16000000);
    picker.setColor(16000000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    // showOver places the picker exactly on the given rectangle, in the parent's coordinates.
    picker.showOver(QRect(120, 60, 80, 20));
    EXPECT_EQ(picker.geometry(), QRect(120, 60, 80, 20));
    EXPECT_TRUE(picker.isVisible());

    QSignalSpy clicked(&picker, &ColorPicker::clicked);
    ASSERT_EQ(picker.swatches().size(), 40);
    // Of the 40 swatches, the one at index 16 carries colorValue 255, the pure red of the first
    // conversion case.
    QToolButton* red = picker.swatches().at(16);
    EXPECT_EQ(red->property("colorValue").toInt(), 255);
    // One click on a swatch must emit clicked exactly once and set color() to the swatch's value.
    red->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(picker.color(), 255);
    EXPECT_EQ(picker.defaultColor(), 16000000);
}

TEST(CalendarPopup, ClickingADateReportsItAndLeavingReportsLostFocus) {
    QWidget window;
    window.resize(500, 400);
    auto* other = new QLineEdit(&window);
    CalendarPopup calendar(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    // QApplication::focusWidget() reports the focus only within the active window, so the focus
    // checks below need the window active first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kPatienceMs));

    // A midnight date-time selects its date in the calendar.
    calendar.setValue(QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    EXPECT_EQ(calendar.selectedDate(), QDate(2024, 5, 10));
    calendar.showAt(QPoint(30, 40));
    EXPECT_EQ(calendar.pos(), QPoint(30, 40));
    ASSERT_TRUE(calendar.isVisible());

    QSignalSpy clicks(&calendar, &CalendarPopup::dateClick);
    QSignalSpy lost(&calendar, &CalendarPopup::lostFocus);
    // Emitting clicked directly drives the path a click on a day would take; dateClick must follow
    // once, with value() then holding the clicked date.
    emit calendar.clicked(QDate(2024, 5, 21)); // as the calendar reports a click
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(calendar.value().toDateTime().date(), QDate(2024, 5, 21));

    calendar.setFocus();
    // Focus may land on the popup itself or on one of its children, so either counts.
    QTRY_VERIFY(calendar.isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == &calendar);
    other->setFocus();
    // Moving the focus to a widget outside the popup must raise lostFocus once; QTRY_ polls
    // because the focus change is delivered through the event loop.
    QTRY_COMPARE(lost.count(), 1);

    CalendarPopup empty(&window);
    // An empty QVariant leaves the popup with no value, while the calendar still shows today's
    // date.
    empty.setValue(QVariant());
    EXPECT_FALSE(empty.value().isValid());
    EXPECT_EQ(empty.selectedDate(), QDate::currentDate());
}

// Every button of the calendar has a name for the desktop's accessibility
// layer; the month arrows, which show only a picture, are named by their tip.
TEST(CalendarPopup, EveryButtonIsNamedAndTheMonthArrowsByTheirTip) {
    // Built with no parent and never shown: the tips and names are read from the widget tree and
    // the accessibility interface alone.
    CalendarPopup calendar;
    const std::pair<const char*, const char*> arrows[] = {
        {"qt_calendar_prevmonth", "Mese precedente"}, {"qt_calendar_nextmonth", "Mese successivo"}};
    for (const auto& [name, tip] : arrows) {
        SCOPED_TRACE(name);
        auto* arrow = calendar.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->toolTip(), QString::fromUtf8(tip));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name),
                  QString::fromUtf8(tip));
    }
    const QList<QToolButton*> buttons = calendar.findChildren<QToolButton*>();
    // At least four buttons, each with a non-empty accessible name; a failure prints the button's
    // object name.
    EXPECT_GE(buttons.size(), 4);
    for (QToolButton* button : buttons)
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty())
            << button->objectName().toStdString();
}
