// What the glossy painted controls share: see glossysurface.h.
#include "drawing/glossysurface.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QPainter>

#include <algorithm>

namespace Gleamforms {

namespace {
// White in the 0x00BBGGRR form; every shade blends the base colour toward it.
constexpr OleColor kWhite = 0xFFFFFFu;
} // namespace

GlossySurface::GlossySurface(QWidget* parent) : MouseSurface(parent) {}

void GlossySurface::changed(const char* name) {
    emit PropertyChanged(QString::fromLatin1(name));
    redrawAfterWrite();
}

void GlossySurface::setAltezzaSpecchio(double value) {
    // Clamped so the mirror band never reaches past the control: 1.5 stores 1, and the mirror then
    // ends at the bottom of the control.
    AltezzaSpecchio_ = std::clamp(value, 0.0, 1.0);
    changed("AltezzaSpecchio");
}
void GlossySurface::setSfumatura(int index, const char* name, qint16 value) {
    // Indices 0 and 1 grade the mirror band, and 2 and 3 grade the fuller band; -5 stores 0 and
    // 300 stores 255.
    Sfumatura_[index] = std::clamp<qint16>(value, 0, 255);
    changed(name);
}
void GlossySurface::setSfumatura1(qint16 value) {
    setSfumatura(0, "Sfumatura1", value);
}
void GlossySurface::setSfumatura2(qint16 value) {
    setSfumatura(1, "Sfumatura2", value);
}
void GlossySurface::setSfumatura3(qint16 value) {
    setSfumatura(2, "Sfumatura3", value);
}
void GlossySurface::setSfumatura4(qint16 value) {
    setSfumatura(3, "Sfumatura4", value);
}
void GlossySurface::setBorderColor(OleColor value) {
    BorderColor_ = value;
    changed("BorderColor");
}

void GlossySurface::PaintGloss(QPainter& hdc, OleColor base, double left, double top, double right,
                               double bottom, PointAt at) const {
    // The mirror height comes from the whole control's height, not from the top-to-bottom span: a
    // 20-pixel control with 0.45 gives 9, whatever top and bottom are passed.
    const double m = height() * AltezzaSpecchio_;
    // Each shade is the weight of the base colour's blend with white, read when the bar is
    // painted.
    const auto mix = [this, base](int index) {
        return bPaint::BlendWhite(base, kWhite, Sfumatura_[index]);
    };
    // The corners go through `at`, so each control decides how fractional coordinates become
    // pixels.
    bPaint::GradientPolygon(hdc, {at(left, top), at(right, top), at(right, m), at(left, m)}, mix(0),
                            mix(1), 1);
    bPaint::GradientPolygon(hdc, {at(left, m), at(right, m), at(right, bottom), at(left, bottom)},
                            mix(2), mix(3), 1);
}

// The keys and defaults here must match readGloss, so a saved design reads back with the same
// values.
void GlossySurface::writeGloss(QVariantMap& bag) const {
    using namespace PropertyBag;
    writeColour(bag, "BorderColor", BorderColor_, 0x808080u);
    write(bag, "Sfumatura1", Sfumatura_[0], qint16(130));
    write(bag, "Sfumatura2", Sfumatura_[1], qint16(200));
    write(bag, "Sfumatura3", Sfumatura_[2], qint16(255));
    write(bag, "Sfumatura4", Sfumatura_[3], qint16(170));
    write(bag, "AltezzaSpecchio", AltezzaSpecchio_, 0.45);
}

void GlossySurface::readGloss(const QVariantMap& bag) {
    using namespace PropertyBag;
    // The values go straight into the members, without the setters' clamping, so a stored
    // Sfumatura of 300 stays 300.
    BorderColor_ = readColour(bag, "BorderColor", 0x808080u);
    Sfumatura_[0] = readShort(bag, "Sfumatura1", 130);
    Sfumatura_[1] = readShort(bag, "Sfumatura2", 200);
    Sfumatura_[2] = readShort(bag, "Sfumatura3", 255);
    Sfumatura_[3] = readShort(bag, "Sfumatura4", 170);
    AltezzaSpecchio_ = readDouble(bag, "AltezzaSpecchio", 0.45);
}

} // namespace Gleamforms
