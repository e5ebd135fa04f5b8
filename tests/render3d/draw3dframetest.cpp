// What a frame of the 3D view draws: the items under the step view, only-last
// and highlight rules, the bound DrawFinoA sets, missing items, the metre
// scale, the open side and the pallet base, the pivot of the rotations.
#include "recordingsink.h"

#include "render3d/draw3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Metres and open side are switched off, so a frame holds only the items followed by the
// load-space outline, and the recording sink keeps every primitive for inspection.
class FrameTest : public testing::Test {
protected:
    FrameTest() {
        view.ReadProperties({});
        view.setShowMeters(false);
        view.setShowOpenSide(false);
        view.setDrawSink(&sink);
    }

    // Four boxes; StepX 1, 2, 2, 3 and StepY 5, 5, 6, 6.
    void fillFour() {
        // Items() creates the scene list when it is first asked for; the empty-list test relies on
        // this.
        cItems* items = view.Items();
        const int stepX[] = {1, 2, 2, 3};
        const int stepY[] = {5, 5, 6, 6};
        // Keys 1K to 4K get Index 1 to 4, and the boxes lie 500 mm apart along X. Steps are chosen
        // so that StepX 2 selects items 2 and 3, and StepY 6 selects items 3 and 4.
        for (int i = 0; i < 4; ++i)
            items->Add(QString::number(i + 1) + QStringLiteral("K"), i + 1, i + 1, i * 500.0, 0, 0,
                       400, 600, 500, 200, 100, 50, 2, QStringLiteral("C"), QStringLiteral("9"),
                       stepX[i], stepY[i]);
    }

    // The items of the frame, one word each: "L" a labelled box, "G100" or
    // "G180" a ghost with that outline grey, "W" a white highlight outline.
    // The frame's last primitive (the load-space outline) is left out.
    QStringList items() const {
        QStringList words;
        const auto& p = sink.primitives;
        // Stopping at i + 1 leaves out the last primitive, the load-space outline.
        for (std::size_t i = 0; i + 1 < p.size();) {
            // A labelled box is six face primitives plus its outline, seven in all, and it opens
            // with Triangles (see LabelledBoxFaces).
            if (p[i].mode == Primitive::Triangles) {
                words << QStringLiteral("L");
                i += 7;
            } else if (p[i].mode == Primitive::Quads) {
                const float grey = p[i + 1].colours[3][0];
                words << QStringLiteral("G%1").arg(std::lround(grey * 255));
                i += 2;
            } else if (p[i].colours.size() == 6 && p[i].colours[3][0] == 1.0f) {
                words << QStringLiteral("W");
                i += 1;
            } else {
                // Anything else becomes "?" so that an unexpected primitive shows up in the joined
                // string instead of being skipped.
                words << QStringLiteral("?");
                i += 1;
            }
        }
        return words;
    }

    RecordingSink sink;
    Draw3D view;
};

