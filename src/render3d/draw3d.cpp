// Draw3D: creation, properties, persisted properties, resize, presentation
// and input. The context, the frame and the snapshots live in draw3dcontext.cpp,
// draw3dframe.cpp and draw3dsnapshot.cpp.
#include "render3d/draw3d.h"

#include "render3d/drawsurface.h"
#include "render3d/viewinput.h"

#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

#include <variant>

namespace {
// Default of BackColor: ReadProperties uses it for a missing key, and WriteProperties leaves an
// equal value out.
constexpr qint32 kDefaultBackColor = 0xE0E0E0;
// Filled by picDraw_Paint, read as a QRgb, when no frame of the surface's size exists.
constexpr qint32 kSurfaceBackColor = 0x808080;
} // namespace

// One persisted property: its stored key, the member it reads and writes (the variant's
// alternative fixes the value type) and its default.
struct Draw3D::PersistedField {
    const char* key;
    std::variant<float Draw3D::*, bool Draw3D::*, qint32 Draw3D::*> field;
    QVariant defaultValue; // invalid: the surface's AutoRedraw setting
};

const std::vector<Draw3D::PersistedField>& Draw3D::persistedFields() {
    // Built once on first use; ReadProperties assigns in this order.
    static const std::vector<PersistedField> fields = {
        {"ContainerL", &Draw3D::m_ContainerL, 4500.0f},
        {"ContainerW", &Draw3D::m_ContainerW, 2200.0f},
        {"ContainerH", &Draw3D::m_ContainerH, 1800.0f},
        {"ContainerSpess", &Draw3D::m_ContainerSpess, 144.0f},
        {"ShowMeters", &Draw3D::m_ShowMeters, true},
        {"ShowOpenSide", &Draw3D::m_ShowOpenSide, true},
        {"LoadRightToLeft", &Draw3D::m_LoadRightToLeft, false},
        {"LoadFromWidth", &Draw3D::m_LoadFromWidth, false},
        {"LoadFromTop", &Draw3D::m_LoadFromTop, false},
        {"ShowTextOnBox", &Draw3D::m_ShowTextOnBox, true},
        {"ShowOnlyLast", &Draw3D::m_ShowOnlyLast, false},
        {"HighlightsLast", &Draw3D::m_HighlightsLast, true},
        {"CurrentStopView", &Draw3D::m_CurrentStopView, qint32(0)},
        {"ActiveStopView", &Draw3D::m_ActiveStopView, false},
        {"BackColor", &Draw3D::m_BackColor, kDefaultBackColor},
        {"DrawFinoA", &Draw3D::m_DrawFinoA, 0.0f},
        {"AutoRedraw", &Draw3D::m_AutoRedraw, QVariant()},
    };
    return fields;
}

Draw3D::Draw3D(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Draw3D"));
    setFocusPolicy(Qt::StrongFocus);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x00));
    setPalette(background);
    setAutoFillBackground(true);
    m_picDraw = new DrawSurface(this);

    // Nothing is drawn yet and the sizes are 0: this only sets the camera of
    // the perspective preset.
    ZoomAll(false, 0);
    GL_Inizitalize(m_picDraw);
    // Starts with one empty code before any label texture is loaded.
    m_TextureCodes = QStringList{QString()};
}

Draw3D::~Draw3D() {
    KillGLWindow();
}

QWidget* Draw3D::picDraw() const {
    return m_picDraw;
}

// T is deduced from both arguments, so each setter passes a value of the field's exact type.
// Resetting the flag lets the next failing frame be reported again.
template <typename T> void Draw3D::assign(T& field, T value, const char* name) {
    field = value;
    // A scene the host changed is a new scene: its failure is told anew.
    m_frameFailureReported = false;
    emit PropertyChanged(QString::fromLatin1(name));
}

void Draw3D::setAutoRedraw(bool value) {
    assign(m_AutoRedraw, value, "AutoRedraw");
    // Only this setter also updates the surface, whose autoRedraw is the default that AutoRedraw
    // is read and written against.
    m_picDraw->autoRedraw = value;
}
void Draw3D::setBackColor(qint32 value) {
    assign(m_BackColor, value, "BackColor");
}
void Draw3D::setActiveStopView(bool value) {
    assign(m_ActiveStopView, value, "ActiveStopView");
}
void Draw3D::setCurrentStopView(qint32 value) {
    assign(m_CurrentStopView, value, "CurrentStopView");
}
void Draw3D::setHighlightsLast(bool value) {
    assign(m_HighlightsLast, value, "HighlightsLast");
}
void Draw3D::setShowOnlyLast(bool value) {
    assign(m_ShowOnlyLast, value, "ShowOnlyLast");
}
void Draw3D::setShowTextOnBox(bool value) {
    assign(m_ShowTextOnBox, value, "ShowTextOnBox");
}
void Draw3D::setLoadRightToLeft(bool value) {
    assign(m_LoadRightToLeft, value, "LoadRightToLeft");
}
void Draw3D::setLoadFromWidth(bool value) {
    assign(m_LoadFromWidth, value, "LoadFromWidth");
}
void Draw3D::setLoadFromTop(bool value) {
    assign(m_LoadFromTop, value, "LoadFromTop");
}
void Draw3D::setShowOpenSide(bool value) {
    assign(m_ShowOpenSide, value, "ShowOpenSide");
}
void Draw3D::setShowMeters(bool value) {
    assign(m_ShowMeters, value, "ShowMeters");
}
void Draw3D::setDrawFinoA(float value) {
    assign(m_DrawFinoA, value, "DrawFinoA");
}
void Draw3D::setContainerL(float value) {
    assign(m_ContainerL, value, "ContainerL");
}
void Draw3D::setContainerW(float value) {
    assign(m_ContainerW, value, "ContainerW");
}
void Draw3D::setContainerH(float value) {
    assign(m_ContainerH, value, "ContainerH");
}
void Draw3D::setContainerSpess(float value) {
    assign(m_ContainerSpess, value, "ContainerSpess");
}

