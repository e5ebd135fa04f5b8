// The frame calls batched into vertex arrays for OpenGL.
#include "render3d/gldrawsink.h"

#include <GL/gl.h>

namespace {
template <typename V> bool samePlace(const V& a, const V& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

void GlDrawSink::flush() {
    if (m_triangles.empty() && m_lines.empty())
        return;
    if (!m_triangles.empty()) {
        glInterleavedArrays(GL_T2F_C3F_V3F, 0, m_triangles.data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_triangles.size()));
        m_triangles.clear();
    }
    if (!m_lines.empty()) {
        glInterleavedArrays(GL_T2F_C3F_V3F, 0, m_lines.data());
        glDrawArrays(GL_LINES, 0, GLsizei(m_lines.size()));
        m_lines.clear();
    }
}

void GlDrawSink::finish() {
    flush();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GlDrawSink::clear(float r, float g, float b, float a) {
    // Whatever a failed frame left pending would be cleared away: drop it.
    m_triangles.clear();
    m_lines.clear();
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

void GlDrawSink::begin(Primitive mode) {
    m_mode = mode;
    m_primitive.clear();
}

void GlDrawSink::color(float r, float g, float b) {
    m_current.r = r;
    m_current.g = g;
    m_current.b = b;
}

void GlDrawSink::texCoord(float s, float t) {
    m_current.s = s;
    m_current.t = t;
}

void GlDrawSink::vertex(float x, float y, float z) {
    m_current.x = x;
    m_current.y = y;
    m_current.z = z;
    m_primitive.push_back(m_current);
}

void GlDrawSink::addTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (samePlace(a, b) || samePlace(b, c) || samePlace(a, c))
        return; // no area, nothing to draw
    m_triangles.push_back(a);
    m_triangles.push_back(b);
    m_triangles.push_back(c);
}

void GlDrawSink::addLine(const Vertex& a, const Vertex& b) {
    if (samePlace(a, b))
        return;
    m_lines.push_back(a);
    m_lines.push_back(b);
}

void GlDrawSink::addLoopSegment(const Vertex& a, const Vertex& b) {
    // A box outline walks some edges twice; the later pass is the one that
    // shows, so the earlier is dropped and the edge is set up only once.
    for (std::size_t i = 0; i < m_loop.size(); i += 2) {
        const Vertex& p = m_loop[i];
        const Vertex& q = m_loop[i + 1];
        if ((samePlace(p, a) && samePlace(q, b)) || (samePlace(p, b) && samePlace(q, a))) {
            m_loop.erase(m_loop.begin() + std::ptrdiff_t(i),
                         m_loop.begin() + std::ptrdiff_t(i + 2));
            break;
        }
    }
    m_loop.push_back(a);
    m_loop.push_back(b);
}

void GlDrawSink::end() {
    const std::vector<Vertex>& v = m_primitive;
    const std::size_t n = v.size();
    switch (m_mode) {
    case Primitive::Triangles:
        for (std::size_t i = 0; i + 2 < n; i += 3)
            addTriangle(v[i], v[i + 1], v[i + 2]);
        break;
    case Primitive::TriangleStrip:
        for (std::size_t i = 2; i < n; ++i) {
            if (i % 2 == 0)
                addTriangle(v[i - 2], v[i - 1], v[i]);
            else
                addTriangle(v[i - 1], v[i - 2], v[i]);
        }
        break;
    case Primitive::Quads:
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            addTriangle(v[i], v[i + 1], v[i + 2]);
            addTriangle(v[i], v[i + 2], v[i + 3]);
        }
        break;
    case Primitive::LineLoop:
        if (n >= 2) {
            for (std::size_t i = 0; i < n; ++i)
                addLoopSegment(v[i], v[(i + 1) % n]);
            for (std::size_t i = 0; i < m_loop.size(); i += 2)
                addLine(m_loop[i], m_loop[i + 1]);
            m_loop.clear();
        }
        break;
    }
    m_primitive.clear();
}
