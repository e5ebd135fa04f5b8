#include "viewer3d/viewericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ViewerIcons {

namespace {

constexpr int kButtonIcon = 32;
const QColor kInk(0x33, 0x33, 0x33);
const QColor kAccent(0x1F, 0x6F, 0xB5);

QPixmap canvas(int w, int h, const QColor& fill = Qt::transparent) {
    QPixmap pm(w, h);
    pm.fill(fill);
    return pm;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
}

// A box seen from the front-right: front face, top and side, in `colour`.
void drawCrate(QPainter& p, const QRectF& front, qreal depth, const QColor& colour) {
    const QPointF d(depth, -depth);
    QPolygonF top{front.topLeft(), front.topRight(), front.topRight() + d, front.topLeft() + d};
    QPolygonF side{front.topRight(), front.bottomRight(), front.bottomRight() + d,
                   front.topRight() + d};
    p.setPen(QPen(kInk, 1));
    p.setBrush(colour);
    p.drawRect(front);
    p.setBrush(colour.lighter(125));
    p.drawPolygon(top);
    p.setBrush(colour.darker(125));
    p.drawPolygon(side);
}

QPolygonF triangle(qreal x, qreal cy, qreal w, qreal h, bool right) {
    if (right)
        return {QPointF(x, cy - h / 2), QPointF(x + w, cy), QPointF(x, cy + h / 2)};
    return {QPointF(x + w, cy - h / 2), QPointF(x, cy), QPointF(x + w, cy + h / 2)};
}

// One mouse body with a marked part: 0 left button, 1 right button, 2 wheel.
void drawMouse(QPainter& p, const QRectF& r, int marked) {
    QPainterPath body;
    body.addRoundedRect(r, r.width() * 0.45, r.height() * 0.3);
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 1.2));
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawPath(body);
    const qreal midX = r.center().x();
    const qreal split = r.top() + r.height() * 0.42;
    const QRectF left(r.left(), r.top(), r.width() / 2, split - r.top());
    const QRectF right(midX, r.top(), r.width() / 2, split - r.top());
    if (marked == 0 || marked == 1) {
        QPainterPath button;
        button.addRect(marked == 0 ? left : right);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x40, 0x30));
        p.drawPath(button.intersected(body));
    }
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 1.2));
    p.drawLine(QPointF(r.left(), split), QPointF(r.right(), split));
    p.drawLine(QPointF(midX, r.top()), QPointF(midX, split));
    const QRectF wheel(midX - r.width() * 0.08, r.top() + r.height() * 0.12, r.width() * 0.16,
                       r.height() * 0.2);
    p.setBrush(marked == 2 ? QColor(0xE0, 0x40, 0x30) : QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(wheel, 2, 2);
    if (marked == 2) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        const qreal ax = r.right() + 4;
        p.drawPolygon(QPolygonF{QPointF(ax, wheel.top() - 2), QPointF(ax + 4, wheel.top() + 4),
                                QPointF(ax - 4, wheel.top() + 4)});
        p.drawPolygon(QPolygonF{QPointF(ax, wheel.bottom() + 6), QPointF(ax + 4, wheel.bottom()),
                                QPointF(ax - 4, wheel.bottom())});
    }
}

} // namespace

QPixmap container(int size) {
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    prepare(p);
    const qreal s = size;
    drawCrate(p, QRectF(s * 0.06, s * 0.35, s * 0.7, s * 0.5), s * 0.16, QColor(0xC0, 0x50, 0x40));
    p.setPen(QPen(QColor(0x80, 0x30, 0x28), 1));
    for (int i = 1; i < 6; ++i) {
        const qreal x = s * 0.06 + i * s * 0.7 / 6;
        p.drawLine(QPointF(x, s * 0.38), QPointF(x, s * 0.82));
    }
    return pm;
}

QPixmap pallet(int size) {
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    prepare(p);
    const qreal s = size;
    drawCrate(p, QRectF(s * 0.12, s * 0.3, s * 0.6, s * 0.45), s * 0.14, QColor(0xD9, 0xA4, 0x41));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x9C, 0x6B, 0x30));
    p.drawRect(QRectF(s * 0.08, s * 0.77, s * 0.7, s * 0.1));
    return pm;
}

