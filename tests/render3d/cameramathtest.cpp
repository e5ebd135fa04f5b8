// Camera, fit and scale arithmetic of the 3D view, without OpenGL.
#include "render3d/cameramath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using namespace CameraMath;

TEST(CameraMath, RestingCameraIsIdentity) {
    const Matrix4 m = rotationMatrix(0, 0, 0, {0, 0, 0});
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[std::size_t(i)], identity()[std::size_t(i)]) << i;
}

TEST(CameraMath, RotationsTurnAboutThePivotAndTranslationsComeLast) {
    // Level view turned a quarter: the length axis (y) points to the screen's left.
    const Vec3 center{1.1f, 2.25f, -0.9f};
    const Matrix4 m = rotationMatrix(90, 90, 0, center);
    const Vec3 pivot = transformPoint(m, center[0], center[1], center[2]);
    const Vec3 along = transformPoint(m, center[0], center[1] + 1, center[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pivot[std::size_t(k)], 0, 1e-6);
    EXPECT_NEAR(along[0], -1, 1e-6);
    EXPECT_NEAR(along[1], 0, 1e-6);
    // The camera translation is applied on top, along the screen's axes.
    const Matrix4 full = modelView(m, 0.5f, -0.25f, -4);
    const Vec3 moved = transformPoint(full, center[0], center[1], center[2]);
    EXPECT_NEAR(moved[0], 0.5f, 1e-6);
    EXPECT_NEAR(moved[1], -0.25f, 1e-6);
    EXPECT_NEAR(moved[2], -4, 1e-6);
}

TEST(CameraMath, BoundsMoveOnlyOnStrictlyBeyondValues) {
    Vec3 low{1, 2, 3};
    Vec3 high{1, 2, 3};
    UpdateMin(1, 5, -1, low);
    UpdateMax(1, 5, -1, high);
    EXPECT_EQ(low, (Vec3{1, 2, -1}));
    EXPECT_EQ(high, (Vec3{1, 5, 3}));
}

TEST(CameraMath, FitDistance) {
    struct Case {
        const char* name;
        Vec3 low, high;
        float aspect;
        float expected;
    };
    const Case cases[] = {
        {"front view of 2200 x 4500 x 1800 on 1000 x 600",
         {-2.25f, -0.9f, -1.1f},
         {2.25f, 0.9f, 1.1f},
         1000.0f / 600.0f,
         -4.3592f},
        {"left view of the same",
         {-1.1f, -0.9f, -2.25f},
         {1.1f, 0.9f, 2.25f},
         1000.0f / 600.0f,
         -4.4228f},
        {"empty eye box keeps 1000", {0, 0, 0}, {0, 0, 0}, 1.5f, 1000},
        {"only vertical extent", {0, -1, 0}, {0, 1, 0.5f}, 0, -(1 / fitTangent() + 0.5f)},
        {"only horizontal extent, larger magnitude on the low side",
         {-3, 0, 0},
         {1, 0, 0},
         2,
         -(3 / (fitTangent() * 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = fitDistance(c.low, c.high, c.aspect);
        ASSERT_TRUE(result.has_value());
        EXPECT_NEAR(*result, c.expected, 1e-4);
    }
    EXPECT_NEAR(fitTangent(), 0.4142132f, 1e-7);
    EXPECT_FALSE(fitDistance({-1, -1, 0}, {1, 1, 0}, 0).has_value()); // division by zero
}

TEST(CameraMath, PerspectivePresetAngles) {
    struct Case {
        bool fromWidth, rightToLeft;
        float normal, inverse;
    };
    const Case cases[] = {
        {true, true, -60, -120},
        {true, false, 60, 120},
        {false, true, 60, 120},
        {false, false, 120, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromWidth << c.rightToLeft);
        EXPECT_EQ(automaticRotation(c.fromWidth, c.rightToLeft), c.normal);
        EXPECT_EQ(automaticRotationInverse(c.fromWidth, c.rightToLeft), c.inverse);
        const PresetView view = presetView(0, true, c.fromWidth, c.rightToLeft);
        EXPECT_EQ(view.xRotation, c.inverse);
        EXPECT_EQ(view.yRotation, 120);
        EXPECT_FALSE(view.keepsZRotation);
        EXPECT_FLOAT_EQ(view.yZoom, 0.3f);
        EXPECT_FLOAT_EQ(view.fitFactor, 0.9f);
    }
}

TEST(CameraMath, SidePresets) {
    struct Case {
        int side;
        float x, xBothFlags, y;
    };
    const Case cases[] = {{1, 90, -90, 90}, {2, 90, -90, 180}, {3, 0, -180, 90}, {4, 180, 0, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        for (const bool inverse : {false, true}) {
            EXPECT_EQ(presetView(c.side, inverse, false, false).xRotation, c.x);
            EXPECT_EQ(presetView(c.side, inverse, true, false).xRotation, c.x);
            EXPECT_EQ(presetView(c.side, inverse, false, true).xRotation, c.x);
            EXPECT_EQ(presetView(c.side, inverse, true, true).xRotation, c.xBothFlags);
        }
        const PresetView view = presetView(c.side, false, false, false);
        EXPECT_EQ(view.yRotation, c.y);
        EXPECT_TRUE(view.keepsZRotation);
        EXPECT_EQ(view.yZoom, 0);
        EXPECT_FLOAT_EQ(view.fitFactor, 1.05f);
    }
}

TEST(CameraMath, ColourSplit) {
    struct Case {
        qint32 colour;
        int r, g, b;
    };
    const Case cases[] = {{14737632, 224, 224, 224},
                          {0x808080, 128, 128, 128},
                          {255, 255, 0, 0},
                          {10526975, 255, 160, 160},
                          {qint32(0x8000000F), -241, -255, -255}};
    for (const Case& c : cases) {
        int r = 0, g = 0, b = 0;
        longToRGB(c.colour, r, g, b);
        EXPECT_EQ(r, c.r) << c.colour;
        EXPECT_EQ(g, c.g) << c.colour;
        EXPECT_EQ(b, c.b) << c.colour;
    }
}

TEST(CameraMath, NumberOfItemsDrawn) {
    struct Case {
        float drawFinoA;
        qint32 expected;
    };
    const Case cases[] = {{0, 9}, {2.5f, 2}, {3.5f, 4}, {0.4f, 0}, {0.5f, 0}, {-3, -3}, {12, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(drawBound(c.drawFinoA, 9), c.expected) << c.drawFinoA;
    EXPECT_FALSE(drawBound(3e9f, 9).has_value());
}

TEST(CameraMath, MarkPositions) {
    using V = std::vector<float>;
    struct Case {
        const char* name;
        float size, first;
        bool down, skip;
        V expected;
    };
    const Case cases[] = {
        {"full metres up include the bound",
         5000,
         1000,
         false,
         false,
         {1000, 2000, 3000, 4000, 5000}},
        {"full metres down include 0", 2000, 1000, true, false, {1000, 0}},
        {"half metres down on whole metres are skipped", 4500, 500, true, true, {}},
        {"half metres down off whole metres are kept",
         4000,
         500,
         true,
         true,
         {3500, 2500, 1500, 500}},
        {"half metres up", 2200, 500, false, false, {500, 1500}},
        {"axis shorter than 500", 450, 500, false, false, {}},
        {"axis shorter than 500 down", 450, 500, true, false, {}},
        {"axis of 700 down", 700, 500, true, false, {200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markPositions(c.size, c.first, c.down, c.skip), c.expected);
    }
    // Nonsense sizes end the count instead of hanging.
    EXPECT_EQ(markPositions(1e30f, 1000, false, false).size(), 10'000u);
    EXPECT_TRUE(markPositions(std::numeric_limits<float>::infinity(), 500, true, false).empty());
    EXPECT_TRUE(markPositions(std::numeric_limits<float>::quiet_NaN(), 500, false, false).empty());
}

} // namespace
