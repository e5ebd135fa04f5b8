// Immediate-mode OpenGL behind the frame calls.
#include "render3d/gldrawsink.h"

#include <GL/gl.h>

void GlDrawSink::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDrawSink::shadeSmooth() {
    glShadeModel(GL_SMOOTH);
}

void GlDrawSink::loadModelView(const float* matrix) {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix);
}

void GlDrawSink::enableTexture2D() {
    glEnable(GL_TEXTURE_2D);
}

void GlDrawSink::enableBlend() {
    glEnable(GL_BLEND);
}

void GlDrawSink::bindTexture(unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
}

void GlDrawSink::begin(Primitive mode) {
    switch (mode) {
    case Primitive::LineLoop:
        glBegin(GL_LINE_LOOP);
        break;
    case Primitive::Quads:
        glBegin(GL_QUADS);
        break;
    case Primitive::Triangles:
        glBegin(GL_TRIANGLES);
        break;
    case Primitive::TriangleStrip:
        glBegin(GL_TRIANGLE_STRIP);
        break;
    }
}

void GlDrawSink::end() {
    glEnd();
}

void GlDrawSink::color(float r, float g, float b) {
    glColor3f(r, g, b);
}

void GlDrawSink::texCoord(float s, float t) {
    glTexCoord2f(s, t);
}

void GlDrawSink::vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
}
