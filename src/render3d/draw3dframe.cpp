// Draw3D's frame: frame start and camera, the scene (metre scale, items with
// step view, ghosts and highlight, load-space outline, open side and pallet
// base), the preset views with the fit, and the drawing primitives.
#include "render3d/draw3d.h"

#include "render3d/drawsurface.h"
#include "render3d/render3dreport.h"

#include <initializer_list>

namespace {
using CameraMath::Vec3;

// Corner index: bit 0 chooses x1, bit 1 y1, bit 2 the top z1.
constexpr int kX1 = 1, kY1 = 2, kTop = 4;

// The 24 corners walked face by face (end y0, side x1, end y1, top, side x0,
// bottom) by the box outline, the plain box and the edges of a labelled box.
constexpr int kFaceWalk[6][4] = {
    {0, kTop, kX1 | kTop, kX1},
    {kX1 | kTop, kX1, kX1 | kY1, kX1 | kY1 | kTop},
    {kX1 | kY1 | kTop, kX1 | kY1, kY1, kY1 | kTop},
    {kTop, kX1 | kTop, kX1 | kY1 | kTop, kY1 | kTop},
    {kY1 | kTop, kY1, 0, kTop},
    {0, kX1, kX1 | kY1, kY1},
};
// Added to each colour channel per face by walkFaces, in kFaceWalk's face order (end y0, side x1,
// end y1, top, side x0, bottom); for example, the y0 end is drawn 0.2 darker than the given
// colour.
constexpr float kOutlineShade[6] = {-0.2f, 0.02f, 0.04f, 0, -0.02f, 0};
// Shades for solid boxes: the x sides are 0.1 darker, the ends 0.05 darker, and the top and bottom
// take the plain colour.
constexpr float kSolidShade[6] = {-0.05f, -0.1f, -0.05f, 0, -0.1f, 0};

// The six faces of a labelled box, each two triangles written A, B, C, C, D, A.
struct LabelledFace {
    // As TriangleStrip the six vertices A, B, C, C, D, A give ABC, two degenerate triangles and
    // CDA; as Triangles they give ABC and CDA. Both modes fill the same quad.
    Primitive mode;
    float shade;
    // Indexes into the eight corners from boxCorners, using the kX1, kY1 and kTop bits.
    int corners[6];
    // Left zero for the top, whose coordinates are chosen at draw time, and for the bottom, which
    // drawLabelledBox never textures.
    float tex[6][2];
};
// Face order here is end y1, side x1, top, side x0, end y0, bottom, which differs from kFaceWalk;
// drawLabelledBox relies on the top being index 2 and the bottom index 5.
constexpr LabelledFace kLabelledFaces[6] = {
    {Primitive::Triangles,
     -0.05f,
     {kX1 | kY1 | kTop, kY1 | kTop, kY1, kY1, kX1 | kY1, kX1 | kY1 | kTop},
     {{1, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 0}, {1, 1}}},
    {Primitive::TriangleStrip,
     -0.1f,
     {kX1 | kY1 | kTop, kX1 | kY1, kX1, kX1, kX1 | kTop, kX1 | kY1 | kTop},
     {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {Primitive::TriangleStrip, // top: texture coordinates depend on the loading side
     0,
     {kX1 | kY1 | kTop, kX1 | kTop, kTop, kTop, kY1 | kTop, kX1 | kY1 | kTop},
     {}},
    {Primitive::TriangleStrip,
     -0.1f,
     {0, kY1, kY1 | kTop, kY1 | kTop, kTop, 0},
     {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}},
    {Primitive::TriangleStrip,
     -0.05f,
     {0, kTop, kX1 | kTop, kX1 | kTop, kX1, 0},
     {{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {1, 0}}},
    {Primitive::TriangleStrip, 0, {0, kX1, kX1 | kY1, kX1 | kY1, kY1, 0}, {}},
};
// Top-face coordinates when loading from the width: s follows x and t runs against y.
constexpr float kTopTexFromWidth[6][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {1, 0}};
// Top-face coordinates otherwise: the label is turned a quarter turn, with s running against y and
// t against x.
constexpr float kTopTexFromSide[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};

// Maps a 0..255 component to 0..1 without clamping, so 100 becomes about 0.392 and an out-of-range
// value stays out of range.
float unit(qint16 component) {
    return static_cast<float>(component / 255.0);
}

struct Rgb {
    float r, g, b;
};
Rgb rgb(qint16 R, qint16 G, qint16 B) {
    return {unit(R), unit(G), unit(B)};
}

// One closed line through the points (already in scene units), in one colour.
void lineLoop(DrawSink& sink, qint16 R, qint16 G, qint16 B, std::initializer_list<Vec3> points) {
    const Rgb c = rgb(R, G, B);
    sink.begin(Primitive::LineLoop);
    sink.color(c.r, c.g, c.b);
    for (const Vec3& p : points)
        sink.vertex(p[0], p[1], p[2]);
    sink.end();
}

// The box's faces walked in one primitive, each face in the colour plus its
// shade.
void walkFaces(DrawSink& sink, Primitive mode, const float (&corner)[8][3], qint16 R, qint16 G,
               qint16 B, const float (&shades)[6]) {
    // As LineLoop, all 24 vertices form one closed loop, so segments also join one face to the
    // next; as Quads, each group of four vertices is one quad. The colour set before a face
    // applies to that face's vertices.
    const Rgb c = rgb(R, G, B);
    sink.begin(mode);
    for (int face = 0; face < 6; ++face) {
        const float shade = shades[face];
        sink.color(c.r + shade, c.g + shade, c.b + shade);
        for (const int k : kFaceWalk[face])
            sink.vertex(corner[k][0], corner[k][1], corner[k][2]);
    }
    sink.end();
}
} // namespace

// Millimetres become scene units by dividing by 1000, and z is negated so that the top lies below
// z0. For example, X=1000 and L=500 give x0=1 and x1=1.5; Z=0 and H=200 give z0=0 and a top of
// -0.2.
void Draw3D::boxCorners(float X, float Y, float Z, float L, float W, float H, float c[8][3]) const {
    const float x0 = X / 1000, x1 = x0 + L / 1000;
    const float y0 = Y / 1000, y1 = y0 + W / 1000;
    const float z0 = -Z / 1000, z1 = z0 - H / 1000;
    for (int i = 0; i < 8; ++i) {
        c[i][0] = (i & kX1) ? x1 : x0;
        c[i][1] = (i & kY1) ? y1 : y0;
        c[i][2] = (i & kTop) ? z1 : z0;
    }
}

// sink() is the sink chosen by beginFrame, so callers run beginFrame first. The rotation is
// rebuilt around m_SceneCenter, which is the centre stored by the previous DrawAll.
void Draw3D::DrawINI() {
    int red = 0, green = 0, blue = 0;
    CameraMath::longToRGB(m_BackColor, red, green, blue);
    const Rgb back = rgb(qint16(red), qint16(green), qint16(blue));
    sink().clear(back.r, back.g, back.b, 0.5f);
    sink().shadeSmooth();
    m_RotationMatrix = CameraMath::rotationMatrix(xRotation, yRotation, zRotation, m_SceneCenter);
    const CameraMath::Matrix4 frame = CameraMath::modelView(m_RotationMatrix, xZoom, yZoom, zZoom);
    sink().loadModelView(frame.data());
}

// Only the x angle depends on the loading side and direction; y is fixed at 120 and z at 0.
void Draw3D::AutomaticRotation() {
    xRotation = CameraMath::automaticRotation(m_LoadFromWidth, m_LoadRightToLeft);
    yRotation = 120;
    zRotation = 0;
}

void Draw3D::AutomaticRotationInverse() {
    xRotation = CameraMath::automaticRotationInverse(m_LoadFromWidth, m_LoadRightToLeft);
    yRotation = 120;
    zRotation = 0;
}

// The fit runs twice because the eye-space box and the scene centre are refreshed only while
// DrawAll draws the container under the new rotation. The first pass fits a box that may still
// come from the old view; the second pass fits the box the first pass measured.
void Draw3D::ZoomAll(bool RotationInverse, qint16 ZoomSide) {
    syncSurfaceSize();
    const CameraMath::PresetView view =
        CameraMath::presetView(ZoomSide, RotationInverse, m_LoadFromWidth, m_LoadRightToLeft);
    xRotation = view.xRotation;
    yRotation = view.yRotation;
    // Some preset views leave the user's z angle as it was.
    if (!view.keepsZRotation)
        zRotation = view.zRotation;
    yZoom = view.yZoom;
    for (int pass = 0; pass < 2; ++pass) {
        xZoom = 0;
        const std::optional<float> distance =
            CameraMath::fitDistance(m_BoxEyeMin, m_BoxEyeMax, m_AspectRatio);
        // On an empty result the failure is reported and the zooms stay as set so far, with xZoom
        // already at 0.
        if (!distance) {
            reportFrameFailure(QStringLiteral("Draw3D.ZoomAll"),
                               QStringLiteral("Division by zero: the view has no width."));
            return;
        }
        zZoom = *distance * view.fitFactor;
        DrawAll();
    }
}

void Draw3D::DrawAll() {
    beginFrame();
    DrawINI();
    sink().enableTexture2D();
    sink().shadeSmooth();

    // With no item list the count is 0, and drawBound alone decides whether the frame may go on.
    const qint32 count = m_Items ? m_Items->Count() : 0;
    const std::optional<qint32> bound = CameraMath::drawBound(m_DrawFinoA, count);
    if (!bound) {
        reportFrameFailure(QStringLiteral("Draw3D.DrawAll"),
                           QStringLiteral("Overflow: DrawFinoA %1.").arg(m_DrawFinoA));
        return;
    }
    if (m_ShowMeters)
        drawMeterScale();

    if (m_Items) {
        // Once an item has been drawn by the normal rule, a missing item is
        // skipped; before that, and in step view, it ends the frame unshown.
        // Items are missing only past the end of the list, so once one is
        // skipped all later ones would be too: the walk stops there, which
        // also keeps a huge DrawFinoA from walking billions of positions.
        bool skipMissing = false;
        for (qint32 i = 1; i <= *bound; ++i) {
            const cItem* item = m_Items->at(i);
            // An exact float match, so a fractional m_DrawFinoA makes no position current.
            const bool current = float(i) == m_DrawFinoA;
            // When m_ShowOnlyLast is set, items before the current one are not normal and are
            // drawn as grey ghosts.
            const bool normal = !m_ActiveStopView && (!m_ShowOnlyLast || current);
            if (!item) {
                if (normal || skipMissing)
                    break;
                reportFrameFailure(
                    QStringLiteral("Draw3D.DrawAll"),
                    QStringLiteral("The scene list has no item at position %1.").arg(i));
                return;
            }
            const float X = float(item->X), Y = float(item->Y), Z = float(item->Z);
            const float L = float(item->L), W = float(item->W), H = float(item->H);
            // In step view the step number is StepY when loading from the width and StepX
            // otherwise. Items of the current step are drawn in colour with their label; all
            // others are drawn light grey with a darker edge of 100, against 180 for ordinary
            // ghosts.
            if (m_ActiveStopView) {
                const qint32 step = m_LoadFromWidth ? item->StepY : item->StepX;
                if (step == m_CurrentStopView) {
                    DrawBoxWithBorder(X, Y, Z, L, W, H, item->R, item->G, item->B, item->IdBox);
                } else {
                    DrawBox(X, Y, Z, L, W, H, 240, 240, 240);
                    DrawBoxBorderOnly(X, Y, Z, L, W, H, 100, 100, 100);
                }
            } else if (!normal) {
                DrawBox(X, Y, Z, L, W, H, 240, 240, 240);
                DrawBoxBorderOnly(X, Y, Z, L, W, H, 180, 180, 180);
            } else {
                // From here on a missing item ends the walk quietly instead of failing the frame.
                skipMissing = true;
                DrawBoxWithBorder(X, Y, Z, L, W, H, item->R, item->G, item->B, item->IdBox);
                // A white outline over the coloured box marks the current item.
                if (current && m_HighlightsLast)
                    DrawBoxBorderOnly(X, Y, Z, L, W, H, 255, 255, 255);
            }
        }
    }

    // first=true restarts both bounding boxes, so in this file they hold the container alone.
    // m_ContainerW runs along x and m_ContainerL along y.
    DrawBoxBorderOnlyTakeZoom(0, 0, 0, m_ContainerW, m_ContainerL, m_ContainerH, 0, 0, 0, true);
    if (m_ShowOpenSide)
        drawOpenSide();
    // The centre is used by the next DrawINI, so a frame rotates about the centre measured by the
    // frame before it.
    for (int k = 0; k < 3; ++k)
        m_SceneCenter[k] = (m_BoxMin[k] + m_BoxMax[k]) / 2;
    DrawEND();
    // Cleared only after a complete frame: the early returns leave it set, so a repeated failure
    // is reported once until a frame completes.
    m_frameFailureReported = false;
}

// Reports at most once until DrawAll next completes. While the surface is painting, the report is
// queued on this object's event loop and runs after the current event returns.
void Draw3D::reportFrameFailure(const QString& routine, const QString& description) {
    if (m_frameFailureReported)
        return;
    m_frameFailureReported = true;
    if (!m_picDraw->paintingActive()) {
        Render3DReport::error(routine, description);
        return;
    }
    QMetaObject::invokeMethod(
        this, [routine, description] { Render3DReport::error(routine, description); },
        Qt::QueuedConnection);
}

// DrawLine keeps the sign of z, so a z of 10 lies 0.01 below the floor plane and -h lies at height
// h. Wall lines sit 10 mm outside the container.
void Draw3D::drawMeterScale() {
    const float width = m_ContainerW, length = m_ContainerL, height = m_ContainerH;
    // The scale corner: where the length and width marks are counted from.
    bool lengthDown = false, widthDown = false;
    // By default both wall lines stand 10 mm outside the x0 and y0 sides; two of the four loading
    // combinations move one of them past the far side.
    float xWall = -10, yWall = -10;
    if (m_LoadFromWidth && m_LoadRightToLeft) {
        widthDown = true;
        xWall = width + 10;
    } else if (!m_LoadFromWidth && !m_LoadRightToLeft) {
        lengthDown = true;
        yWall = length + 10;
    }
    struct Kind {
        float first;
        qint16 shade;
    };
    // Half-metre marks (shade 75) are drawn first and metre marks (shade 100) after them. The
    // fourth markPositions argument is set only for half marks on an axis counted down.
    for (const Kind kind : {Kind{500, 75}, Kind{1000, 100}}) {
        const bool half = kind.first == 500;
        const qint16 c = kind.shade;
        for (const float y :
             CameraMath::markPositions(length, kind.first, lengthDown, half && lengthDown)) {
            DrawLine(0, y, 10, width, y, 10, c, c, c);
            DrawLine(xWall, y, 0, xWall, y, -height, c, c, c);
        }
        for (const float x :
             CameraMath::markPositions(width, kind.first, widthDown, half && widthDown)) {
            DrawLine(x, 0, 10, x, length, 10, c, c, c);
            DrawLine(x, yWall, 0, x, yWall, -height, c, c, c);
        }
        for (const float h : CameraMath::markPositions(height, kind.first, false, false)) {
            DrawLine(0, yWall, -h, width, yWall, -h, c, c, c);
            DrawLine(xWall, 0, -h, xWall, length, -h, c, c, c);
        }
    }
}

void Draw3D::drawOpenSide() {
    const float width = m_ContainerW, length = m_ContainerL, height = m_ContainerH;
    struct Frame {
        float offset;
        qint16 r, g, b;
    };
    // DrawRectangleZ negates z, so these three frames lie 0, 10 and 20 mm above the container top.
    if (m_LoadFromTop) {
        for (const Frame f :
             {Frame{0, 255, 255, 100}, Frame{10, 255, 150, 100}, Frame{20, 255, 100, 50}})
            DrawRectangleZ(0, 0, height + f.offset, width, length, f.r, f.g, f.b);
        // The wooden pallet base hangs below the floor: deck, then three runners.
        const float spess = m_ContainerSpess;
        // Every part starts 12 mm below the floor and grows downward because H is negative. The
        // deck is 40 deep over the whole footprint; three runners, each 140 wide, sit at the x0
        // edge, the x1 edge and the middle (width/2 - 70). Since m_LoadFromTop is set in this
        // branch, drawLabelledBox binds no texture, so the id 1 passed here picks none.
        DrawBoxWithBorder(0, 0, -12, width, length, -40, 220, 206, 161, 1);
        DrawBoxWithBorder(0, 0, -12, 140, length, -spess, 220, 206, 161, 1);
        DrawBoxWithBorder(width - 140, 0, -12, 140, length, -spess, 220, 206, 161, 1);
        DrawBoxWithBorder(width / 2 - 70, 0, -12, 140, length, -spess, 220, 206, 161, 1);
        return;
    }
    // Three frames stand 0, 20 and 40 mm beyond the far end: across the width at y = length +
    // offset when loading from the width, otherwise across the length at x = width + offset.
    for (const Frame f :
         {Frame{0, 255, 255, 100}, Frame{20, 255, 150, 100}, Frame{40, 255, 100, 50}}) {
        if (m_LoadFromWidth)
            DrawRectangleY(length + f.offset, 0, 0, width, height, f.r, f.g, f.b);
        else
            DrawRectangleX(width + f.offset, 0, 0, length, height, f.r, f.g, f.b);
    }
}

void Draw3D::UpdateMin(float X, float Y, float Z, Vec3& p) const {
    CameraMath::UpdateMin(X, Y, Z, p);
}

void Draw3D::UpdateMax(float X, float Y, float Z, Vec3& p) const {
    CameraMath::UpdateMax(X, Y, Z, p);
}

void Draw3D::InitBox(float X, float Y, float Z) {
    m_BoxMin = {X, Y, Z};
    m_BoxMax = {X, Y, Z};
}

void Draw3D::AddPointToBox(float X, float Y, float Z) {
    UpdateMin(X, Y, Z, m_BoxMin);
    UpdateMax(X, Y, Z, m_BoxMax);
}

// Eye coordinates use m_RotationMatrix as DrawINI set it for the current frame.
void Draw3D::InitBoxEye(float X, float Y, float Z) {
    const Vec3 eye = CameraMath::transformPoint(m_RotationMatrix, X, Y, Z);
    m_BoxEyeMin = eye;
    m_BoxEyeMax = eye;
}

void Draw3D::AddPointToBoxEye(float X, float Y, float Z) {
    const Vec3 eye = CameraMath::transformPoint(m_RotationMatrix, X, Y, Z);
    UpdateMin(eye[0], eye[1], eye[2], m_BoxEyeMin);
    UpdateMax(eye[0], eye[1], eye[2], m_BoxEyeMax);
}

// An axis-aligned box needs only two opposite corners for the scene box. After rotation any corner
// can be extreme, so the eye box takes all eight: the origin plus the seven listed.
void Draw3D::DrawBoxBorderOnlyTakeZoom(float X, float Y, float Z, float L, float W, float H,
                                       qint16 R, qint16 G, qint16 B, bool first) {
    const auto p = [](float x, float y, float z) {
        return Vec3{x / 1000, y / 1000, -z / 1000};
    };
    const Vec3 origin = p(X, Y, Z);
    if (first) {
        InitBox(origin[0], origin[1], origin[2]);
        InitBoxEye(origin[0], origin[1], origin[2]);
    } else {
        AddPointToBox(origin[0], origin[1], origin[2]);
        AddPointToBoxEye(origin[0], origin[1], origin[2]);
    }
    const Vec3 opposite = p(X + L, Y + W, Z + H);
    AddPointToBox(opposite[0], opposite[1], opposite[2]);
    for (const Vec3& corner : {p(X, Y, Z + H), p(X, Y + W, Z + H), p(X, Y + W, Z), p(X + L, Y, Z),
                               p(X + L, Y, Z + H), p(X + L, Y + W, Z + H), p(X + L, Y + W, Z)})
        AddPointToBoxEye(corner[0], corner[1], corner[2]);
    DrawBoxBorderOnly(X, Y, Z, L, W, H, R, G, B);
}

// A loop of two points draws just the one segment. Unlike the boxes and rectangles, z is not
// negated here.
void Draw3D::DrawLine(float Xfrom, float Yfrom, float Zfrom, float Xto, float Yto, float Zto,
                      qint16 R, qint16 G, qint16 B) {
    lineLoop(sink(), R, G, B,
             {{Xfrom / 1000, Yfrom / 1000, Zfrom / 1000}, {Xto / 1000, Yto / 1000, Zto / 1000}});
}

// A horizontal rectangle at height Zfrom (negated like box z); the from and to values give its x
// and y extents.
void Draw3D::DrawRectangleZ(float Xfrom, float Yfrom, float Zfrom, float Xto, float Yto, qint16 R,
                            qint16 G, qint16 B) {
    const float z = -Zfrom / 1000;
    const float x0 = Xfrom / 1000, x1 = Xto / 1000, y0 = Yfrom / 1000, y1 = Yto / 1000;
    lineLoop(sink(), R, G, B, {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
}

// A rectangle in the plane y = Ypos, spanning x and a negated z range.
void Draw3D::DrawRectangleY(float Ypos, float Xfrom, float Zfrom, float Xto, float Zto, qint16 R,
                            qint16 G, qint16 B) {
    const float y = Ypos / 1000;
    const float x0 = Xfrom / 1000, x1 = Xto / 1000, z0 = -Zfrom / 1000, z1 = -Zto / 1000;
    lineLoop(sink(), R, G, B, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
}

// A rectangle in the plane x = Xpos, spanning y and a negated z range.
void Draw3D::DrawRectangleX(float Xpos, float Yfrom, float Zfrom, float Yto, float Zto, qint16 R,
                            qint16 G, qint16 B) {
    const float x = Xpos / 1000;
    const float y0 = Yfrom / 1000, y1 = Yto / 1000, z0 = -Zfrom / 1000, z1 = -Zto / 1000;
    lineLoop(sink(), R, G, B, {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}});
}

// All 24 face-walk corners form one loop, shaded per face by kOutlineShade.
void Draw3D::DrawBoxBorderOnly(float X, float Y, float Z, float L, float W, float H, qint16 R,
                               qint16 G, qint16 B) {
    float corner[8][3];
    boxCorners(X, Y, Z, L, W, H, corner);
    walkFaces(sink(), Primitive::LineLoop, corner, R, G, B, kOutlineShade);
}

void Draw3D::DrawBox(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                     qint16 B) {
    float corner[8][3];
    boxCorners(X, Y, Z, L, W, H, corner);
    walkFaces(sink(), Primitive::Quads, corner, R, G, B, kSolidShade);
}

// Differs from DrawBoxForPallet only in the pallet flag: no blending and a lighter edge.
void Draw3D::DrawBoxWithBorder(float X, float Y, float Z, float L, float W, float H, qint16 R,
                               qint16 G, qint16 B, qint32 xIdBox) {
    drawLabelledBox(X, Y, Z, L, W, H, R, G, B, xIdBox, false);
}

void Draw3D::DrawBoxForPallet(float X, float Y, float Z, float L, float W, float H, qint16 R,
                              qint16 G, qint16 B, qint32 xIdBox) {
    drawLabelledBox(X, Y, Z, L, W, H, R, G, B, xIdBox, true);
}

// Faces are drawn one primitive each with their shade, then the edges as one 24-vertex loop. With
// m_LoadFromTop set, the texture binding is left as it was.
void Draw3D::drawLabelledBox(float X, float Y, float Z, float L, float W, float H, qint16 R,
                             qint16 G, qint16 B, qint32 xIdBox, bool pallet) {
    float corner[8][3];
    boxCorners(X, Y, Z, L, W, H, corner);
    const Rgb c = rgb(R, G, B);
    if (!m_LoadFromTop) {
        // Before the first label build every box takes the empty slot 0.
        std::size_t slot = 0;
        // The first slot with this box id wins. Slot 0 holds name 0 after LoadAllTextures, and a
        // slot without a name also binds 0.
        for (std::size_t i = 0; i < m_TextureBoxIds.size(); ++i) {
            if (m_TextureBoxIds[i] == xIdBox) {
                slot = i;
                break;
            }
        }
        sink().bindTexture(slot < m_TextureNames.size() ? m_TextureNames[slot] : 0);
    }
    if (pallet)
        sink().enableBlend();
    for (int face = 0; face < 6; ++face) {
        const LabelledFace& f = kLabelledFaces[face];
        const float(*tex)[2] = f.tex;
        // The top's label direction follows the loading side.
        if (face == 2)
            tex = m_LoadFromWidth ? kTopTexFromWidth : kTopTexFromSide;
        // Texture coordinates are sent only when labels are shown, and never for the bottom face
        // (index 5).
        const bool textured = m_ShowTextOnBox && face < 5;
        sink().begin(f.mode);
        sink().color(c.r + f.shade, c.g + f.shade, c.b + f.shade);
        for (int v = 0; v < 6; ++v) {
            if (textured)
                sink().texCoord(tex[v][0], tex[v][1]);
            const float* p = corner[f.corners[v]];
            sink().vertex(p[0], p[1], p[2]);
        }
        sink().end();
    }
    sink().begin(Primitive::LineLoop);
    // Pallet edges are nearly black: for R=220, the red edge is 0.863 - 0.8 = 0.063.
    const float edge = pallet ? 0.8f : 0.1f;
    sink().color(c.r - edge, c.g - edge, c.b - edge);
    for (const auto& group : kFaceWalk)
        for (const int k : group)
            sink().vertex(corner[k][0], corner[k][1], corner[k][2]);
    sink().end();
}
