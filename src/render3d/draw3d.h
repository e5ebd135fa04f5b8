// Draw3D, the 3D view control: draws a load space (container, truck body or
// pallet) and the boxes of its scene list with the legacy fixed-function
// OpenGL pipeline, moves its camera by mouse, keys and preset views, fits the
// load space into the view, replays the loading step by step, prints box codes
// on the faces and saves the view as a 24-bit BMP file.
//
// Rendering: the control owns one OpenGL context on an off-screen surface and
// draws every frame into a framebuffer object of the control's size, so that
// DrawAll, ZoomAll and SaveBMP give the same picture whether the control is
// shown, hidden or was resized while hidden. The drawing surface picDraw only
// presents the last finished frame. Every GL entry point is a no-op (frames
// still run their camera arithmetic) while there is no context.
//
// Hosts: create the control, then call InitProperties() (no stored design) or
// ReadProperties() (stored design, e.g. {"backcolor", 8421504}), set
// properties, fill Items(), call LoadAllTextures(), ZoomAll() and DrawAll().
// A property write never redraws.
#pragma once

#include "render3d/cameramath.h"
#include "render3d/citems.h"
#include "render3d/drawsink.h"
#include "render3d/gldrawsink.h"
#include "render3d/viewinput.h"

#include <QImage>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <vector>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFramebufferObject;
class DrawSurface;

class Draw3D : public QWidget {
    Q_OBJECT
public:
    explicit Draw3D(QWidget* parent = nullptr);
    ~Draw3D() override;

    // Camera (metres and degrees); plain fields, no notification, not persisted.
    float zZoom = 0;
    float xZoom = 0;
    float yZoom = 0;
    float zRotation = 0;
    float xRotation = 0;
    float yRotation = 0;
    // Handle of the rendering context; 0 while there is none.
    qint32 hrc = 0;

    // Properties: reading returns the stored value; writing stores it and
    // emits PropertyChanged(name). Nothing is redrawn.
    bool AutoRedraw() const { return m_AutoRedraw; }
    void setAutoRedraw(bool value);
    qint32 BackColor() const { return m_BackColor; }
    void setBackColor(qint32 value);
    bool ActiveStopView() const { return m_ActiveStopView; }
    void setActiveStopView(bool value);
    qint32 CurrentStopView() const { return m_CurrentStopView; }
    void setCurrentStopView(qint32 value);
    bool HighlightsLast() const { return m_HighlightsLast; }
    void setHighlightsLast(bool value);
    bool ShowOnlyLast() const { return m_ShowOnlyLast; }
    void setShowOnlyLast(bool value);
    bool ShowTextOnBox() const { return m_ShowTextOnBox; }
    void setShowTextOnBox(bool value);
    bool LoadRightToLeft() const { return m_LoadRightToLeft; }
    void setLoadRightToLeft(bool value);
    bool LoadFromWidth() const { return m_LoadFromWidth; }
    void setLoadFromWidth(bool value);
    bool LoadFromTop() const { return m_LoadFromTop; }
    void setLoadFromTop(bool value);
    bool ShowOpenSide() const { return m_ShowOpenSide; }
    void setShowOpenSide(bool value);
    bool ShowMeters() const { return m_ShowMeters; }
    void setShowMeters(bool value);
    float DrawFinoA() const { return m_DrawFinoA; }
    void setDrawFinoA(float value);
    // The scene list; created empty on the first read, the same list afterwards.
    cItems* Items();
    float ContainerL() const { return m_ContainerL; }
    void setContainerL(float value);
    float ContainerW() const { return m_ContainerW; }
    void setContainerW(float value);
    float ContainerH() const { return m_ContainerH; }
    void setContainerH(float value);
    float ContainerSpess() const { return m_ContainerSpess; }
    void setContainerSpess(float value);

    // Persisted properties. InitProperties: a fresh control (new empty scene
    // list, every default). ReadProperties: stored named values, keys matched
    // without regard to case, missing keys read as defaults; the scene list is
    // left alone. WriteProperties: the values that differ from their defaults.
    // None of the three notifies the host.
    void InitProperties();
    void ReadProperties(const QVariantMap& stored);
    QVariantMap WriteProperties() const;

