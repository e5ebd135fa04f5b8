#include "startup/splashartwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace SplashArtwork {

namespace {

// One box of the picture in a simple oblique projection: front face, top and
// right side in three shades of its colour.
void drawBox(QPainter& p, QRectF front, qreal depth, const QColor& colour) {
    const QPointF shift(depth, -depth * 0.6);
    QPolygonF top(
        {front.topLeft(), front.topLeft() + shift, front.topRight() + shift, front.topRight()});
    QPolygonF side({front.topRight(), front.topRight() + shift, front.bottomRight() + shift,
                    front.bottomRight()});
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawRect(front);
    p.setBrush(colour.lighter(125));
    p.drawPolygon(top);
    p.setBrush(colour.darker(125));
    p.drawPolygon(side);
}

} // namespace

QPixmap paint(const QSize& size, const QString& title) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ground(0, 0, size.width(), size.height());
    ground.setColorAt(0.0, QColor(12, 42, 86));
    ground.setColorAt(1.0, QColor(28, 96, 160));
    p.fillRect(pixmap.rect(), ground);

    // The open container, seen from its loading side.
    const QRectF container(200, 70, 200, 120);
    const qreal depth = 34;
    p.setPen(QPen(QColor(230, 236, 245), 2));
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRect(container);
    p.drawLine(container.topLeft(), container.topLeft() + QPointF(depth, -depth * 0.6));
    p.drawLine(container.topRight(), container.topRight() + QPointF(depth, -depth * 0.6));
    p.drawLine(container.bottomRight(), container.bottomRight() + QPointF(depth, -depth * 0.6));
    p.drawLine(container.topLeft() + QPointF(depth, -depth * 0.6),
               container.topRight() + QPointF(depth, -depth * 0.6));
    p.drawLine(container.topRight() + QPointF(depth, -depth * 0.6),
               container.bottomRight() + QPointF(depth, -depth * 0.6));

    // Pallets already stowed, stacked from the far end.
    const QColor colours[] = {QColor(240, 160, 60), QColor(110, 190, 120), QColor(235, 105, 95),
                              QColor(250, 210, 90), QColor(120, 170, 230)};
    int c = 0;
    for (int column = 0; column < 4; ++column) {
        const int rows = column < 2 ? 3 : 2 - (column - 2);
        for (int row = 0; row < rows; ++row) {
            const QRectF box(container.right() - 46 - column * 44,
                             container.bottom() - 38 - row * 38, 42, 36);
            drawBox(p, box, 14, colours[c++ % 5]);
        }
    }
    // One pallet on its way in.
    drawBox(p, QRectF(150, 152, 42, 36), 14, colours[4]);
    p.setPen(QPen(QColor(230, 236, 245, 160), 2, Qt::DashLine));
    p.drawLine(QPointF(120, 200), QPointF(198, 200));

    p.setPen(Qt::white);
    QFont name(QStringLiteral("Open Sans"));
    name.setPixelSize(30);
    name.setWeight(QFont::DemiBold);
    p.setFont(name);
    p.drawText(QRectF(18, 14, 320, 40), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont tag(QStringLiteral("Open Sans"));
    tag.setPixelSize(12);
    p.setFont(tag);
    p.setPen(QColor(200, 215, 235));
    p.drawText(QRectF(20, 56, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pianificazione dei carichi"));
    return pixmap;
}

} // namespace SplashArtwork
