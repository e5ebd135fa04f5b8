// The pointer events the painted controls pass on to the form, with the
// button and shift codes the form's handlers expect, and the order of
// the events of a double click.
#include "drawing/progresslucid.h"
#include "drawing/rectangle.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Gleamforms::MouseSurface;
using Gleamforms::ProgressLucid;
using Gleamforms::Rectangle;

namespace {

// The names of the events `surface` raises, in the order it raises them.
class EventLog {
public:
    explicit EventLog(MouseSurface& surface) {
        const auto log = [this](const char* name) {
            return [this, name] {
                names << QString::fromLatin1(name);
            };
        };
        QObject::connect(&surface, &MouseSurface::Click, log("Click"));
        QObject::connect(&surface, &MouseSurface::DblClick, log("DblClick"));
        QObject::connect(&surface, &MouseSurface::MouseDown, log("MouseDown"));
        QObject::connect(&surface, &MouseSurface::MouseUp, log("MouseUp"));
    }
    QStringList names;
};

} // namespace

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

TEST(MouseSurface, TheReleaseThatEndsADoubleClickIsNoClick) {
    const struct {
        const char* name;
        std::function<MouseSurface*()> make;
    } controls[] = {
        {"Rectangle",
         [] {
             return new Rectangle;
         }},
        {"ProgressLucid",
         [] {
             return new ProgressLucid;
         }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MouseSurface> surface(c.make());
        surface->resize(100, 30);
        EventLog log(*surface);
        // A double click as the window system delivers it: press, release,
        // double click (the second press), release.
        QTest::mouseClick(surface.get(), Qt::LeftButton);
        QTest::mouseDClick(surface.get(), Qt::LeftButton);
        QTest::mouseRelease(surface.get(), Qt::LeftButton);
        EXPECT_EQ(log.names, QStringList({"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"}));
        // The next click is a click again.
        log.names.clear();
        QTest::mouseClick(surface.get(), Qt::LeftButton);
        EXPECT_EQ(log.names, QStringList({"MouseDown", "MouseUp", "Click"}));
    }
}