// From the cases: DrawFinoA 0 draws all four with none current, and 4 highlights item 4. Values of
// 2.5 and 3.5 draw two and four with no highlight. Only-last turns earlier items into G180 ghosts
// and leaves later ones out. The step view ghosts items outside the chosen step in G100. A current
// item past the list draws normally, except in the two last cases, which are refused.
TEST_F(FrameTest, ItemRules) {
    struct Case {
        const char* name;
        float drawFinoA;
        bool onlyLast, stepView, fromWidth;
        qint32 step;
        const char* expected;
        bool shown;
    };
    const Case cases[] = {
        {"every item, none current", 0, false, false, false, 0, "L L L L", true},
        {"the current item highlighted", 4, false, false, false, 0, "L L L L W", true},
        {"2.5 draws two, none current", 2.5f, false, false, false, 0, "L L", true},
        {"3.5 draws four, none current", 3.5f, false, false, false, 0, "L L L L", true},
        {"negative draws none", -1, false, false, false, 0, "", true},
        {"0.5 draws none", 0.5f, false, false, false, 0, "", true},
        {"only last", 3, true, false, false, 0, "G180 G180 L W", true},
        {"only last without a current item", 0, true, false, false, 0, "G180 G180 G180 G180", true},
        {"step view along the length", 0, false, true, false, 2, "G100 L L G100", true},
        {"step view across the width", 0, false, true, true, 6, "G100 G100 L L", true},
        {"step view up to DrawFinoA, no highlight", 3, true, true, false, 2, "G100 L L", true},
        {"step view with an empty step", 0, false, true, false, 9, "G100 G100 G100 G100", true},
        {"beyond the list, normal items", 6, false, false, false, 0, "L L L L", true},
        {"far beyond the list", 2e9f, false, false, false, 0, "L L L L", true},
        {"only last, current just beyond the list", 5, true, false, false, 0, "G180 G180 G180 G180",
         true},
        {"only last, ghost missing beyond the list", 6, true, false, false, 0, "", false},
        {"step view beyond the list", 5, false, true, false, 2, "", false},
    };
    fillFour();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder reports;
        sink.reset();
        view.setDrawFinoA(c.drawFinoA);
        view.setShowOnlyLast(c.onlyLast);
        view.setActiveStopView(c.stepView);
        view.setLoadFromWidth(c.fromWidth);
        view.setCurrentStopView(c.step);
        const CameraMath::Vec3 centre = view.SceneCenter();
        // Widening the space on each case means a drawn frame must move the pivot. So a changed
        // SceneCenter proves a frame was drawn, and an unchanged one proves the refused scene left
        // the camera alone.
        view.setContainerW(float(view.ContainerW() + 10)); // a shown frame moves the pivot
        view.DrawAll();
        // A refused scene draws no frame at all, and reports one error instead.
        EXPECT_EQ(sink.frames, c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(items().join(QLatin1Char(' ')), QLatin1String(c.expected));
            EXPECT_TRUE(reports.errors.isEmpty());
            EXPECT_NE(view.SceneCenter(), centre);
        } else {
            ASSERT_EQ(reports.errors.size(), 1);
            EXPECT_TRUE(reports.errors[0].startsWith(QStringLiteral("Draw3D.DrawAll")));
            EXPECT_EQ(view.SceneCenter(), centre);
        }
    }
}

// Without a list, and again with an empty one, the frame is only the load-space outline: 12 edges
// times 2 = 24 vertices.
TEST_F(FrameTest, NoSceneListOrEmptyListDrawsOutlineOnly) {
    view.DrawAll();
    ASSERT_EQ(sink.primitives.size(), 1u);
    EXPECT_EQ(sink.primitives[0].vertices.size(), 24u);
    EXPECT_EQ(sink.frames, 1);
    view.Items();
    sink.reset();
    view.DrawAll();
    EXPECT_EQ(sink.primitives.size(), 1u);
}

TEST_F(FrameTest, LabelledBoxFaces) {
    view.Items()->Add(QStringLiteral("1K"), 1, 1, 0, 0, 0, 1000, 2000, 500, 255, 255, 255, 2,
                      QStringLiteral("X"), QStringLiteral("4"));
    // Textures are loaded so that box id 4 has a texture name to bind.
    view.LoadAllTextures();
    struct Case {
        bool text, fromTop;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "text " << c.text << " top " << c.fromTop);
        sink.reset();
        view.setShowTextOnBox(c.text);
        view.setLoadFromTop(c.fromTop);
        view.DrawAll();
        const auto& p = sink.primitives;
        ASSERT_GE(p.size(), 7u);
        EXPECT_EQ(p[0].mode, Primitive::Triangles);
        // One shade per face, in drawing order. The last face is the one that never carries a
        // label.
        const float shades[] = {0.95f, 0.9f, 1, 0.9f, 0.95f, 1};
        for (int face = 0; face < 6; ++face) {
            if (face > 0) {
                EXPECT_EQ(p[std::size_t(face)].mode, Primitive::TriangleStrip);
            }
            EXPECT_EQ(p[std::size_t(face)].vertices.size(), 6u);
            EXPECT_NEAR(p[std::size_t(face)].colours[0][0], shades[face], 1e-6);
            // With ShowTextOnBox, the first five faces get six texture coordinates each; without
            // it, none do.
            EXPECT_EQ(p[std::size_t(face)].texCoords.size(), c.text && face < 5 ? 6u : 0u);
        }
        EXPECT_EQ(p[6].vertices.size(), 24u);
        EXPECT_NEAR(p[6].colours[0][0], 0.9f, 1e-6);
        // Loaded from the top, the box draws without binding a texture, even though text is on.
        if (c.fromTop) {
            EXPECT_TRUE(sink.binds.empty());
        } else {
            ASSERT_EQ(sink.binds.size(), 1u);
            EXPECT_EQ(sink.binds[0], view.TextureNames()[1]);
        }
    }
}

