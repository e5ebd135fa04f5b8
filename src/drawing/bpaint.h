// bPaint, the drawing operations the painted controls share: a one-pixel
// line and rectangle outline, a two-colour gradient clipped to a polygon,
// the 16-bit channels of a gradient vertex, the translation of system
// colours and a weighted mix of two colours. The drawing operations work on
// the painter the caller hands in, draw without antialiasing (the controls
// count pixels) and leave it as they found it, except that the gradient
// leaves it unclipped.
#pragma once

#include "drawing/gleamformsexport.h"
#include "drawing/olecolor.h"

#include <QList>
#include <QPoint>

class QColor;
class QPainter;

namespace Gleamforms::bPaint {

// A solid one-pixel line from (x1, y1) to (x2, y2); the end point itself is
// not drawn. Always returns 0.
GLEAMFORMS_EXPORT qint32 DrawLine(QPainter& hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2,
                                  OleColor colour);

// The one-pixel outline of the rectangle: columns left and right - 1, rows
// top and bottom - 1; the inside keeps what was there. Always returns 0.
GLEAMFORMS_EXPORT qint32 DrawFrame(QPainter& hdc, qint32 left, qint32 top, qint32 right,
                                   qint32 bottom, OleColor colour);

// Fills the polygon `points` (alternate fill rule, right and bottom edges
// left out) with a gradient over its bounding box: `colour1` on the top row
// and `colour2` on the bottom row when `vertical` is non-zero, left and
// right column otherwise. The colours must be RGB values: no system colour
// is translated here. Afterwards the painter is unclipped.
GLEAMFORMS_EXPORT void GradientPolygon(QPainter& hdc, const QList<QPoint>& points, OleColor colour1,
                                       OleColor colour2, qint16 vertical);

// A colour component × 256, as a gradient vertex holds it. The colour is
// taken as a signed 32-bit number and divided with truncation.
GLEAMFORMS_EXPORT quint16 RedChannel16(OleColor colour);
GLEAMFORMS_EXPORT quint16 GreenChannel16(OleColor colour);
GLEAMFORMS_EXPORT quint16 BlueChannel16(OleColor colour);

// The mix of the two colours (system colours translated first, a failed
// translation counting as white) in which `weight` out of 255 is the share
// of `colour1`: 255 gives colour 1, 0 gives colour 2. Components are
// rounded halves to even; a weight outside 0..255 is taken as it is and
// the components are kept within 0..255.
GLEAMFORMS_EXPORT OleColor BlendWhite(OleColor colour1, OleColor colour2, qint16 weight);

// A system colour becomes the RGB value of the nearest role of the
// application's palette; an RGB value stays as it is; anything else (an
// unknown system-colour index, a palette index without a palette) gives
// kTranslateFailed.
GLEAMFORMS_EXPORT OleColor TranslateColor(OleColor colour);

// The QColor of an RGB value, or of a system colour after translation.
GLEAMFORMS_EXPORT QColor toQColor(OleColor colour);

} // namespace Gleamforms::bPaint
