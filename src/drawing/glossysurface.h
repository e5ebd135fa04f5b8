// GlossySurface, what the glossy painted controls (Rectangle, ProgressLucid)
// share: the two graded bands they paint, a mirror band above a fuller band,
// each mixed from a base colour with white by two of the four shades and
// split at the mirror height; the colour of their one-pixel frame; and
// PropertyChanged, raised by every property write before the control
// redraws in its own way.
#pragma once

#include "drawing/mousesurface.h"
#include "drawing/olecolor.h"

#include <QPoint>
#include <QVariantMap>

class QPainter;

namespace Gleamforms {

class GLEAMFORMS_EXPORT GlossySurface : public MouseSurface {
    Q_OBJECT
    Q_PROPERTY(double AltezzaSpecchio READ AltezzaSpecchio WRITE setAltezzaSpecchio)
    Q_PROPERTY(qint16 Sfumatura1 READ Sfumatura1 WRITE setSfumatura1)
    Q_PROPERTY(qint16 Sfumatura2 READ Sfumatura2 WRITE setSfumatura2)
    Q_PROPERTY(qint16 Sfumatura3 READ Sfumatura3 WRITE setSfumatura3)
    Q_PROPERTY(qint16 Sfumatura4 READ Sfumatura4 WRITE setSfumatura4)
    Q_PROPERTY(uint BorderColor READ BorderColor WRITE setBorderColor)

public:
    // Each write stores the value (clamped where said), raises
    // PropertyChanged with the property's name and redraws the control.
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

signals:
    void PropertyChanged(const QString& name);

protected:
    // How a control turns a coordinate computed in floating point into a
    // pixel.
    using PointAt = QPoint (*)(double x, double y);

    explicit GlossySurface(QWidget* parent);

    // Raises PropertyChanged with `name`, then redraws the control.
    void changed(const char* name);

    // Paints the mirror band from `top` down to the mirror height
    // (AltezzaSpecchio of the control's height) in Sfumatura1 to Sfumatura2
    // of `base`, and the fuller band from there down to `bottom` in
    // Sfumatura3 to Sfumatura4, both from `left` to `right`.
    void PaintGloss(QPainter& hdc, OleColor base, double left, double top, double right,
                    double bottom, PointAt at) const;

    // The glossy properties in the container's property bag, with their
    // defaults and without clamping, as every glossy control stores them.
    void writeGloss(QVariantMap& bag) const;
    void readGloss(const QVariantMap& bag);

private:
    // What the control does after a property write has raised
    // PropertyChanged.
    virtual void redrawAfterWrite() = 0;
    void setSfumatura(int index, const char* name, qint16 value);

    double AltezzaSpecchio_ = 0.45;
    qint16 Sfumatura_[4] = {130, 200, 255, 170};
    OleColor BorderColor_ = 0x808080u;
};

} // namespace Gleamforms