// The single drawing calls write straight to the sink only once a DrawAll has chosen it.
TEST_F(FrameTest, BoxesIn) {
    // Drawn to the sink directly once a frame has chosen it.
    view.DrawAll();
    sink.reset();
    // Millimetres become metres and z is negated. The origin 1000, 2000, 500 gives (1, 2, -0.5),
    // and adding the 300 height gives -0.8.
    view.DrawBox(1000, 2000, 500, 100, 200, 300, 0, 0, 0);
    view.DrawBoxBorderOnly(0, 0, 0, 1000, 1000, 0, 255, 255, 255);
    view.DrawLine(0, 0, -1000, 500, 0, -1000, 10, 20, 30);
    ASSERT_EQ(sink.primitives.size(), 3u);
    const auto& box = sink.primitives[0];
    EXPECT_EQ(box.mode, Primitive::Quads);
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_FLOAT_EQ(box.vertices[0][0], 1.0f);
    EXPECT_FLOAT_EQ(box.vertices[0][1], 2.0f);
    EXPECT_FLOAT_EQ(box.vertices[0][2], -0.5f);   // bottom: height negated
    EXPECT_FLOAT_EQ(box.vertices[1][2], -0.8f);   // top
    EXPECT_NEAR(box.colours[0][0], -0.05f, 1e-6); // not clamped here
    // A flat box: every corner of its outline lies on the floor.
    for (const auto& v : sink.primitives[1].vertices)
        EXPECT_FLOAT_EQ(v[2], 0);
    // The outline of a 255 white box is brightened to 1.02 and not clamped.
    EXPECT_NEAR(sink.primitives[1].colours[1][0], 1.02f, 1e-6);
    const auto& line = sink.primitives[2];
    EXPECT_EQ(line.vertices.size(), 2u);
    // Lines keep the sign of z: -1000 mm becomes -1.0.
    EXPECT_FLOAT_EQ(line.vertices[0][2], -1.0f); // no sign change for lines
    // Colours are bytes divided by 255.
    EXPECT_NEAR(line.colours[0][1], 20 / 255.0, 1e-6);
}

TEST_F(FrameTest, PalletVariantBlendsWithDarkerEdges) {
    view.DrawAll();
    sink.reset();
    view.DrawBoxWithBorder(0, 0, 0, 100, 100, 100, 255, 255, 255, 0);
    EXPECT_FALSE(sink.blend);
    view.DrawBoxForPallet(0, 0, 0, 100, 100, 100, 255, 255, 255, 0);
    EXPECT_TRUE(sink.blend);
    // Two boxes of six faces plus one outline each make 14 primitives. The pallet outline is the
    // darker 0.2 against 0.9.
    ASSERT_EQ(sink.primitives.size(), 14u);
    EXPECT_NEAR(sink.primitives[6].colours[0][0], 0.9f, 1e-6);
    EXPECT_NEAR(sink.primitives[13].colours[0][0], 0.2f, 1e-6);
    // Faces are the same for both.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(sink.primitives[i].vertices, sink.primitives[7 + i].vertices);
}

