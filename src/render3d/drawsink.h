// The calls one frame of the 3D view makes on the graphics library, as a
// small interface: the OpenGL implementation issues them in immediate mode,
// a recorder in the tests keeps them so that what a frame draws can be
// checked without reading pixels.
#pragma once

enum class Primitive { LineLoop, Quads, Triangles, TriangleStrip };

class DrawSink {
public:
    virtual ~DrawSink() = default;

    // Clear colour (r, g, b, a) and clear colour and depth buffers.
    virtual void clear(float r, float g, float b, float a) = 0;
    virtual void shadeSmooth() = 0;
    // Replace the model-view matrix (16 floats, column after column).
    virtual void loadModelView(const float* matrix) = 0;
    virtual void enableTexture2D() = 0;
    virtual void enableBlend() = 0;
    virtual void bindTexture(unsigned name) = 0;

    virtual void begin(Primitive mode) = 0;
    virtual void end() = 0;
    virtual void color(float r, float g, float b) = 0;
    virtual void texCoord(float s, float t) = 0;
    virtual void vertex(float x, float y, float z) = 0;

    // End of the frame: everything issued so far must reach the picture.
    virtual void finish() {}
};

// Takes every call and draws nothing: the frames drawn while there is no
// rendering context (the control's creation) still run their arithmetic.
class NullDrawSink final : public DrawSink {
public:
    void clear(float, float, float, float) override {}
    void shadeSmooth() override {}
    void loadModelView(const float*) override {}
    void enableTexture2D() override {}
    void enableBlend() override {}
    void bindTexture(unsigned) override {}
    void begin(Primitive) override {}
    void end() override {}
    void color(float, float, float) override {}
    void texCoord(float, float) override {}
    void vertex(float, float, float) override {}
};
