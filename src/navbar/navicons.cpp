// Drawn button pictures of the bars: see navicons.h. Each subject is a
// handful of shapes on a transparent ground, drawn on a 32-unit grid.
#include "navbar/navicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace Trackpane::NavIcons {

namespace {

// Every subject below sets its own pen and brush before it fills a shape, so the order of drawers
// in a composite picture decides only what lies on top; triangle alone draws with whatever pen and
// brush its caller left.
const QColor kGreen(46, 160, 67);
const QColor kDarkGreen(24, 110, 40);
const QColor kRed(208, 40, 40);
const QColor kGrey(128, 128, 128);
const QColor kPaper(250, 250, 250);
const QColor kOutline(70, 70, 70);
const QColor kCardboard(196, 150, 90);

// The tile spans 2 to 30 on each axis, so the 1.5-wide outline, half of which lies outside the
// rectangle, stays clear of the pixmap's edge.
void roundedSquare(QPainter& p) {
    p.setPen(QPen(kDarkGreen, 1.5));
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
}

// The tip sits at (tipX, 16) and the base is the upright from (baseX, 8) to (baseX, 24); a tip
// left of the base points left, a tip right of it points right.
void triangle(QPainter& p, qreal tipX, qreal baseX) {
    p.drawPolygon(QPolygonF({QPointF(tipX, 16), QPointF(baseX, 8), QPointF(baseX, 24)}));
}

// Forward draws tip 21 and base 11, so the arrow points right; backward swaps them. The stop bar
// of the to-end variants is three units wide on the tip's side.
void arrows(QPainter& p, bool forward, bool toEnd) {
    roundedSquare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (forward) {
        triangle(p, 21, 11);
        // Forward: the bar covers x 21 to 24 and starts where the tip ends; backward: it covers 8
        // to 11 and ends at the tip at 11.
        if (toEnd)
            p.drawRect(QRectF(21, 8, 3, 16));
    } else {
        triangle(p, 11, 21);
        if (toEnd)
            p.drawRect(QRectF(8, 8, 3, 16));
    }
}

// Round caps reach half the pen width, 2 units, past each end: for cmdDel, with centre 16 and half
// 10, the strokes run from 6 to 26 and the ink covers 4 to 28.
void redCross(QPainter& p, const QPointF& centre, qreal half) {
    p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// Flat caps stop exactly at the ends, so with half 11, as cmdAdd uses, the bars span 5 to 27.
void greenPlus(QPainter& p, const QPointF& centre, qreal half) {
    p.setPen(QPen(kGreen, 5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre + QPointF(-half, 0), centre + QPointF(half, 0));
    p.drawLine(centre + QPointF(0, -half), centre + QPointF(0, half));
}

// The grey back box is drawn first, so the paper box in front covers its lower left corner; the
// tick lies inside the front box.
void stackedBoxes(QPainter& p, bool ticked) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(10, 3, 18, 18));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 10, 19, 19));
    if (ticked) {
        p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(8, 19), QPointF(12, 24), QPointF(20, 13)}));
    }
}

// The blue header band is drawn over the frame's top five units, then two row lines and one column
// line are drawn below it.
void table(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 5, 24, 20));
    p.setBrush(QColor(120, 150, 200));
    p.drawRect(QRectF(3, 5, 24, 5));
    for (qreal y : {15.0, 20.0})
        p.drawLine(QPointF(3, y), QPointF(27, y));
    p.drawLine(QPointF(13, 10), QPointF(13, 25));
}

// One closed outline: a wide top edge, narrowing to the stem between x 12 and 16.
void funnel(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(25, 4), QPointF(16, 15), QPointF(16, 26),
                             QPointF(12, 23), QPointF(12, 15)}));
}

// The three panels share their fold edges at x 11 and 20; the outer two panels have the same
// shade.
void foldedMap(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    const QPolygonF panels[3] = {
        QPolygonF({QPointF(2, 6), QPointF(11, 3), QPointF(11, 26), QPointF(2, 29)}),
        QPolygonF({QPointF(11, 3), QPointF(20, 6), QPointF(20, 29), QPointF(11, 26)}),
        QPolygonF({QPointF(20, 6), QPointF(29, 3), QPointF(29, 26), QPointF(20, 29)})};
    const QColor shades[3] = {QColor(235, 225, 180), QColor(200, 225, 190), QColor(235, 225, 180)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(shades[i]);
        p.drawPolygon(panels[i]);
    }
}

// The blue arrow is drawn last, so it runs over both the sheet and the green tile.
void exportToSheet(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF(
        {QPointF(2, 2), QPointF(12, 2), QPointF(16, 6), QPointF(16, 22), QPointF(2, 22)}));
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(17, 15, 13, 14), 2, 2);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(20, 18), QPointF(27, 26));
    p.drawLine(QPointF(27, 18), QPointF(20, 26));
    p.setPen(QPen(QColor(30, 90, 180), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(7, 12), QPointF(19, 12));
    p.drawPolyline(QPolygonF({QPointF(15, 8), QPointF(19, 12), QPointF(15, 16)}));
}

