// Box label pictures for the 3D view's textures.
#include "render3d/labelimage.h"

#include <QFontMetrics>
#include <QPainter>

namespace LabelImage {

// Builds the label font and draws a box code in black on a white RGB image that is the size of the
// text plus the margin on every side.
QFont labelFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    return font;
}

QImage render(const QString& code) {
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    // With kMargin at 5, a code 40 pixels wide in a font 19 pixels high gives a 50 by 29 image.
    const int width = metrics.horizontalAdvance(code) + 2 * kMargin;
    const int height = metrics.height() + 2 * kMargin;
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The baseline sits at margin + ascent, so the tallest glyphs start right below the top
    // margin.
    painter.drawText(kMargin, kMargin + metrics.ascent(), code);
    painter.end();
    return image;
}

} // namespace LabelImage
