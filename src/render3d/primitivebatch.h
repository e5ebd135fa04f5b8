// The frame's primitives collected as independent triangles and lines, for
// drawing in a few large vertex-array calls instead of one draw per begin/end
// pair. Keeps the meaning of immediate mode: a colour or texture coordinate
// holds until the next one and goes with every vertex given after it.
// Strips, quads and loops are unfolded; triangles without area and lines
// without length are dropped, and an edge that a loop walks twice is kept
// once, in the place and colour of its later pass (the one that shows).
#pragma once

#include "render3d/drawsink.h"

#include <vector>

class PrimitiveBatch {
public:
    // Laid out as OpenGL's interleaved format GL_T2F_C3F_V3F.
    struct Vertex {
        float s, t;
        float r, g, b;
        float x, y, z;
    };

    void begin(Primitive mode);
    void color(float r, float g, float b);
    void texCoord(float s, float t);
    void vertex(float x, float y, float z);
    void end();

    const std::vector<Vertex>& triangles() const { return m_triangles; }
    const std::vector<Vertex>& lines() const { return m_lines; }
    bool empty() const { return m_triangles.empty() && m_lines.empty(); }
    // Drops the collected triangles and lines; the current colour and texture
    // coordinate stay.
    void clear();

private:
    void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void addLoopSegment(const Vertex& a, const Vertex& b);

    Vertex m_current{0, 0, 1, 1, 1, 0, 0, 0};
    Primitive m_mode = Primitive::LineLoop;
    std::vector<Vertex> m_primitive;
    std::vector<Vertex> m_loop;
    std::vector<Vertex> m_triangles;
    std::vector<Vertex> m_lines;
};
