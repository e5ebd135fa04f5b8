// The pointer events the painted controls pass on to the form, with the
// button and shift codes the form's handlers expect.
#include "drawing/rectangle.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using Gleamforms::Rectangle;

TEST(MouseSurface, PassesPointerEventsWithTheirCodes) {
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int buttonCode;
        int shiftCode;
    } cases[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, 1, 0},
        {"right with Shift", Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {"middle with Ctrl and Alt", Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rectangle panel;
        QSignalSpy down(&panel, &Rectangle::MouseDown);
        QSignalSpy up(&panel, &Rectangle::MouseUp);
        QSignalSpy click(&panel, &Rectangle::Click);
        QTest::mouseClick(&panel, c.button, c.modifiers, QPoint(12, 34));
        ASSERT_EQ(down.size(), 1);
        EXPECT_EQ(down.first().at(0).toInt(), c.buttonCode);
        EXPECT_EQ(down.first().at(1).toInt(), c.shiftCode);
        EXPECT_FLOAT_EQ(down.first().at(2).toFloat(), 12);
        EXPECT_FLOAT_EQ(down.first().at(3).toFloat(), 34);
        ASSERT_EQ(up.size(), 1);
        EXPECT_EQ(up.first().at(0).toInt(), c.buttonCode);
        EXPECT_EQ(click.size(), 1);
    }
    Rectangle panel;
    QSignalSpy twice(&panel, &Rectangle::DblClick);
    QTest::mouseDClick(&panel, Qt::LeftButton);
    EXPECT_EQ(twice.size(), 1);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}