    // Rendering context and projection.
    void ReSizeGLScene(int Width, int Height);
    bool InitGL();
    void DrawEND();
    void KillGLWindow();
    // Builds the context for the surface Pict (its size gives the viewport);
    // Width, Height, bits (colour bits, at most 255) and fullscreenflag are
    // accepted as the control's interface has them; only bits is checked.
    bool CreateGLWindow(QWidget* Pict, int Width, int Height, int bits, bool fullscreenflag);
    void GL_Inizitalize(QWidget* Pict);

    // Camera and frame.
    void DrawINI();
    void AutomaticRotation();
    void AutomaticRotationInverse();
    // Applies preset view ZoomSide (0 perspective, 1 front, 2 top, 3 left,
    // 4 right) and fits the load space in two passes, drawing twice.
    void ZoomAll(bool RotationInverse = false, qint16 ZoomSide = 0);
    // Draws one complete frame and presents it. A frame that fails is
    // reported once: later failures stay silent until a frame is shown again
    // or a property changes, so a failing scene cannot raise a box for every
    // repaint, resize or mouse move.
    void DrawAll();

    // Drawing primitives: millimetres, colour components 0 to 255.
    void DrawLine(float Xfrom, float Yfrom, float Zfrom, float Xto, float Yto, float Zto, qint16 R,
                  qint16 G, qint16 B);
    void DrawRectangleY(float Ypos, float Xfrom, float Zfrom, float Xto, float Zto, qint16 R,
                        qint16 G, qint16 B);
    void DrawRectangleX(float Xpos, float Yfrom, float Zfrom, float Yto, float Zto, qint16 R,
                        qint16 G, qint16 B);
    void DrawRectangleZ(float Xfrom, float Yfrom, float Zfrom, float Xto, float Yto, qint16 R,
                        qint16 G, qint16 B);
    void DrawBoxBorderOnly(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                           qint16 B);
    void DrawBox(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                 qint16 B);
    void DrawBoxWithBorder(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                           qint16 B, qint32 xIdBox);
    void DrawBoxForPallet(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                          qint16 B, qint32 xIdBox);

    // Bounding boxes of the load-space outline (scene units).
    void UpdateMin(float X, float Y, float Z, CameraMath::Vec3& p) const;
    void UpdateMax(float X, float Y, float Z, CameraMath::Vec3& p) const;
    void InitBox(float X, float Y, float Z);
    void AddPointToBox(float X, float Y, float Z);
    void InitBoxEye(float X, float Y, float Z);
    void AddPointToBoxEye(float X, float Y, float Z);
    void DrawBoxBorderOnlyTakeZoom(float X, float Y, float Z, float L, float W, float H, qint16 R,
                                   qint16 G, qint16 B, bool first);

    // Box labels: one texture per distinct non-zero box id of the scene list.
    void LoadAllTextures();
    // Prints the trimmed code of xItm into texture slot TextMaxId.
    bool LoadTexture(const cItem& xItm, qint32 TextMaxId);
    // Uploads a BMP file into texture slot Index (not used by the program).
    void LoadTextureS(const QString& fileName, qint32 Index);

    // Redraws and writes the view as a 24-bit BMP at xFile. A snapshot that
    // cannot be taken or written is reported (routine "Draw3D.SaveBMP")
    // and the result is false.
    bool SaveBMP(const QString& xFile);

    // Read-only views of the private state, for hosts that inspect the view.
    float AspectRatio() const { return m_AspectRatio; }
    const CameraMath::Matrix4& RotationMatrix() const { return m_RotationMatrix; }
    const CameraMath::Vec3& SceneCenter() const { return m_SceneCenter; }
    const CameraMath::Vec3& BoxMin() const { return m_BoxMin; }
    const CameraMath::Vec3& BoxMax() const { return m_BoxMax; }
    const CameraMath::Vec3& BoxEyeMin() const { return m_BoxEyeMin; }
    const CameraMath::Vec3& BoxEyeMax() const { return m_BoxEyeMax; }
    qint32 TextureCount() const { return m_TextureCount; }
    const std::vector<qint32>& TextureBoxIds() const { return m_TextureBoxIds; }
    const std::vector<quint32>& TextureNames() const { return m_TextureNames; }
    const QStringList& TextureCodes() const { return m_TextureCodes; }
    // The last frame that reached DrawEND, top row first; null before the first.
    const QImage& lastFrame() const { return m_frame; }
    // The surface that presents the frames and takes the mouse and keys.
    QWidget* picDraw() const;

