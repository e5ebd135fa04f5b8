// Draw3D's rendering context: an OpenGL compatibility-profile context on an
// off-screen surface, a framebuffer object of the control's size as the
// drawing target, the projection, the presentation of a finished frame and
// the box label textures.
#include "render3d/draw3d.h"

#include "render3d/drawsurface.h"
#include "render3d/labelimage.h"
#include "render3d/render3dreport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
qint32 nextContextHandle() {
    static qint32 handle = 0;
    return ++handle;
}

void uploadLabel(const QImage& picture) {
    // Rows bottom first, so that texture coordinate t = 0 is the label's
    // bottom edge; QImage rows are padded to 4 bytes like the unpack default.
    const QImage rows = picture.convertToFormat(QImage::Format_RGB888).mirrored();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, rows.width(), rows.height(), 0, GL_RGB, GL_UNSIGNED_BYTE,
                 rows.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
} // namespace

bool Draw3D::CreateGLWindow(QWidget* Pict, int, int, int bits, bool) {
    if (bits < 0 || bits > 255) {
        Render3DReport::error(QStringLiteral("Draw3D.CreateGLWindow"),
                              QStringLiteral("Overflow: %1 colour bits.").arg(bits));
        return false;
    }
    const auto fail = [this](const char* text) {
        KillGLWindow();
        m_context.reset();
        m_surface.reset();
        Render3DReport::message(QStringLiteral("ERROR"), QString::fromLatin1(text));
        return false;
    };
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);

    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(format);
    m_surface->create();
    if (!m_surface->isValid())
        return fail("Can't Find A Suitable PixelFormat.");
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(m_surface->format());
    if (!m_context->create())
        return fail("Can't Create A GL Rendering Context.");
    hrc = nextContextHandle();
    if (!m_context->makeCurrent(m_surface.get()))
        return fail("Can't Activate The GL Rendering Context.");
    m_packInvert = m_context->hasExtension(QByteArrayLiteral("GL_MESA_pack_invert"));
    m_syncedSize = Pict->size();
    ReSizeGLScene(Pict->width(), Pict->height());
    if (!InitGL())
        return fail("Initialization Failed.");
    return true;
}

void Draw3D::GL_Inizitalize(QWidget* Pict) {
    CreateGLWindow(Pict, 8000, 4000, 32, false);
}

bool Draw3D::makeCurrent() {
    return hrc != 0 && m_context && m_context->makeCurrent(m_surface.get());
}

bool Draw3D::InitGL() {
    if (!makeCurrent())
        return false;
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    return true;
}

void Draw3D::ReSizeGLScene(int Width, int Height) {
    if (Height == 0)
        Height = 1;
    m_AspectRatio = static_cast<float>(double(Width) / double(Height));
    m_viewportSize = QSize(Width, Height);
    if (!makeCurrent())
        return;
    if (Width <= 0) {
        m_fbo.reset();
    } else if (!m_fbo || m_fbo->size() != m_viewportSize) {
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(
            m_viewportSize, QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!m_fbo->isValid()) {
            m_fbo.reset();
            Render3DReport::error(
                QStringLiteral("Draw3D.ReSizeGLScene"),
                QStringLiteral("No drawing buffer of %1 x %2 pixels could be created.")
                    .arg(Width)
                    .arg(Height));
        }
    }
    if (m_fbo)
        m_fbo->bind();
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, m_AspectRatio, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Draw3D::beginFrame() {
    syncSurfaceSize();
    if (m_testSink) {
        m_frameSink = m_testSink;
        return;
    }
    if (makeCurrent() && m_fbo && m_fbo->bind()) {
        m_frameSink = &m_glSink;
        return;
    }
    m_frameSink = &m_nullSink;
}

void Draw3D::DrawEND() {
    sink().finish();
    if (m_frameSink != &m_glSink || !makeCurrent() || !m_fbo)
        return;
    // The frame is read back from the framebuffer and presented by the
    // surface's paint event; on llvmpipe the read is a memory copy. Mesa can
    // deliver the rows top first, which saves turning the picture over.
    QImage frame(m_fbo->size(), QImage::Format_RGB32);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (m_packInvert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, frame.width(), frame.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 frame.bits());
    if (m_packInvert) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        m_frame = std::move(frame);
    } else {
        m_frame = std::move(frame).mirrored();
    }
    m_picDraw->update();
}

void Draw3D::KillGLWindow() {
    if (hrc == 0)
        return;
    // The textures and the framebuffer are freed in the context when it can
    // still be made current; one that cannot (refused at its creation, or
    // lost) takes them with it when it is deleted. Releasing a context never
    // fails, so there is nothing here the planner could be told.
    if (makeCurrent()) {
        deleteTextures();
        m_fbo.reset();
        m_context->doneCurrent();
    }
    m_fbo.reset();
    m_context.reset();
    m_surface.reset();
    hrc = 0;
}

void Draw3D::deleteTextures() {
    for (const quint32 name : m_TextureNames) {
        if (name != 0) {
            const GLuint texture = name;
            glDeleteTextures(1, &texture);
        }
    }
}

void Draw3D::LoadAllTextures() {
    // Textures of the earlier build are released: a viewer that steps through
    // many containers would otherwise fill the context with dead labels.
    if (makeCurrent())
        deleteTextures();
    m_TextureCount = 0;
    m_TextureBoxIds.assign(1, 0);
    m_TextureNames.assign(1, 0);
    m_TextureCodes = QStringList{QString()};
    m_texturesBuilt = true;
    if (!m_Items)
        return;
    for (int i = 1; i <= m_Items->Count(); ++i) {
        const cItem* item = m_Items->at(i);
        bool found = false;
        for (qint32 slot = 0; slot <= m_TextureCount && !found; ++slot)
            found = m_TextureBoxIds[std::size_t(slot)] == item->IdBox;
        if (found)
            continue;
        ++m_TextureCount;
        m_TextureBoxIds.push_back(item->IdBox);
        m_TextureNames.push_back(0);
        LoadTexture(*item, m_TextureCount);
    }
}

bool Draw3D::LoadTexture(const cItem& xItm, qint32 TextMaxId) {
    if (TextMaxId < 1)
        return false;
    const QString code = xItm.Code.trimmed();
    while (m_TextureCodes.size() <= TextMaxId)
        m_TextureCodes.append(QString());
    m_TextureCodes[TextMaxId] = code;
    if (m_TextureNames.size() <= std::size_t(TextMaxId))
        m_TextureNames.resize(std::size_t(TextMaxId) + 1, 0);
    const QImage label = LabelImage::render(code);
    if (label.isNull() || !makeCurrent())
        return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    m_TextureNames[std::size_t(TextMaxId)] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    uploadLabel(label);
    return true;
}

void Draw3D::LoadTextureS(const QString& fileName, qint32 Index) {
    const QImage picture(fileName, "BMP");
    if (picture.isNull()) {
        Render3DReport::error(QStringLiteral("Draw3D.LoadTextureS"),
                              QStringLiteral("\"%1\" is not a readable BMP file.").arg(fileName));
        return;
    }
    if (Index < 0 || !makeCurrent())
        return;
    if (m_TextureNames.size() <= std::size_t(Index))
        m_TextureNames.resize(std::size_t(Index) + 1, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_TextureNames[std::size_t(Index)] = name;
    glBindTexture(GL_TEXTURE_2D, name);
    uploadLabel(picture);
}
