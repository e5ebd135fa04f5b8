// Unfolding of the frame's primitives into the triangle and line lists that
// OpenGL draws.
#include "render3d/primitivebatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {
using V = PrimitiveBatch::Vertex;

void give(PrimitiveBatch& batch, Primitive mode, const std::vector<std::array<float, 3>>& points) {
    batch.begin(mode);
    for (const auto& p : points)
        batch.vertex(p[0], p[1], p[2]);
    batch.end();
}

TEST(PrimitiveBatch, FacesBecomeTwoTriangles) {
    // A, B, C, C, D, A as the labelled faces give them, and one quad.
    const std::vector<std::array<float, 3>> face = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                                    {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    struct Case {
        Primitive mode;
        std::vector<std::array<float, 3>> points;
    };
    const Case cases[] = {{Primitive::Triangles, face},
                          {Primitive::TriangleStrip, face},
                          {Primitive::Quads, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        PrimitiveBatch batch;
        give(batch, c.mode, c.points);
        ASSERT_EQ(batch.triangles().size(), 6u);
        EXPECT_TRUE(batch.lines().empty());
        // Together the two triangles cover the unit square: areas add up to 1.
        float area = 0;
        for (std::size_t i = 0; i < 6; i += 3) {
            const V& a = batch.triangles()[i];
            const V& b = batch.triangles()[i + 1];
            const V& d = batch.triangles()[i + 2];
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        }
        EXPECT_FLOAT_EQ(area, 1);
    }
}

TEST(PrimitiveBatch, ColourAndTextureCoordinateCarryOver) {
    PrimitiveBatch batch;
    batch.color(0.5f, 0.25f, 1);
    batch.texCoord(1, 0);
    batch.begin(Primitive::Triangles);
    batch.vertex(0, 0, 0);
    batch.color(0, 1, 0);
    batch.vertex(1, 0, 0);
    batch.vertex(0, 1, 0);
    batch.end();
    batch.begin(Primitive::LineLoop); // a later primitive keeps the current values
    batch.vertex(0, 0, 0);
    batch.vertex(2, 0, 0);
    batch.end();
    const auto& t = batch.triangles();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].r, 0.5f);
    EXPECT_EQ(t[1].g, 1);
    EXPECT_EQ(t[2].s, 1);
    ASSERT_EQ(batch.lines().size(), 2u);
    EXPECT_EQ(batch.lines()[0].g, 1);
    EXPECT_EQ(batch.lines()[1].t, 0);
}

TEST(PrimitiveBatch, BoxOutlineBecomesTwelveEdges) {
    // The 24-corner walk of a box (six faces of four corners), with a
    // different grey before every face.
    const int walk[6][4] = {{0, 4, 5, 1}, {5, 1, 3, 7}, {7, 3, 2, 6},
                            {4, 5, 7, 6}, {6, 2, 0, 4}, {0, 1, 3, 2}};
    PrimitiveBatch batch;
    batch.begin(Primitive::LineLoop);
    for (int face = 0; face < 6; ++face) {
        batch.color(float(face), 0, 0);
        for (const int k : walk[face])
            batch.vertex(float(k & 1), float((k >> 1) & 1), float((k >> 2) & 1));
    }
    batch.end();
    const auto& lines = batch.lines();
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const V& a = lines[i];
        const V& b = lines[i + 1];
        const int differing = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
        EXPECT_EQ(differing, 1) << "a diagonal or a point at " << i;
        for (std::size_t j = i + 2; j < lines.size(); j += 2) {
            const bool same =
                (a.x == lines[j].x && a.y == lines[j].y && a.z == lines[j].z &&
                 b.x == lines[j + 1].x && b.y == lines[j + 1].y && b.z == lines[j + 1].z) ||
                (a.x == lines[j + 1].x && a.y == lines[j + 1].y && a.z == lines[j + 1].z &&
                 b.x == lines[j].x && b.y == lines[j].y && b.z == lines[j].z);
            EXPECT_FALSE(same) << "edge twice at " << i << " and " << j;
        }
    }
    // The bottom face walks its edges last: their later grey is the one kept.
    int lastFaceEdges = 0;
    for (std::size_t i = 0; i < lines.size(); i += 2)
        lastFaceEdges += lines[i].z == 0 && lines[i + 1].z == 0 && lines[i + 1].r == 5;
    EXPECT_EQ(lastFaceEdges, 3); // the fourth bottom edge closes the loop with group 1's grey
}

TEST(PrimitiveBatch, NothingWithoutAreaOrLength) {
    PrimitiveBatch batch;
    give(batch, Primitive::Quads, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}); // H = 0 face
    give(batch, Primitive::LineLoop, {{1, 1, 1}, {1, 1, 1}});
    EXPECT_TRUE(batch.empty());
    give(batch, Primitive::LineLoop, {{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(batch.lines().size(), 2u); // a two-point loop is one line
    batch.clear();
    EXPECT_TRUE(batch.empty());
}

} // namespace