TEST_F(FrameTest, MetreScaleOfTheDefaultSpace) {
    view.setShowMeters(true);
    view.DrawAll();
    struct Line {
        int shade;
        float x1, y1, z1, x2, y2, z2;
    };
    // 4500 x 2200 x 1800 loaded through the long side from the left: the
    // length is counted down from 4500, its half-metre marks fall on whole
    // metres and are left out.
    const Line expected[] = {
        {75, 500, 0, 10, 500, 4500, 10},          {75, 500, 4510, 0, 500, 4510, -1800},
        {75, 1500, 0, 10, 1500, 4500, 10},        {75, 1500, 4510, 0, 1500, 4510, -1800},
        {75, 0, 4510, -500, 2200, 4510, -500},    {75, -10, 0, -500, -10, 4500, -500},
        {75, 0, 4510, -1500, 2200, 4510, -1500},  {75, -10, 0, -1500, -10, 4500, -1500},
        {100, 0, 3500, 10, 2200, 3500, 10},       {100, -10, 3500, 0, -10, 3500, -1800},
        {100, 0, 2500, 10, 2200, 2500, 10},       {100, -10, 2500, 0, -10, 2500, -1800},
        {100, 0, 1500, 10, 2200, 1500, 10},       {100, -10, 1500, 0, -10, 1500, -1800},
        {100, 0, 500, 10, 2200, 500, 10},         {100, -10, 500, 0, -10, 500, -1800},
        {100, 1000, 0, 10, 1000, 4500, 10},       {100, 1000, 4510, 0, 1000, 4510, -1800},
        {100, 2000, 0, 10, 2000, 4500, 10},       {100, 2000, 4510, 0, 2000, 4510, -1800},
        {100, 0, 4510, -1000, 2200, 4510, -1000}, {100, -10, 0, -1000, -10, 4500, -1000},
    };
    // The 22 marks are followed by the load-space outline.
    ASSERT_EQ(sink.primitives.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Line& e = expected[i];
        const auto& p = sink.primitives[i];
        ASSERT_EQ(p.vertices.size(), 2u);
        // Half-metre marks are drawn in shade 75 and whole metres in shade 100.
        EXPECT_NEAR(p.colours[0][0] * 255, e.shade, 1e-3);
        const float want[6] = {e.x1, e.y1, e.z1, e.x2, e.y2, e.z2};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(p.vertices[std::size_t(k / 3)][std::size_t(k % 3)], want[k] / 1000, 1e-6);
    }
}

