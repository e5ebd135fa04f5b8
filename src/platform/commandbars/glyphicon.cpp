// Draws glyph icons through a QIconEngine, so every size is painted fresh.
#include "platform/commandbars/glyphicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(const QString& glyph, const QColor& color) : m_glyph(glyph), m_color(color) {}

    // Disabled icons swap the colour for grey. The box is inset half a pixel so the one-pixel
    // outline falls on whole pixels, and the corners round at a fifth of the width.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        if (mode == QIcon::Disabled)
            fill = QColor(190, 190, 190);
        const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = box.width() * 0.2;
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, fill.lighter(118));
        gradient.setColorAt(1, fill);
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter->fillPath(path, gradient);
        painter->setPen(QPen(fill.darker(125), 1));
        painter->drawPath(path);

        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // A 32-pixel icon gives a 31-pixel box, so one character is drawn at 19 pixels and a
        // longer glyph at 13, with a floor of 6; size counts UTF-16 units.
        const qreal share = m_glyph.size() > 1 ? 0.42 : 0.62;
        font.setPixelSize(qMax(6, int(box.height() * share)));
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(box, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    // The pixmap starts transparent so the area outside the rounded square stays see-through.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon copies its engine through clone, so the glyph and colour must be copied here.
    QIconEngine* clone() const override { return new GlyphEngine(m_glyph, m_color); }

private:
    QString m_glyph;
    QColor m_color;
};

} // namespace

QIcon GlyphIcon::make(const QString& glyph, const QColor& color) {
    return QIcon(new GlyphEngine(glyph, color));
}