    // The control's design size, 4800 x 3600 twips.
    QSize sizeHint() const override { return {320, 240}; }

    // Routes the frame's calls to sink instead of OpenGL (nullptr: back to
    // OpenGL). For checking what a frame draws.
    void setDrawSink(DrawSink* sink) { m_testSink = sink; }

signals:
    // After every camera change by mouse or key, before the redraw.
    void MoveScene(float ZoomX, float ZoomY, float ZoomZ, float RotationX, float RotationY,
                   float RotationZ);
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The camera fields as one value, and taking a moved camera back with the
    // MoveScene report the host follows.
    ViewInput::Camera cameraState() const;
    void moveCamera(const ViewInput::Camera& camera);
    friend class DrawSurface;

    // Input handlers; button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void picDraw_MouseDown(int Button, int Shift, float X, float Y);
    void picDraw_MouseMove(int Button, int Shift, float X, float Y);
    void picDraw_KeyDown(int KeyCode, int Shift);
    void UserControl_KeyDown(int KeyCode, int Shift);
    void KeyCheck(int KeyCode, int Shift);
    void picDraw_Paint(QPainter& painter);

    bool SaveBMP_RP(const QString& path, int x, int y, int width, int height, QString* errorText);

    // Applies a size the control took while hidden (its resize event waits
    // until it is shown) to the surface and the projection.
    void syncSurfaceSize();
    bool makeCurrent();
    // Chooses where the frame's calls go and binds the framebuffer.
    void beginFrame();
    // Reports a frame that could not be drawn, unless one was reported since
    // the last frame shown or property change. A failure met while the
    // surface paints is reported after the paint: a modal box inside it would
    // paint again.
    void reportFrameFailure(const QString& routine, const QString& description);
    void drawMeterScale();
    void drawOpenSide();
    void boxCorners(float X, float Y, float Z, float L, float W, float H, float c[8][3]) const;
    void deleteTextures();
    // The labelled box; pallet: blending on and edges 0.8 darker instead of 0.1.
    void drawLabelledBox(float X, float Y, float Z, float L, float W, float H, qint16 R, qint16 G,
                         qint16 B, qint32 xIdBox, bool pallet);
    template <typename T> void assign(T& field, T value, const char* name);
    struct PersistedField;
    static const std::vector<PersistedField>& persistedFields();

    DrawSink& sink() { return *m_frameSink; }

    bool m_AutoRedraw = false;
    qint32 m_BackColor = 0;
    bool m_ActiveStopView = false;
    qint32 m_CurrentStopView = 0;
    bool m_HighlightsLast = false;
    bool m_ShowOnlyLast = false;
    bool m_ShowTextOnBox = false;
    bool m_LoadRightToLeft = false;
    bool m_LoadFromWidth = false;
    bool m_LoadFromTop = false;
    bool m_ShowOpenSide = false;
    bool m_ShowMeters = false;
    float m_DrawFinoA = 0;
    std::unique_ptr<cItems> m_Items;
    float m_ContainerL = 0;
    float m_ContainerW = 0;
    float m_ContainerH = 0;
    float m_ContainerSpess = 0;

    float m_AspectRatio = 0;
    CameraMath::Matrix4 m_RotationMatrix{};
    CameraMath::Vec3 m_SceneCenter{};
    CameraMath::Vec3 m_BoxMin{};
    CameraMath::Vec3 m_BoxMax{};
    CameraMath::Vec3 m_BoxEyeMin{};
    CameraMath::Vec3 m_BoxEyeMax{};
    float m_LastMouseX = 0;
    float m_LastMouseY = 0;

    qint32 m_TextureCount = 0;
    std::vector<qint32> m_TextureBoxIds;
    std::vector<quint32> m_TextureNames;
    QStringList m_TextureCodes;
    bool m_texturesBuilt = false;
    bool m_frameFailureReported = false;

    DrawSurface* m_picDraw = nullptr;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QSize m_syncedSize{-1, -1};
    QSize m_viewportSize;
    QImage m_frame;
    bool m_packInvert = false; // the context can read rows top first
    GlDrawSink m_glSink;
    NullDrawSink m_nullSink;
    DrawSink* m_testSink = nullptr;
    DrawSink* m_frameSink = &m_nullSink;
};
