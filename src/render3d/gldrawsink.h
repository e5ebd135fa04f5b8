// The frame calls issued to OpenGL in immediate mode (legacy fixed-function
// pipeline of a compatibility-profile context, which must be current).
#pragma once

#include "render3d/drawsink.h"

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
};