QIcon arrow(Arrow kind) {
    QPixmap pm = canvas(kButtonIcon, kButtonIcon);
    QPainter p(&pm);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    const qreal c = kButtonIcon / 2.0;
    switch (kind) {
    case Arrow::First:
        p.drawRect(QRectF(7, 8, 3, 16));
        p.drawPolygon(triangle(11, c, 13, 16, false));
        break;
    case Arrow::Previous:
        p.drawPolygon(triangle(9, c, 14, 16, false));
        break;
    case Arrow::Next:
        p.drawPolygon(triangle(9, c, 14, 16, true));
        break;
    case Arrow::Last:
        p.drawPolygon(triangle(8, c, 13, 16, true));
        p.drawRect(QRectF(22, 8, 3, 16));
        break;
    }
    return QIcon(pm);
}

QIcon step() {
    QPixmap pm = canvas(kButtonIcon, kButtonIcon);
    QPainter p(&pm);
    prepare(p);
    p.setPen(QPen(kInk, 1));
    const QColor colours[] = {QColor(0x99, 0xBD, 0x66), QColor(0x66, 0x99, 0xCC),
                              QColor(0xE0, 0x90, 0x40)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRectF(3 + i * 9, 22 - i * 7, 8, 7 + i * 7));
    }
    return QIcon(pm);
}

QIcon print() {
    QPixmap pm = canvas(kButtonIcon, kButtonIcon);
    QPainter p(&pm);
    prepare(p);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(0x70, 0x78, 0x80));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));
    return QIcon(pm);
}

QIcon view(View kind) {
    QPixmap pm = canvas(kButtonIcon, kButtonIcon);
    QPainter p(&pm);
    prepare(p);
    const QColor face(0xA8, 0xC8, 0xE8);
    p.setPen(QPen(kInk, 1.2));
    switch (kind) {
    case View::Perspective:
        drawCrate(p, QRectF(5, 12, 17, 14), 6, face);
        break;
    case View::Top:
        p.setBrush(face.lighter(115));
        p.drawRect(QRectF(9, 4, 14, 24));
        p.drawLine(QPointF(9, 10), QPointF(23, 10));
        break;
    case View::Front:
        p.setBrush(face);
        p.drawRect(QRectF(8, 8, 16, 16));
        break;
    case View::Left:
    case View::Right: {
        p.setBrush(face.darker(110));
        p.drawRect(QRectF(3, 10, 26, 14));
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        p.drawPolygon(triangle(kind == View::Left ? 5 : 19, 17, 8, 8, kind == View::Right));
        break;
    }
    }
    return QIcon(pm);
}

QPixmap help(int size) {
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont f;
    f.setBold(true);
    f.setPixelSize(size * 3 / 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

QPixmap mice(int width, int height) {
    QPixmap pm = canvas(width, height);
    QPainter p(&pm);
    prepare(p);
    const qreal slot = width / 3.0;
    const qreal w = slot * 0.42;
    const qreal h = height * 0.62;
    for (int i = 0; i < 3; ++i) {
        const QRectF r(i * slot + (slot - w) / 2, height * 0.08, w, h);
        drawMouse(p, r, i);
    }
    return pm;
}

QPixmap collapse(int size) {
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    p.setPen(QColor(0x22, 0x22, 0x22));
    p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    p.drawRect(0, 0, size - 1, size - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    const qreal s = size;
    p.drawPolygon(QPolygonF{QPointF(s * 0.22, s * 0.35), QPointF(s * 0.78, s * 0.35),
                            QPointF(s * 0.5, s * 0.7)});
    return pm;
}

QPixmap mouse(int size) {
    QPixmap pm = canvas(size, size, QColor(0x80, 0x80, 0x80));
    QPainter p(&pm);
    prepare(p);
    drawMouse(p, QRectF(size * 0.28, size * 0.12, size * 0.44, size * 0.76), 3);
    return pm;
}

} // namespace ViewerIcons
