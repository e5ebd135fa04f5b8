// The shared drawing operations: see bpaint.h.
#include "drawing/bpaint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace Gleamforms::bPaint {

namespace {

// The nearest palette role for each Windows system-colour index 0..30.
constexpr QPalette::ColorRole kSystemRoles[] = {
    QPalette::Button,          // 0 scroll bar
    QPalette::Window,          // 1 desktop
    QPalette::Highlight,       // 2 active caption
    QPalette::Mid,             // 3 inactive caption
    QPalette::Window,          // 4 menu
    QPalette::Base,            // 5 window
    QPalette::Shadow,          // 6 window frame
    QPalette::WindowText,      // 7 menu text
    QPalette::Text,            // 8 window text
    QPalette::HighlightedText, // 9 caption text
    QPalette::Button,          // 10 active border
    QPalette::Button,          // 11 inactive border
    QPalette::Dark,            // 12 application workspace
    QPalette::Highlight,       // 13 highlight
    QPalette::HighlightedText, // 14 highlighted text
    QPalette::Button,          // 15 button face
    QPalette::Dark,            // 16 button shadow
    QPalette::PlaceholderText, // 17 grey text
    QPalette::ButtonText,      // 18 button text
    QPalette::WindowText,      // 19 inactive caption text
    QPalette::Light,           // 20 button highlight
    QPalette::Shadow,          // 21 3D dark shadow
    QPalette::Midlight,        // 22 3D light
    QPalette::ToolTipText,     // 23 tooltip text
    QPalette::ToolTipBase,     // 24 tooltip background
    QPalette::Shadow,          // 25 (unused index)
    QPalette::Link,            // 26 hot-track
    QPalette::Highlight,       // 27 active caption gradient
    QPalette::Mid,             // 28 inactive caption gradient
    QPalette::Highlight,       // 29 menu highlight
    QPalette::Window,          // 30 menu bar
};

// Packs the components as OLE colours hold them, red in the low byte: fromRgb(0x12, 0x34, 0x56) is
// 0x563412. Components are not masked, and the callers here pass only 0..255.
OleColor fromRgb(int red, int green, int blue) {
    return static_cast<OleColor>(red) | (static_cast<OleColor>(green) << 8) |
           (static_cast<OleColor>(blue) << 16);
}

// Undoes fromRgb and ignores the top byte: 0x563412 gives (0x12, 0x34, 0x56).
QColor rgbOf(OleColor colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Keeps the high byte of each 16-bit channel, undoing the × 256 of the Channel16 functions: 0x3400
// gives 0x34.
QColor channelsColour(quint16 red, quint16 green, quint16 blue) {
    return QColor(red >> 8, green >> 8, blue >> 8);
}

} // namespace

// The loop ends when (x, y) reaches the end point, before plotting it, so equal end points draw
// nothing. From (0,0) to (3,1): dx 3, dy -1, error starts at 2; the pixels drawn are (0,0), (1,0)
// and (2,1), and reaching (3,1) stops the loop.
qint32 DrawLine(QPainter& hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2, OleColor colour) {
    const QColor pen = rgbOf(colour);
    // Bresenham from the first point, stopping short of the end point.
    const qint32 dx = std::abs(x2 - x1);
    const qint32 dy = -std::abs(y2 - y1);
    const qint32 sx = x1 < x2 ? 1 : -1;
    const qint32 sy = y1 < y2 ? 1 : -1;
    qint32 error = dx + dy;
    qint32 x = x1;
    qint32 y = y1;
    while (x != x2 || y != y2) {
        // A 1×1 fillRect sets exactly one pixel, whatever the painter's pen is.
        hdc.fillRect(x, y, 1, 1, pen);
        const qint32 doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
    return 0;
}

qint32 DrawFrame(QPainter& hdc, qint32 left, qint32 top, qint32 right, qint32 bottom,
                 OleColor colour) {
    // An empty or inverted rectangle draws nothing.
    if (right <= left || bottom <= top)
        return 0;
    const QColor pen = rgbOf(colour);
    const qint32 width = right - left;
    const qint32 height = bottom - top;
    // Each edge is a one-pixel fill and the edges meet at the corners; for left 0 and right 4 the
    // right edge is column 3.
    hdc.fillRect(left, top, width, 1, pen);
    hdc.fillRect(left, bottom - 1, width, 1, pen);
    hdc.fillRect(left, top, 1, height, pen);
    hdc.fillRect(right - 1, top, 1, height, pen);
    return 0;
}

void GradientPolygon(QPainter& hdc, const QList<QPoint>& points, OleColor colour1, OleColor colour2,
                     qint16 vertical) {
    // With no points there is no bounding box: nothing is drawn and the painter keeps its clip.
    if (points.isEmpty())
        return;
    qint32 left = points.first().x();
    qint32 top = points.first().y();
    qint32 right = left;
    qint32 bottom = top;
    for (const QPoint& point : points) {
        left = std::min(left, point.x());
        top = std::min(top, point.y());
        right = std::max(right, point.x());
        bottom = std::max(bottom, point.y());
    }

    // The channels are taken from the raw values, with no translation.
    const quint16 from[3] = {RedChannel16(colour1), GreenChannel16(colour1),
                             BlueChannel16(colour1)};
    const quint16 to[3] = {RedChannel16(colour2), GreenChannel16(colour2), BlueChannel16(colour2)};
    // Colour 1 on the first row (column), colour 2 on the last; the channels
    // run linearly in between.
    const auto colourAt = [&](qint32 step, qint32 steps) {
        // With one step or fewer, only colour 1 is used. For height 5, rows 0 to 4 get t = 0,
        // 0.25, 0.5, 0.75 and 1, so row 4 is exactly colour 2.
        const double t = steps > 1 ? static_cast<double>(step) / (steps - 1) : 0.0;
        quint16 mixed[3];
        for (int i = 0; i < 3; ++i)
            mixed[i] = static_cast<quint16>(roundHalfEven(from[i] + (to[i] - from[i]) * t));
        return channelsColour(mixed[0], mixed[1], mixed[2]);
    };

    // save and restore keep the caller's render hints; restore also brings back its clip, which
    // setClipping(false) then switches off.
    hdc.save();
    hdc.setRenderHint(QPainter::Antialiasing, false);
    // The fills cover the whole bounding box, and the clip keeps only the inside of the polygon.
    hdc.setClipRegion(QRegion(QPolygon(points), Qt::OddEvenFill));
    // width and height leave out the right and bottom coordinates: a box from x 0 to 10 fills
    // columns 0 to 9.
    const qint32 width = right - left;
    const qint32 height = bottom - top;
    if (vertical != 0) {
        for (qint32 row = 0; row < height; ++row)
            hdc.fillRect(left, top + row, width, 1, colourAt(row, height));
    } else {
        for (qint32 column = 0; column < width; ++column)
            hdc.fillRect(left + column, top, 1, height, colourAt(column, width));
    }
    hdc.restore();
    hdc.setClipping(false);
}

// Red 0x12 of 0x563412 becomes 0x1200; the top byte never reaches a channel.
quint16 RedChannel16(OleColor colour) {
    const qint32 value = static_cast<qint32>(colour);
    return static_cast<quint16>((value & 0xFF) * 256);
}

quint16 GreenChannel16(OleColor colour) {
    const qint32 value = static_cast<qint32>(colour);
    // 0x563412 / 256 is 0x5634, masked to green 0x34, giving 0x3400.
    return static_cast<quint16>(((value / 256) & 0xFF) * 256);
}

quint16 BlueChannel16(OleColor colour) {
    const qint32 value = static_cast<qint32>(colour);
    // 0x563412 / 65536 is 0x56, giving blue 0x5600.
    return static_cast<quint16>(((value / 65536) & 0xFF) * 256);
}

// Per component, mixed = (255 - weight)·c2/255 + weight·c1/255. With weight 128, c1 0 and c2 255
// the result is 127; with weight 300, c1 255 and c2 0 it is 300, clamped to 255.
OleColor BlendWhite(OleColor colour1, OleColor colour2, qint16 weight) {
    const OleColor first = TranslateColor(colour1);
    const OleColor second = TranslateColor(colour2);
    int components[3];
    for (int i = 0; i < 3; ++i) {
        const int c1 = static_cast<int>((first >> (8 * i)) & 0xFF);
        const int c2 = static_cast<int>((second >> (8 * i)) & 0xFF);
        const double mixed =
            (255.0 - weight) * c2 / 255.0 + weight * static_cast<double>(c1) / 255.0;
        components[i] = std::clamp(static_cast<int>(roundHalfEven(mixed)), 0, 255);
    }
    return fromRgb(components[0], components[1], components[2]);
}

OleColor TranslateColor(OleColor colour) {
    const quint32 kind = colour >> 24;
    // Kinds 0x00 and 0x02 keep their low three bytes as the RGB value.
    if (kind == 0x00 || kind == 0x02)
        return colour & 0x00FFFFFFu;
    // Kind 0x80 is a system colour whose low bytes index kSystemRoles; an index of 31 or more
    // fails.
    if (kind == 0x80) {
        const quint32 index = colour & 0x00FFFFFFu;
        if (index >= std::size(kSystemRoles))
            return kTranslateFailed;
        const QColor system =
            QGuiApplication::palette().color(QPalette::Active, kSystemRoles[index]);
        return fromRgb(system.red(), system.green(), system.blue());
    }
    return kTranslateFailed;
}

// A failed translation draws white, because 0x00FFFFFF unpacks to (255, 255, 255).
QColor toQColor(OleColor colour) {
    const OleColor translated = TranslateColor(colour);
    return rgbOf(translated == kTranslateFailed ? 0x00FFFFFFu : translated);
}

} // namespace Gleamforms::bPaint
