// Unfolding of the frame's primitives into triangle and line lists.
#include "render3d/primitivebatch.h"

namespace {
// Collects the vertices of one begin/end primitive in m_primitive, and each vertex carries the
// current colour and texture coordinate. On end, the primitive is unfolded into separate triangles
// or line segments that are added to the batch lists. Triangles and segments with coincident
// points are dropped by exact coordinate comparison. Loop segments pass through m_loop, so an edge
// that is repeated is kept only once.
bool samePlace(const PrimitiveBatch::Vertex& a, const PrimitiveBatch::Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

void PrimitiveBatch::begin(Primitive mode) {
    m_mode = mode;
    // Vertices from a begin that never reached end are thrown away here.
    m_primitive.clear();
}

void PrimitiveBatch::color(float r, float g, float b) {
    m_current.r = r;
    m_current.g = g;
    m_current.b = b;
}

void PrimitiveBatch::texCoord(float s, float t) {
    m_current.s = s;
    m_current.t = t;
}

void PrimitiveBatch::vertex(float x, float y, float z) {
    m_current.x = x;
    m_current.y = y;
    m_current.z = z;
    // The stored copy takes the colour and texture coordinate set last, even if they were set
    // before this primitive began.
    m_primitive.push_back(m_current);
}

void PrimitiveBatch::clear() {
    m_triangles.clear();
    m_lines.clear();
}

void PrimitiveBatch::addTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (samePlace(a, b) || samePlace(b, c) || samePlace(a, c))
        return;
    m_triangles.push_back(a);
    m_triangles.push_back(b);
    m_triangles.push_back(c);
}

void PrimitiveBatch::addLoopSegment(const Vertex& a, const Vertex& b) {
    if (samePlace(a, b))
        return;
    // The search matches an edge in either direction, so b-a replaces an earlier a-b. Removing the
    // old copy and then appending puts the edge at its later position with its later colour.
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

void PrimitiveBatch::end() {
    const std::vector<Vertex>& v = m_primitive;
    const std::size_t n = v.size();
    switch (m_mode) {
    case Primitive::Triangles:
        // Leftover vertices that do not fill a triangle are ignored: 7 vertices give two
        // triangles.
        for (std::size_t i = 0; i + 2 < n; i += 3)
            addTriangle(v[i], v[i + 1], v[i + 2]);
        break;
    case Primitive::TriangleStrip:
        for (std::size_t i = 2; i < n; ++i) {
            // The first two vertices of every second triangle are swapped to keep the winding of
            // the strip: vertices 0 to 4 give triangles 0,1,2 then 2,1,3 then 2,3,4.
            if (i % 2 == 0)
                addTriangle(v[i - 2], v[i - 1], v[i]);
            else
                addTriangle(v[i - 1], v[i - 2], v[i]);
        }
        break;
    case Primitive::Quads:
        // Each quad is split along the diagonal from vertex i to vertex i+2.
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            addTriangle(v[i], v[i + 1], v[i + 2]);
            addTriangle(v[i], v[i + 2], v[i + 3]);
        }
        break;
    case Primitive::LineLoop:
        if (n >= 2) {
            // The modulo closes the loop back to the first vertex. With only two vertices, the
            // closing segment b-a replaces a-b.
            for (std::size_t i = 0; i < n; ++i)
                addLoopSegment(v[i], v[(i + 1) % n]);
            m_lines.insert(m_lines.end(), m_loop.begin(), m_loop.end());
            m_loop.clear();
        }
        break;
    }
    m_primitive.clear();
}
