// The glossy progress bar: see progresslucid.h.
#include "drawing/progresslucid.h"

#include "drawing/bpaint.h"
#include "drawing/propertybag.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gleamforms {

namespace {

constexpr OleColor kWhite = 0xFFFFFFu;

qint16 toShort(double value) {
    // A filled width beyond 16 bits (or undefined, with MaxValue 0) must
    // still paint: it is held within the 16-bit range, undefined as 0.
    if (std::isnan(value))
        return 0;
    // Rounding comes before clamping: 2.5 becomes 2, and 40000 becomes 32767.
    return static_cast<qint16>(std::clamp(roundHalfEven(value),
                                          double(std::numeric_limits<qint16>::min()),
                                          double(std::numeric_limits<qint16>::max())));
}

} // namespace

ProgressLucid::ProgressLucid(QWidget* parent) : GlossySurface(parent) {
    resize(200, 20);
    // The paint event covers every pixel with the surface image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressLucid::redrawAfterWrite() {
    // Forces the next drawing, because a colour or shade write changes the picture without moving
    // the fill.
    lastPaintedWidth_ = -1;
    drawAtOnce();
}

void ProgressLucid::setBarColor(OleColor value) {
    BarColor_ = value;
    changed("BarColor");
}
void ProgressLucid::setTubeColor(OleColor value) {
    // The background colour only fills a newly made surface image; the current image keeps the old
    // one until a paint event or a resize remakes it.
    surfaceColour_ = value;
    TubeColor_ = value;
    changed("TubeColor");
}

void ProgressLucid::setMinValue(double value) {
    // With MaxValue 100, a minimum of 150 becomes 99, and Value 50 is then raised to 99 while the
    // old minimum still holds.
    if (value >= MaxValue_)
        value = MaxValue_ - 1;
    if (Value_ < value)
        setValue(value);
    MinValue_ = value;
    changed("MinValue");
}

void ProgressLucid::setMaxValue(double value) {
    // With MinValue 0, a maximum of -5 becomes 1, and Value 50 is then lowered to 1.
    if (value <= MinValue_)
        value = MinValue_ + 1;
    if (Value_ > value)
        setValue(value);
    MaxValue_ = value;
    changed("MaxValue");
}

void ProgressLucid::setValue(double value) {
    if (value > MaxValue_)
        value = MaxValue_;
    if (value < MinValue_)
        value = MinValue_;
    // PropertyChanged is raised here without changed, so lastPaintedWidth_ survives; on a
    // 200-pixel bar with MaxValue 100, Values 50 and 50.2 both fill 100 pixels, and the second
    // write draws nothing.
    Value_ = value;
    emit PropertyChanged(QStringLiteral("Value"));
    drawAtOnce();
}

void ProgressLucid::resizeEvent(QResizeEvent* event) {
    // A new size moves every coordinate, so the next drawing must happen even with the same filled
    // width.
    lastPaintedWidth_ = -1;
    MouseSurface::resizeEvent(event);
}

void ProgressLucid::paintEvent(QPaintEvent*) {
    // Only drawAtOnce sets showOnly_; any other paint, such as an expose, rebuilds the surface
    // image in the background colour.
    if (!showOnly_ || surface_.size() != size()) {
        // A paint from the window system: the surface is cleared to its
        // background and the bar painted whole.
        surface_ = QImage(size(), QImage::Format_RGB32);
        surface_.fill(bPaint::toQColor(surfaceColour_));
        lastPaintedWidth_ = -1;
        PaintBar();
    }
    // Cleared so that the next paint from the window system repaints the bar whole.
    showOnly_ = false;
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
}

void ProgressLucid::drawAtOnce() {
    // Only a drawing that changed something asks for a repaint; Qt may merge several updates into
    // one paint.
    if (PaintBar()) {
        showOnly_ = true;
        update();
    }
}

