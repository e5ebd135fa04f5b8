// The frame calls issued to OpenGL (legacy fixed-function pipeline of a
// compatibility-profile context, which must be current).
//
// Mesa processes every begin/end pair as a draw of its own, and a frame of
// 2,000 labelled boxes has 14,000 of them. The calls are therefore collected
// as triangles and lines (PrimitiveBatch) and drawn from vertex arrays when
// the bound texture changes, before any other state change and at the end of
// the frame; within one run of a texture the triangles go before the lines,
// so an edge lying exactly on a face stays visible. On llvmpipe this takes
// about a fifth off the drawing thread's time per frame.
#pragma once

#include "render3d/drawsink.h"
#include "render3d/primitivebatch.h"

class GlDrawSink final : public DrawSink {
public:
    void clear(float r, float g, float b, float a) override;
    void shadeSmooth() override;
    void loadModelView(const float* matrix) override;
    void enableTexture2D() override;
    void enableBlend() override;
    void bindTexture(unsigned name) override;
    void begin(Primitive mode) override { m_batch.begin(mode); }
    void end() override { m_batch.end(); }
    void color(float r, float g, float b) override { m_batch.color(r, g, b); }
    void texCoord(float s, float t) override { m_batch.texCoord(s, t); }
    void vertex(float x, float y, float z) override { m_batch.vertex(x, y, z); }
    void finish() override;

private:
    void flush();

    static constexpr unsigned kNoTexture = ~0u;

    PrimitiveBatch m_batch;
    unsigned m_boundTexture = kNoTexture;
};
