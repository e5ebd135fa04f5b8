// The frame calls issued to OpenGL (legacy fixed-function pipeline of a
// compatibility-profile context, which must be current).
//
// The calls keep the meaning of immediate mode: a colour or texture
// coordinate holds until the next one, each begin/end pair is one primitive.
// They are not passed on one by one, though: Mesa processes every begin/end
// pair as a draw of its own, and a frame of 2,000 labelled boxes has 14,000
// of them. Instead each primitive is unfolded into independent triangles or
// lines (strips, quads and loops; triangles without area and lines without
// length dropped; an edge that a loop walks twice kept once) and stored in
// vertex arrays with its current colour and texture coordinate. The arrays
// are drawn when the bound texture changes, before any other state change and
// at the end of the frame; within one run of a texture the triangles go
// before the lines, so an edge lying exactly on a face stays visible. On
// llvmpipe this takes about a fifth off the drawing thread's time per frame.
#pragma once

#include "render3d/drawsink.h"

#include <vector>

class GlDrawSink final : public DrawSink {
public:
    void clear(float r, float g, float b, float a) override;
    void shadeSmooth() override;
    void loadModelView(const float* matrix) override;
    void enableTexture2D() override;
    void enableBlend() override;
    void bindTexture(unsigned name) override;
    void begin(Primitive mode) override;
    void end() override;
    void color(float r, float g, float b) override;
    void texCoord(float s, float t) override;
    void vertex(float x, float y, float z) override;
    void finish() override;

private:
    // Laid out as OpenGL's interleaved format GL_T2F_C3F_V3F.
    struct Vertex {
        float s, t;
        float r, g, b;
        float x, y, z;
    };
    void flush();
    void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void addLine(const Vertex& a, const Vertex& b);
    void addLoopSegment(const Vertex& a, const Vertex& b);

    static constexpr unsigned kNoTexture = ~0u;

    Vertex m_current{0, 0, 1, 1, 1, 0, 0, 0};
    Primitive m_mode = Primitive::LineLoop;
    std::vector<Vertex> m_primitive;
    std::vector<Vertex> m_loop;
    std::vector<Vertex> m_triangles;
    std::vector<Vertex> m_lines;
    unsigned m_boundTexture = kNoTexture;
};
