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
// colours included.
#pragma once

#include "drawing/mousesurface.h"
#include "drawing/olecolor.h"

#include <QImage>
#include <QVariantMap>

class QPainter;

namespace Gleamforms {

class GLEAMFORMS_EXPORT ProgressLucid : public MouseSurface {
    Q_OBJECT
    Q_PROPERTY(double AltezzaSpecchio READ AltezzaSpecchio WRITE setAltezzaSpecchio)
    Q_PROPERTY(qint16 Sfumatura1 READ Sfumatura1 WRITE setSfumatura1)
    Q_PROPERTY(qint16 Sfumatura2 READ Sfumatura2 WRITE setSfumatura2)
    Q_PROPERTY(qint16 Sfumatura3 READ Sfumatura3 WRITE setSfumatura3)
    Q_PROPERTY(qint16 Sfumatura4 READ Sfumatura4 WRITE setSfumatura4)
    Q_PROPERTY(uint BorderColor READ BorderColor WRITE setBorderColor)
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
    double AltezzaSpecchio() const { return AltezzaSpecchio_; } // 0 to 1
    void setAltezzaSpecchio(double value);
    qint16 Sfumatura1() const { return Sfumatura_[0]; } // 0 to 255, each
    void setSfumatura1(qint16 value);
    qint16 Sfumatura2() const { return Sfumatura_[1]; }
    void setSfumatura2(qint16 value);
    qint16 Sfumatura3() const { return Sfumatura_[2]; }
    void setSfumatura3(qint16 value);
    qint16 Sfumatura4() const { return Sfumatura_[3]; }
    void setSfumatura4(qint16 value);
    OleColor BorderColor() const { return BorderColor_; }
    void setBorderColor(OleColor value);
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

signals:
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void changed(const char* name);
    void setSfumatura(int index, const char* name, qint16 value);
    // Draws the bar on the surface image unless the filled width equals the
    // last painted width; true when it drew.
    bool PaintBar();
    // PaintBar for a property write: what it drew is shown at the next paint.
    void drawAtOnce();

    double AltezzaSpecchio_ = 0.45;
    qint16 Sfumatura_[4] = {130, 200, 255, 170};
    OleColor BorderColor_ = 0x808080u;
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