bool ProgressLucid::PaintBar() {
    const double w = width();
    const double h = height();
    // The fill is measured from 0, not from MinValue: width 200, MaxValue 100 and Value 30 give 60
    // pixels and 30 per cent.
    const double f = w / MaxValue_ * Value_;
    const double percent = 100 / MaxValue_ * Value_;
    const qint16 filled = toShort(f);
    if (filled == lastPaintedWidth_)
        return false;
    // A surface image made here, before any paint event or after a resize, starts in the
    // background colour.
    if (surface_.size() != size()) {
        surface_ = QImage(size(), QImage::Format_RGB32);
        surface_.fill(bPaint::toQColor(surfaceColour_));
    }

    QPainter hdc(&surface_);
    hdc.setRenderHint(QPainter::Antialiasing, false);
    const PointAt at = [](double x, double y) {
        return QPoint(toShort(x), toShort(y));
    };
    const auto mix = [](OleColor base, qint16 weight) {
        return bPaint::BlendWhite(base, kWhite, weight);
    };
    // A NaN fill width is taken as 0, so the tube section starts at the left edge.
    const double fx = std::isnan(f) ? 0 : f;
    // The filled section runs from x 1 to the fill and the tube from the fill to w - 1, both
    // inside the one-pixel frame drawn after them.
    const std::pair<OleColor, std::pair<double, double>> parts[] = {{BarColor_, {1, fx}},
                                                                    {TubeColor_, {fx, w - 1}}};
    for (const auto& [base, span] : parts)
        PaintGloss(hdc, base, span.first, 1, span.second, h - 1, at);
    bPaint::DrawFrame(hdc, 0, 0, width(), height(), BorderColor());

    // Ticks every ten per cent in the colour of the section they stand on,
    // twice paled; a tick exactly at the percentage counts as empty.
    const auto tickColour = [&](int k) {
        // At 30 per cent, ticks 10 and 20 take BarColor, while tick 30 and the ticks above it take
        // TubeColor.
        const OleColor base = percent > k ? BarColor_ : TubeColor_;
        return mix(mix(base, 250), 250);
    };
    // Tick 50 is drawn after the loop and is longer: on a 20-pixel bar it runs from 2 to 18,
    // against 5 to 15 for the others; on a 200-pixel bar, tick 10 sits at x 20.
    for (int k = 10; k <= 100; k += 10) {
        if (k == 50)
            continue;
        const QPoint top = at(w / 100 * k, h / 4);
        const QPoint bottom = at(w / 100 * k, h / 4 * 3);
        bPaint::DrawLine(hdc, top.x(), top.y(), bottom.x(), bottom.y(), tickColour(k));
    }
    const QPoint top = at(w / 2, h / 8);
    const QPoint bottom = at(w / 2, h / 8 * 7);
    bPaint::DrawLine(hdc, top.x(), top.y(), bottom.x(), bottom.y(), tickColour(50));

    // The width is recorded only after a complete drawing, so the next call with the same fill
    // draws nothing.
    lastPaintedWidth_ = filled;
    return true;
}

void ProgressLucid::WriteProperties(QVariantMap& bag) const {
    using namespace PropertyBag;
    writeGloss(bag);
    writeColour(bag, "BarColor", BarColor_, 0x00C000u);
    writeColour(bag, "TubeColor", TubeColor_, 0xC0C0C0u);
    write(bag, "MinValue", MinValue_, 0.0);
    write(bag, "MaxValue", MaxValue_, 100.0);
    write(bag, "Value", Value_, 50.0);
}

void ProgressLucid::ReadProperties(const QVariantMap& bag) {
    using namespace PropertyBag;
    readGloss(bag);
    BarColor_ = readColour(bag, "BarColor", 0x00C000u);
    TubeColor_ = readColour(bag, "TubeColor", 0xC0C0C0u);
    MinValue_ = readDouble(bag, "MinValue", 0);
    MaxValue_ = readDouble(bag, "MaxValue", 100);
    // The values go straight into the members, skipping the setters, so MinValue may end up not
    // below MaxValue; a stored MaxValue of 0 gives the NaN fill handled above.
    Value_ = readDouble(bag, "Value", 50);
}

} // namespace Gleamforms
