// Rectangle, the gradient panel: a container that paints itself flat in one
// colour, as a vertical two-colour gradient, or glossy (two vertically
// graded bands mixed from BackColor with white), with an optional one-pixel
// frame. It repaints everything at every paint and after every property
// write, and passes its pointer events on to the form. The glossy
// properties (mirror height, shades, frame colour) come from GlossySurface.
#pragma once

#include "drawing/glossysurface.h"

#include <QFont>
#include <QVariantMap>

class QPainter;

namespace Gleamforms {

class GLEAMFORMS_EXPORT Rectangle : public GlossySurface {
    Q_OBJECT
    Q_PROPERTY(qint16 BorderSize READ BorderSize WRITE setBorderSize)
    Q_PROPERTY(uint GradientColor1 READ GradientColor1 WRITE setGradientColor1)
    Q_PROPERTY(uint GradientColor2 READ GradientColor2 WRITE setGradientColor2)
    Q_PROPERTY(bool Lucido READ Lucido WRITE setLucido)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ Font WRITE setSurfaceFont)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setSurfaceEnabled)
    Q_PROPERTY(bool GradientUnico READ GradientUnico WRITE setGradientUnico)

public:
    // A newly placed panel: the defaults, the container's font, 100 × 100
    // pixels.
    explicit Rectangle(QWidget* parent = nullptr);

    // Each write stores the value (clamped where said), raises
    // PropertyChanged with the property's name and repaints, without
    // testing whether the value changed.
    qint16 BorderSize() const { return BorderSize_; } // 0 or 1
    void setBorderSize(qint16 value);
    OleColor GradientColor1() const { return GradientColor1_; }
    void setGradientColor1(OleColor value);
    OleColor GradientColor2() const { return GradientColor2_; }
    void setGradientColor2(OleColor value);
    bool Lucido() const { return Lucido_; }
    void setLucido(bool value);
    OleColor BackColor() const { return BackColor_; }
    void setBackColor(OleColor value);
    // Font and Enabled are those of the panel's own surface (the widget),
    // set with a repaint like every other property.
    QFont Font() const { return font(); }
    void setSurfaceFont(const QFont& value);
    bool Enabled() const { return isEnabled(); }
    void setSurfaceEnabled(bool value);
    bool GradientUnico() const { return GradientUnico_; }
    void setGradientUnico(bool value);
    // The native window of the surface, 0 while it has none.
    quintptr hWnd() const;

    // Repaints at once.
    void Redraw();
    // Asks the surface to refresh itself, which brings a paint event.
    void Refresh();

    // The property bag: every key with its default, as stored (no clamping).
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redrawAfterWrite() override;
    void PaintPanel(QPainter& hdc);
    QFont containerFont() const;

    qint16 BorderSize_ = 1;
    OleColor GradientColor1_ = 0xB5E9FFu;
    OleColor GradientColor2_ = 0x009EEBu;
    bool GradientUnico_ = true;
    bool Lucido_ = true;
    OleColor BackColor_ = 0xC0C0C0u;
    // The surface's own background, which flat painting replaces.
    OleColor surfaceColour_ = 0x808080u;
};

} // namespace Gleamforms
