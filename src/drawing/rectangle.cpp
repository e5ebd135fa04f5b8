// The gradient panel: see rectangle.h.
#include "drawing/rectangle.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QPainter>

#include <algorithm>

namespace Gleamforms {

namespace {
constexpr OleColor kWhite = 0xFFFFFFu;
} // namespace

Rectangle::Rectangle(QWidget* parent) : MouseSurface(parent) {
    resize(100, 100);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Rectangle::changed(const char* name) {
    emit PropertyChanged(QString::fromLatin1(name));
    Redraw();
}

void Rectangle::setBorderSize(qint16 value) {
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
void Rectangle::setAltezzaSpecchio(double value) {
    AltezzaSpecchio_ = std::clamp(value, 0.0, 1.0);
    changed("AltezzaSpecchio");
}
void Rectangle::setSfumatura(int index, const char* name, qint16 value) {
    Sfumatura_[index] = std::clamp<qint16>(value, 0, 255);
    changed(name);
}
void Rectangle::setSfumatura1(qint16 value) {
    setSfumatura(0, "Sfumatura1", value);
}
void Rectangle::setSfumatura2(qint16 value) {
    setSfumatura(1, "Sfumatura2", value);
}
void Rectangle::setSfumatura3(qint16 value) {
    setSfumatura(2, "Sfumatura3", value);
}
void Rectangle::setSfumatura4(qint16 value) {
    setSfumatura(3, "Sfumatura4", value);
}
void Rectangle::setBorderColor(OleColor value) {
    BorderColor_ = value;
    changed("BorderColor");
}
void Rectangle::setBackColor(OleColor value) {
    BackColor_ = value;
    changed("BackColor");
}
void Rectangle::setSurfaceFont(const QFont& value) {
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

void Rectangle::Refresh() {
    update();
}

void Rectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), bPaint::toQColor(surfaceColour_));
    PaintPanel(painter);
}

void Rectangle::PaintPanel(QPainter& hdc) {
    hdc.setRenderHint(QPainter::Antialiasing, false);
    const double w = width();
    const double h = height();
    const double b = BorderSize_;
    const double m = h * AltezzaSpecchio_;
    const auto at = [](double x, double y) {
        return QPoint(static_cast<int>(roundHalfEven(x)), static_cast<int>(roundHalfEven(y)));
    };

    if (Lucido_) {
        const auto mix = [this](int index) {
            return bPaint::BlendWhite(BackColor_, kWhite, Sfumatura_[index]);
        };
        bPaint::GradientPolygon(hdc, {at(b, b), at(w - b, b), at(w - b, m), at(b, m)}, mix(0),
                                mix(1), 1);
        bPaint::GradientPolygon(hdc, {at(b, m), at(w - b, m), at(w - b, h - b), at(b, h - b)},
                                mix(2), mix(3), 1);
    } else if (GradientUnico_) {
        surfaceColour_ = GradientColor1_;
        hdc.fillRect(rect(), bPaint::toQColor(surfaceColour_));
    } else {
        bPaint::GradientPolygon(hdc, {at(b, b), at(w - b, b), at(w - b, h - b), at(b, h - b)},
                                GradientColor1_, GradientColor2_, 1);
    }
    if (BorderSize_ == 1)
        bPaint::DrawFrame(hdc, 0, 0, width(), height(), BorderColor_);
}

QFont Rectangle::containerFont() const {
    return parentWidget() ? parentWidget()->font() : QFont();
}

void Rectangle::WriteProperties(QVariantMap& bag) const {
    using namespace PropertyBag;
    writeColour(bag, "BorderColor", BorderColor_, 0x808080u);
    writeColour(bag, "BackColor", BackColor_, 0xC0C0C0u);
    write(bag, "Sfumatura1", Sfumatura_[0], qint16(130));
    write(bag, "Sfumatura2", Sfumatura_[1], qint16(200));
    write(bag, "Sfumatura3", Sfumatura_[2], qint16(255));
    write(bag, "Sfumatura4", Sfumatura_[3], qint16(170));
    write(bag, "AltezzaSpecchio", AltezzaSpecchio_, 0.45);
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
    BorderColor_ = readColour(bag, "BorderColor", 0x808080u);
    BackColor_ = readColour(bag, "BackColor", 0xC0C0C0u);
    Sfumatura_[0] = readShort(bag, "Sfumatura1", 130);
    Sfumatura_[1] = readShort(bag, "Sfumatura2", 200);
    Sfumatura_[2] = readShort(bag, "Sfumatura3", 255);
    Sfumatura_[3] = readShort(bag, "Sfumatura4", 170);
    AltezzaSpecchio_ = readDouble(bag, "AltezzaSpecchio", 0.45);
    setFont(readFont(bag, "Font", containerFont()));
    setEnabled(readBool(bag, "Enabled", true));
    Lucido_ = readBool(bag, "Lucido", true);
    GradientColor1_ = readColour(bag, "GradientColor1", 0xB5E9FFu);
    GradientColor2_ = readColour(bag, "GradientColor2", 0x009EEBu);
    BorderSize_ = readShort(bag, "BorderSize", 1);
    GradientUnico_ = readBool(bag, "GradientUnico", true);
}

} // namespace Gleamforms
