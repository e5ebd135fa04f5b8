// ProgressLucid, the glossy progress bar: a horizontal glass tube whose
// filled section (left) and empty section (right) are each painted in a pale
// mirror band over a fuller band, inside a one-pixel frame, with ticks every
// ten per cent and a longer one at the half. A new Value that leaves the
// filled width in pixels unchanged draws nothing at all.
//
// The bar draws on a surface image of its own: property writes draw on it
// at once (or, for an unchanged filled width, not at all) and the widget
// only shows it again; a paint event from the window system repaints it
// whole. So the picture on screen is what the drawing rules produced, tick
// colours included. The glossy properties (mirror height, shades, frame
// colour) come from GlossySurface.
#pragma once

#include "drawing/glossysurface.h"

#include <QImage>
#include <QVariantMap>

class QPainter;

namespace Gleamforms {

class GLEAMFORMS_EXPORT ProgressLucid : public GlossySurface {
    Q_OBJECT
    Q_PROPERTY(uint BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(uint TubeColor READ TubeColor WRITE setTubeColor)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    // A newly placed bar: the defaults, 200 × 20 pixels.
    explicit ProgressLucid(QWidget* parent = nullptr);

    // Every write but Value stores the value (clamped as said), raises
    // PropertyChanged and repaints whole.
    OleColor BarColor() const { return BarColor_; }
    void setBarColor(OleColor value);
    // Also becomes the surface's background.
    OleColor TubeColor() const { return TubeColor_; }
    void setTubeColor(OleColor value);
    // A minimum not below MaxValue becomes MaxValue - 1; a lower Value is
    // raised to it first.
    double MinValue() const { return MinValue_; }
    void setMinValue(double value);
    // A maximum not above MinValue becomes MinValue + 1; a higher Value is
    // lowered to it first.
    double MaxValue() const { return MaxValue_; }
    void setMaxValue(double value);
    // Clamped to MaxValue, then to MinValue; draws only when the filled
    // width in pixels changes.
    double Value() const { return Value_; }
    void setValue(double value);

    // The picture the bar shows: what the last drawing left on its surface.
    const QImage& surface() const { return surface_; }

    // The property bag: every key with its default, as stored (no clamping);
    // loading paints nothing.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every write but Value makes the next drawing complete.
    void redrawAfterWrite() override;
    // Draws the bar on the surface image unless the filled width equals the
    // last painted width; true when it drew.
    bool PaintBar();
    // PaintBar for a property write: what it drew is shown at the next paint.
    void drawAtOnce();

    OleColor BarColor_ = 0x00C000u;
    OleColor TubeColor_ = 0xC0C0C0u;
    double MinValue_ = 0;
    double MaxValue_ = 100;
    double Value_ = 50;

    // The filled width of the last complete painting; -1 forces the next.
    qint16 lastPaintedWidth_ = -1;
    OleColor surfaceColour_ = 0x808080u;
    QImage surface_;
    // Set while the next paint event only has to show the surface image.
    bool showOnly_ = false;
};

} // namespace Gleamforms
