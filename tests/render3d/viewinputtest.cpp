// Mouse and key rules of the 3D view.
#include "render3d/viewinput.h"

#include <gtest/gtest.h>

namespace {
using ViewInput::Camera;

// Compares all six fields exactly, with no tolerance.
bool same(const Camera& a, const Camera& b) {
    return a.zZoom == b.zZoom && a.xZoom == b.xZoom && a.yZoom == b.yZoom &&
           a.zRotation == b.zRotation && a.xRotation == b.xRotation && a.yRotation == b.yRotation;
}

TEST(ViewInput, KeyTable) {
    struct Case {
        int key, shift;
        float Camera::*changed;
        float by;
    };
    // Without shift, the arrows (37 to 40) pan by 0.1 and 107/109 zoom by 0.1. Any nonzero shift
    // value (1, 2, 3, 4 or 7 here) turns by 1 instead. Left and right move xRotation by +1 and -1,
    // and up and down move yRotation by -1 and +1.
    const Case cases[] = {
        {37, 0, &Camera::xZoom, -0.1f},  {38, 0, &Camera::yZoom, 0.1f},
        {39, 0, &Camera::xZoom, 0.1f},   {40, 0, &Camera::yZoom, -0.1f},
        {107, 0, &Camera::zZoom, 0.1f},  {109, 0, &Camera::zZoom, -0.1f},
        {37, 1, &Camera::xRotation, 1},  {38, 2, &Camera::yRotation, -1},
        {39, 4, &Camera::xRotation, -1}, {40, 3, &Camera::yRotation, 1},
        {107, 1, &Camera::zRotation, 1}, {109, 7, &Camera::zRotation, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift);
        Camera camera{1, 2, 3, 4, 5, 6};
        Camera expected = camera;
        expected.*c.changed += c.by;
        ViewInput::applyKey(camera, c.key, c.shift);
        EXPECT_TRUE(same(camera, expected));
    }
    Camera camera{1, 2, 3, 4, 5, 6};
    // A key outside the table leaves every field unchanged.
    ViewInput::applyKey(camera, 65, 0); // a letter
    EXPECT_TRUE(same(camera, Camera{1, 2, 3, 4, 5, 6}));
}

TEST(ViewInput, RepeatedKeys) {
    // The expected totals assume a default Camera starts with these fields at zero.
    Camera pan, turn;
    for (int i = 0; i < 5; ++i) {
        ViewInput::applyKey(pan, 37, 0);
        ViewInput::applyKey(turn, 37, 1);
    }
    // Five float steps of 0.1 do not sum to exactly -0.5, hence the tolerance.
    EXPECT_NEAR(pan.xZoom, -0.5f, 1e-6);
    EXPECT_FLOAT_EQ(turn.xRotation, 5);
}

TEST(ViewInput, MouseDrags) {
    struct Case {
        const char* name;
        int buttons, shift;
        float dx, dy;
        bool raised;
        float Camera::*changed;
        float by;
    };
    // dx = last - new: positive when the pointer moved left.
    const Case cases[] = {
        {"left pans with the pointer", 1, 0, -50, 0, true, &Camera::xZoom, 0.5f},
        {"left pans up", 1, 0, 0, 30, true, &Camera::yZoom, 0.3f},
        {"right drag to the right turns", 2, 0, -50, 0, true, &Camera::xRotation, -5},
        {"right drag down tilts", 2, 0, 0, -20, true, &Camera::yRotation, 2},
        {"middle drag up comes closer", 4, 0, 0, 50, true, &Camera::zZoom, 0.5f},
        {"shift with right zooms", 2, 1, -40, 50, true, &Camera::zZoom, 0.5f},
        {"shift with ctrl and left pans", 1, 3, -50, 0, true, &Camera::xZoom, 0.5f},
        {"no button", 0, 0, 10, 10, false, nullptr, 0},
        {"shift without button", 0, 1, 10, 10, false, nullptr, 0},
        {"left and right together", 3, 0, 10, 10, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera{1, 2, 3, 4, 5, 6};
        Camera expected = camera;
        if (c.changed)
            expected.*c.changed += c.by;
        // The return value is true exactly when the case changes the camera.
        EXPECT_EQ(ViewInput::applyMouseMove(camera, c.buttons, c.shift, c.dx, c.dy), c.raised);
        EXPECT_NEAR(camera.xZoom, expected.xZoom, 1e-6);
        EXPECT_NEAR(camera.yZoom, expected.yZoom, 1e-6);
        EXPECT_NEAR(camera.zZoom, expected.zZoom, 1e-6);
        // Rotations scale by a factor ten larger, so their tolerance is looser.
        EXPECT_NEAR(camera.xRotation, expected.xRotation, 1e-5);
        EXPECT_NEAR(camera.yRotation, expected.yRotation, 1e-5);
        EXPECT_NEAR(camera.zRotation, expected.zRotation, 1e-5);
    }
}

TEST(ViewInput, QtCodes) {
    // Left counts 1, right 2 and middle 4, so left plus middle gives 5.
    EXPECT_EQ(ViewInput::buttonState(Qt::LeftButton | Qt::MiddleButton), 5);
    EXPECT_EQ(ViewInput::buttonState(Qt::RightButton), 2);
    // Shift counts 1, Ctrl 2 and Alt 4, and the keypad modifier adds nothing.
    EXPECT_EQ(ViewInput::shiftState(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier), 5);
    EXPECT_EQ(ViewInput::shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_Left, false), 37);
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_Down, true), 40);
    // Plus and minus count only when the second argument says the key came from the keypad.
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_Plus, true), 107);
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_Minus, true), 109);
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_Plus, false), 0); // main keyboard plus
    EXPECT_EQ(ViewInput::keyCode(Qt::Key_A, false), 0);
}

} // namespace