cItems* Draw3D::Items() {
    // Created on first use, so a host may fill Items() without calling InitProperties.
    if (!m_Items)
        m_Items = std::make_unique<cItems>();
    return m_Items.get();
}

void Draw3D::InitProperties() {
    // A new list replaces the old one. Items handed out earlier stay alive in their shared
    // pointers but are no longer drawn.
    m_Items = std::make_unique<cItems>();
    ReadProperties({});
}

void Draw3D::ReadProperties(const QVariantMap& stored) {
    for (const PersistedField& entry : persistedFields()) {
        const QString key = QString::fromLatin1(entry.key);
        // AutoRedraw's default is whatever the surface holds at this moment.
        QVariant value =
            entry.defaultValue.isValid() ? entry.defaultValue : QVariant(m_picDraw->autoRedraw);
        // Linear, case-insensitive scan where the first match in the map's key order wins. With
        // both "BackColor" and "backcolor" stored, the uppercase one is taken. Keys that name no
        // field are ignored.
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                value = it.value();
                break;
            }
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // T comes from the member pointer, so one lambda serves float, bool and qint32. A
                // value that does not convert gives T's zero value.
                this->*member = value.value<T>();
            },
            entry.field);
    }
}

QVariantMap Draw3D::WriteProperties() const {
    QVariantMap stored;
    for (const PersistedField& entry : persistedFields()) {
        const QVariant defaultValue =
            entry.defaultValue.isValid() ? entry.defaultValue : QVariant(m_picDraw->autoRedraw);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                const T value = this->*member;
                // Exact comparison, so ContainerL 4500.5 is stored and 4500 is not. Keys are
                // written in the table's spelling, which ReadProperties matches in any case.
                if (value != defaultValue.value<T>())
                    stored.insert(QString::fromLatin1(entry.key), QVariant::fromValue(value));
            },
            entry.field);
    }
    return stored;
}

void Draw3D::syncSurfaceSize() {
    // m_syncedSize starts at -1 x -1, so the first call always sizes the surface and the
    // projection.
    if (size() == m_syncedSize)
        return;
    m_syncedSize = size();
    m_picDraw->setGeometry(0, 0, width(), height());
    ReSizeGLScene(m_picDraw->width(), m_picDraw->height());
}

void Draw3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncSurfaceSize();
}

void Draw3D::picDraw_Paint(QPainter& painter) {
    // A frame is drawn when there is none yet or the surface changed size
    // since; otherwise the finished frame is only presented.
    if (m_frame.isNull() || m_frame.size() != m_picDraw->size())
        DrawAll();
    // Checked again after DrawAll. A failed frame leaves none of this size, so the surface is
    // filled and any older frame is drawn over its top-left corner, e.g. a 320 x 240 frame on a
    // 400 x 300 surface.
    if (m_frame.isNull() || m_frame.size() != m_picDraw->size())
        painter.fillRect(m_picDraw->rect(), QColor::fromRgb(QRgb(kSurfaceBackColor)));
    if (!m_frame.isNull())
        painter.drawImage(0, 0, m_frame);
}

// Only the position is kept; button and shift are ignored here.
void Draw3D::picDraw_MouseDown(int, int, float X, float Y) {
    m_LastMouseX = X;
    m_LastMouseY = Y;
}

void Draw3D::picDraw_MouseMove(int Button, int Shift, float X, float Y) {
    ViewInput::Camera camera = cameraState();
    // The step is last minus current: moving the mouse 5 pixels right passes -5 for X. The frame
    // is redrawn even when the move changed nothing. The position is stored afterwards, so the
    // next move is measured from here.
    if (ViewInput::applyMouseMove(camera, Button, Shift, m_LastMouseX - X, m_LastMouseY - Y))
        moveCamera(camera);
    DrawAll();
    m_LastMouseX = X;
    m_LastMouseY = Y;
}

void Draw3D::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    UserControl_KeyDown(ViewInput::keyCode(event->key(), keypad),
                        ViewInput::shiftState(event->modifiers()));
}

void Draw3D::picDraw_KeyDown(int KeyCode, int Shift) {
    KeyCheck(KeyCode, Shift);
}

void Draw3D::UserControl_KeyDown(int KeyCode, int Shift) {
    KeyCheck(KeyCode, Shift);
}

void Draw3D::KeyCheck(int KeyCode, int Shift) {
    // Unlike a mouse move, a key always reports MoveScene, whether or not applyKey changed the
    // camera.
    ViewInput::Camera camera = cameraState();
    ViewInput::applyKey(camera, KeyCode, Shift);
    moveCamera(camera);
    DrawAll();
}

ViewInput::Camera Draw3D::cameraState() const {
    // Positional brace initialisation: the order must follow ViewInput::Camera's members.
    return {zZoom, xZoom, yZoom, zRotation, xRotation, yRotation};
}

void Draw3D::moveCamera(const ViewInput::Camera& camera) {
    zZoom = camera.zZoom;
    xZoom = camera.xZoom;
    yZoom = camera.yZoom;
    zRotation = camera.zRotation;
    xRotation = camera.xRotation;
    yRotation = camera.yRotation;
    // MoveScene takes the zooms x, y, z and then the rotations x, y, z, not the field order above.
    emit MoveScene(xZoom, yZoom, zZoom, xRotation, yRotation, zRotation);
}