// A 1200 x 800 x 1000 space with 144 mm runners.
TEST_F(FrameTest, OpenSideAndPalletBase) {
    view.setContainerL(1200);
    view.setContainerW(800);
    view.setContainerH(1000);
    view.setContainerSpess(144);
    view.setShowOpenSide(true);
    struct Case {
        bool top, fromWidth, rightToLeft;
        int axis; // the coordinate the frames are fixed in
        float positions[3];
    };
    const Case cases[] = {
        {false, true, false, 1, {1.2f, 1.22f, 1.24f}},
        {false, false, false, 0, {0.8f, 0.82f, 0.84f}},
        {false, false, true, 0, {0.8f, 0.82f, 0.84f}},
        {true, false, false, 2, {-1.0f, -1.01f, -1.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << c.fromWidth << c.rightToLeft);
        sink.reset();
        view.setLoadFromTop(c.top);
        view.setLoadFromWidth(c.fromWidth);
        view.setLoadRightToLeft(c.rightToLeft);
        view.DrawAll();
        const auto& p = sink.primitives;
        // Without the top case, the frame is one other primitive plus the three frames. Loading
        // from the top adds four pallet slabs of seven primitives each.
        ASSERT_EQ(p.size(), c.top ? 1u + 3u + 4u * 7u : 4u);
        const float reds[] = {1, 1, 1};
        // The three frames are white, then red with green 150, then red with green 100.
        const float greens[] = {1, 150 / 255.0f, 100 / 255.0f};
        for (int f = 0; f < 3; ++f) {
            const auto& frame = p[std::size_t(1 + f)];
            // Each frame lies in one plane at the loading end: 20 mm apart at the length or width
            // end, or 10 mm apart going up past the height.
            ASSERT_EQ(frame.vertices.size(), 4u);
            for (const auto& v : frame.vertices)
                EXPECT_NEAR(v[std::size_t(c.axis)], c.positions[f], 1e-6);
            // The loop walks round the rectangle: each side moves along one axis.
            for (std::size_t v = 0; v < 4; ++v) {
                const auto& from = frame.vertices[v];
                const auto& to = frame.vertices[(v + 1) % 4];
                int moved = 0;
                for (std::size_t k = 0; k < 3; ++k)
                    moved += from[k] != to[k];
                EXPECT_EQ(moved, 1) << "side " << v;
            }
            EXPECT_NEAR(frame.colours[0][0], reds[f], 1e-6);
            EXPECT_NEAR(frame.colours[0][1], greens[f], 1e-6);
        }
        if (!c.top)
            continue;
        EXPECT_TRUE(sink.binds.empty());
        // Deck 40 mm, runners ContainerSpess, all hanging from 12 mm below the floor.
        const float bottoms[] = {0.052f, 0.156f, 0.156f, 0.156f};
        const float xs[] = {0, 0, 0.66f, 0.33f};
        for (int slab = 0; slab < 4; ++slab) {
            // The slabs start after the first primitive and the three frames, seven primitives
            // each, and face 5 of a slab is its bottom.
            const auto& face = p[std::size_t(4 + slab * 7 + 5)]; // the bottom face
            float low = 1e9f, high = -1e9f, minX = 1e9f;
            for (int f = 0; f < 6; ++f)
                for (const auto& v : p[std::size_t(4 + slab * 7 + f)].vertices) {
                    low = std::min(low, v[2]);
                    high = std::max(high, v[2]);
                    minX = std::min(minX, v[0]);
                }
            EXPECT_NEAR(low, 0.012f, 1e-6) << slab;
            EXPECT_NEAR(high, bottoms[slab], 1e-6) << slab;
            EXPECT_NEAR(minX, xs[slab], 1e-6) << slab;
            EXPECT_NEAR(face.colours[0][0], 220 / 255.0f, 1e-6);
        }
    }
    sink.reset();
    view.setShowOpenSide(false);
    view.DrawAll();
    // With open side off, neither the frames nor the pallet base are drawn, leaving only the
    // outline.
    EXPECT_EQ(sink.primitives.size(), 1u); // neither frames nor pallet base
}

// Boxes outside the space, flat or negative do not move the pivot. It stays at the centre of the
// 2200 x 4500 x 1800 space, (1.1, 2.25, -0.9), and the fitted box stays 2.2 wide.
TEST_F(FrameTest, OddBoxesDoNotMoveThePivotOrTheFit) {
    ReportRecorder reports;
    cItems* items = view.Items();
    items->Add(QStringLiteral("out"), 1, 1, 9000, -3000, 5000, 800, 600, 400, 10, 20, 30);
    items->Add(QStringLiteral("flat"), 2, 2, 0, 0, 0, 0, 0, 0, 10, 20, 30);
    items->Add(QStringLiteral("negative"), 3, 3, 100, 100, 100, -50, -50, -50, 10, 20, 30);
    view.DrawAll();
    view.DrawAll();
    EXPECT_EQ(sink.frames, 2);
    EXPECT_NEAR(view.SceneCenter()[0], 1.1f, 1e-6);
    EXPECT_NEAR(view.SceneCenter()[1], 2.25f, 1e-6);
    EXPECT_NEAR(view.SceneCenter()[2], -0.9f, 1e-6);
    EXPECT_NEAR(view.BoxMax()[0] - view.BoxMin()[0], 2.2f, 1e-6);
    EXPECT_TRUE(reports.errors.isEmpty());
}

// Each frame turns about the pivot found by the frame before. The first frame, therefore, turns
// about the origin.
TEST_F(FrameTest, RotationsTurnAboutTheCentreOfTheFrameBefore) {
    view.setContainerL(4500);
    view.setContainerW(2200);
    view.setContainerH(1800);
    view.xRotation = 90;
    view.yRotation = 90;
    view.xZoom = 3;
    view.yZoom = -2;
    view.zZoom = -7;
    view.DrawAll();
    // The first frame turned about the old pivot (the origin): off-centre eye box.
    EXPECT_NE(view.BoxEyeMin()[0], -view.BoxEyeMax()[0]);
    const CameraMath::Vec3 centre{1.1f, 2.25f, -0.9f};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(view.SceneCenter()[std::size_t(k)], centre[std::size_t(k)], 1e-6);
    view.DrawAll();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(view.BoxEyeMin()[std::size_t(k)], -view.BoxEyeMax()[std::size_t(k)], 1e-5);
    // The rotation matrix carries no camera translation; the frame's matrix does.
    const CameraMath::Matrix4 pure = CameraMath::rotationMatrix(90, 90, 0, centre);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.RotationMatrix()[std::size_t(i)], pure[std::size_t(i)], 1e-5) << i;
    // The frame's model-view adds xZoom 3 and zZoom -7 to the translation of the pure rotation.
    EXPECT_NEAR(sink.modelView[12], pure[12] + 3, 1e-5);
    EXPECT_NEAR(sink.modelView[14], pure[14] - 7, 1e-5);
    // With a resting camera the eye box is the world box.
    view.xRotation = view.yRotation = 0;
    view.DrawAll();
    view.DrawAll();
    // With no rotation, the eye box is the world box shifted by the scene centre.
    EXPECT_EQ(view.BoxEyeMin()[1], view.BoxMin()[1] - view.SceneCenter()[1]);
}

} // namespace
