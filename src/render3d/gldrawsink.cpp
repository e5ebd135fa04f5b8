// The frame's calls drawn from vertex arrays.
#include "render3d/gldrawsink.h"

#include <GL/gl.h>

void GlDrawSink::flush() {
    if (m_batch.empty())
        return;
    const auto draw = [](GLenum mode, const std::vector<PrimitiveBatch::Vertex>& vertices) {
        if (vertices.empty())
            return;
        glInterleavedArrays(GL_T2F_C3F_V3F, 0, vertices.data());
        glDrawArrays(mode, 0, GLsizei(vertices.size()));
    };
    draw(GL_TRIANGLES, m_batch.triangles());
    draw(GL_LINES, m_batch.lines());
    m_batch.clear();
}

void GlDrawSink::finish() {
    flush();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GlDrawSink::clear(float r, float g, float b, float a) {
    // Whatever a failed frame left pending would be cleared away: drop it.
    m_batch.clear();
    // Label textures are bound outside the frame while they are built.
    m_boundTexture = kNoTexture;
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDrawSink::shadeSmooth() {
    flush();
    glShadeModel(GL_SMOOTH);
}

void GlDrawSink::loadModelView(const float* matrix) {
    flush();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix);
}

void GlDrawSink::enableTexture2D() {
    flush();
    glEnable(GL_TEXTURE_2D);
}

void GlDrawSink::enableBlend() {
    flush();
    glEnable(GL_BLEND);
}

void GlDrawSink::bindTexture(unsigned name) {
    if (name == m_boundTexture)
        return;
    flush();
    glBindTexture(GL_TEXTURE_2D, name);
    m_boundTexture = name;
}