// The lid is a lighter shade of the same cardboard; the plus at (24, 23) with half 6 spans 18 to
// 30.
void cardboardBox(QPainter& p) {
    p.setPen(QPen(QColor(120, 85, 40), 1.5));
    p.setBrush(kCardboard);
    p.drawRect(QRectF(2, 10, 22, 18));
    p.setBrush(kCardboard.lighter(115));
    p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(7, 4), QPointF(29, 4), QPointF(24, 10)}));
    p.drawLine(QPointF(13, 10), QPointF(13, 17));
    greenPlus(p, QPointF(24, 23), 6);
}

// Keys step 4.5 units across: columns start at 6, 10.5 and 15, and the last key ends at 18, the
// screen's right edge (6 + 12).
void calculator(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(90, 100, 115));
    p.drawRoundedRect(QRectF(3, 2, 18, 27), 2, 2);
    p.setBrush(QColor(190, 225, 190));
    p.drawRect(QRectF(6, 5, 12, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(6 + col * 4.5, 14 + row * 4.5, 3, 3));
    p.setPen(QPen(QColor(120, 85, 40), 1.2));
    p.setBrush(kCardboard);
    p.drawRect(QRectF(20, 19, 10, 9));
}

// The post is drawn before the signs, so both signs cover it.
void signpost(QPainter& p) {
    p.setPen(QPen(QColor(110, 80, 45), 1.5));
    p.setBrush(QColor(150, 110, 60));
    p.drawRect(QRectF(14, 4, 4, 26));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(60, 120, 200));
    p.drawPolygon(QPolygonF(
        {QPointF(5, 6), QPointF(25, 6), QPointF(30, 10.5), QPointF(25, 15), QPointF(5, 15)}));
    p.setBrush(QColor(230, 160, 40));
    p.drawPolygon(QPolygonF(
        {QPointF(27, 17), QPointF(7, 17), QPointF(2, 21.5), QPointF(7, 26), QPointF(27, 26)}));
}

using Drawer = std::function<void(QPainter&)>;

// Built once on the first call and then shared; lookup is by exact, case-sensitive button name.
const std::map<QString, Drawer>& drawers() {
    static const std::map<QString, Drawer> byName = {
        {QStringLiteral("cmdInizio"),
         [](QPainter& p) {
             arrows(p, false, true);
         }},
        {QStringLiteral("cmdIndietro"),
         [](QPainter& p) {
             arrows(p, false, false);
         }},
        {QStringLiteral("cmdAvanti"),
         [](QPainter& p) {
             arrows(p, true, false);
         }},
        {QStringLiteral("cmdFine"),
         [](QPainter& p) {
             arrows(p, true, true);
         }},
        {QStringLiteral("cmdSelAll"),
         [](QPainter& p) {
             stackedBoxes(p, true);
         }},
        {QStringLiteral("cmdDeselAll"),
         [](QPainter& p) {
             stackedBoxes(p, false);
         }},
        {QStringLiteral("cmdAdd"),
         [](QPainter& p) {
             greenPlus(p, QPointF(16, 16), 11);
         }},
        {QStringLiteral("cmdDel"),
         [](QPainter& p) {
             redCross(p, QPointF(16, 16), 10);
         }},
        {QStringLiteral("cmdDelAll"),
         [](QPainter& p) {
             table(p);
             redCross(p, QPointF(23, 23), 6);
         }},
        {QStringLiteral("cmdDelFilter"),
         [](QPainter& p) {
             funnel(p);
             redCross(p, QPointF(24, 23), 5);
         }},
        {QStringLiteral("cmdExportExcel"), exportToSheet},
        {QStringLiteral("cmdCaricaMagazzino"), cardboardBox},
        {QStringLiteral("cmdCalcolaPezzi"), calculator},
        {QStringLiteral("cmdAzzeraOrdinamento"),
         [](QPainter& p) {
             foldedMap(p);
             redCross(p, QPointF(21, 21), 6);
         }},
        {QStringLiteral("cmdOrdinaDestinazioni"), signpost},
        {QStringLiteral("cmdPercorsoSuMappa"),
         [](QPainter& p) {
             foldedMap(p);
             p.setPen(QPen(kRed, 2, Qt::DotLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // The folded map leaves a brush set, hence NoBrush above: without it the open curve
             // from (5, 24) to (26, 8) would be filled.
             QPainterPath route(QPointF(5, 24));
             route.cubicTo(QPointF(10, 8), QPointF(20, 26), QPointF(26, 8));
             p.drawPath(route);
         }},
    };
    return byName;
}

// The fill is needed because a new pixmap's contents are undefined. The scale maps the 32-unit
// grid onto `size` pixels: at 16 the factor is 0.5, so the grid point (16, 16) lands on pixel (8,
// 8).
QPixmap render(const Drawer& draw, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return pixmap;
}

} // namespace

// Each call renders fresh pixmaps. An unknown name yields a null icon, for which NavButton's paint
// draws no picture.
QIcon icon(const QString& buttonName) {
    const auto found = drawers().find(buttonName);
    if (found == drawers().end())
        return {};
    QIcon result;
    // Both sizes are rendered from the same drawing, so the 16-pixel picture is the 32-unit
    // drawing scaled down rather than a separate design.
    for (int size : {16, 32})
        result.addPixmap(render(found->second, size));
    return result;
}

} // namespace Trackpane::NavIcons
