// Draw3D's snapshots: the current view redrawn and written as a 24-bit BMP.
#include "render3d/draw3d.h"

#include "render3d/drawsurface.h"
#include "render3d/render3dreport.h"
#include "render3d/snapshotfile.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

bool Draw3D::SaveBMP(const QString& xFile) {
    DrawAll();
    QString errorText;
    // The surface's own size; a snapshot that cannot be written is reported
    // rather than silently skipped, so the printout knows its picture is missing.
    if (!SaveBMP_RP(xFile, 0, 0, m_picDraw->width(), m_picDraw->height(), &errorText)) {
        Render3DReport::error(QStringLiteral("Draw3D.SaveBMP"), errorText);
        return false;
    }
    return true;
}

bool Draw3D::SaveBMP_RP(const QString& path, int x, int y, int width, int height,
                        QString* errorText) {
    if (!makeCurrent() || !m_fbo || !m_fbo->bind()) {
        *errorText =
            QStringLiteral("The view has no drawing surface to take \"%1\" from.").arg(path);
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (x + width > viewport[2])
        width = viewport[2] - x;
    if (y + height > viewport[3])
        height = viewport[3] - y;
    if (x < 0 || y < 0 || width <= 0 || height <= 0) {
        *errorText = QStringLiteral("The snapshot rectangle lies outside the view.");
        return false;
    }
    QByteArray pixels(SnapshotFile::rowBytes(width) * height, '\0');
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    SnapshotFile::swapRedBlue(pixels, width, height);
    return SnapshotFile::write(path, width, height, pixels, errorText);
}
