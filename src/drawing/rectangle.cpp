// The gradient panel: see rectangle.h.
#include "drawing/rectangle.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QPainter>

#include <algorithm>

namespace Gleamforms {

Rectangle::Rectangle(QWidget* parent) : GlossySurface(parent) {
    // WA_OpaquePaintEvent lets Qt skip erasing the background, because paintEvent fills the whole
    // rect itself before drawing the panel.
    resize(100, 100);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Rectangle::setBorderSize(qint16 value) {
    // Only 0 and 1 survive: 5 becomes 1 and -3 becomes 0. PaintPanel draws the frame only when the
    // width is 1.
    BorderSize_ = std::clamp<qint16>(value, 0, 1);
    changed("BorderSize");
}
void Rectangle::setGradientColor1(OleColor value) {
    GradientColor1_ = value;
    changed("GradientColor1");
}
void Rectangle::setGradientColor2(OleColor value) {
    GradientColor2_ = value;
    changed("GradientColor2");
}
void Rectangle::setLucido(bool value) {
    Lucido_ = value;
    changed("Lucido");
}
void Rectangle::setBackColor(OleColor value) {
    BackColor_ = value;
    changed("BackColor");
}
void Rectangle::setSurfaceFont(const QFont& value) {
    // The font is the widget's own QWidget font, so Font() reads it back through font().
    setFont(value);
    changed("Font");
}
void Rectangle::setSurfaceEnabled(bool value) {
    setEnabled(value);
    changed("Enabled");
}
void Rectangle::setGradientUnico(bool value) {
    GradientUnico_ = value;
    changed("GradientUnico");
}

quintptr Rectangle::hWnd() const {
    return static_cast<quintptr>(effectiveWinId());
}

void Rectangle::Redraw() {
    repaint();
}

// The hook repaints through Redraw, which paints at once. Refresh, by contrast, only queues a
// paint with update().
void Rectangle::redrawAfterWrite() {
    Redraw();
}

void Rectangle::Refresh() {
    update();
}

void Rectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The surface is filled with surfaceColour_ first, so the pixels outside the inset gradient or
    // gloss area are never left unpainted.
    painter.fillRect(rect(), bPaint::toQColor(surfaceColour_));
    PaintPanel(painter);
}

void Rectangle::PaintPanel(QPainter& hdc) {
    hdc.setRenderHint(QPainter::Antialiasing, false);
    const double w = width();
    const double h = height();
    const double b = BorderSize_;
    // Each corner is converted from doubles to integer pixels through roundHalfEven.
    const PointAt at = [](double x, double y) {
        return QPoint(static_cast<int>(roundHalfEven(x)), static_cast<int>(roundHalfEven(y)));
    };

    // Lucido takes precedence over GradientUnico: gloss first, then flat, and only then the
    // two-colour gradient. The area is inset by the border width, so with BorderSize 1 on 100 ×
    // 100 the gloss spans (1,1) to (99,99).
    if (Lucido_) {
        PaintGloss(hdc, BackColor_, b, b, w - b, h - b, at);
    } else if (GradientUnico_) {
        // Flat painting also stores its colour as the surface colour, so later paint events start
        // from GradientColor1.
        surfaceColour_ = GradientColor1_;
        hdc.fillRect(rect(), bPaint::toQColor(surfaceColour_));
    } else {
        bPaint::GradientPolygon(hdc, {at(b, b), at(w - b, b), at(w - b, h - b), at(b, h - b)},
                                GradientColor1_, GradientColor2_, 1);
    }
    // The frame is drawn last over the full widget rect and covers the outer pixel ring that the
    // inset fill leaves.
    if (BorderSize_ == 1)
        bPaint::DrawFrame(hdc, 0, 0, width(), height(), BorderColor());
}

QFont Rectangle::containerFont() const {
    return parentWidget() ? parentWidget()->font() : QFont();
}

// The gloss keys from GlossySurface are written first. The key order here matches ReadProperties.
void Rectangle::WriteProperties(QVariantMap& bag) const {
    using namespace PropertyBag;
    writeGloss(bag);
    writeColour(bag, "BackColor", BackColor_, 0xC0C0C0u);
    write(bag, "Font", QVariant::fromValue(font()), QVariant::fromValue(containerFont()));
    write(bag, "Enabled", isEnabled(), true);
    write(bag, "Lucido", Lucido_, true);
    writeColour(bag, "GradientColor1", GradientColor1_, 0xB5E9FFu);
    writeColour(bag, "GradientColor2", GradientColor2_, 0x009EEBu);
    write(bag, "BorderSize", BorderSize_, qint16(1));
    write(bag, "GradientUnico", GradientUnico_, true);
}

void Rectangle::ReadProperties(const QVariantMap& bag) {
    using namespace PropertyBag;
    readGloss(bag);
    BackColor_ = readColour(bag, "BackColor", 0xC0C0C0u);
    // The font default is the parent's font at load time, so a panel saved without a Font key
    // takes the container's current font.
    setFont(readFont(bag, "Font", containerFont()));
    setEnabled(readBool(bag, "Enabled", true));
    Lucido_ = readBool(bag, "Lucido", true);
    GradientColor1_ = readColour(bag, "GradientColor1", 0xB5E9FFu);
    GradientColor2_ = readColour(bag, "GradientColor2", 0x009EEBu);
    // The width is not clamped. A stored 7 stays 7: the content is inset by 7 pixels and no frame
    // is drawn, since the frame needs exactly 1.
    BorderSize_ = readShort(bag, "BorderSize", 1);
    GradientUnico_ = readBool(bag, "GradientUnico", true);
}

} // namespace Gleamforms
