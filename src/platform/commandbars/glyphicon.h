// The pictures of the command bars: a glyph in white on a rounded square of
// one colour, drawn at each size asked for, so they stay sharp at 16 and 32
// pixels and share one flat look.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace GlyphIcon {

// An icon for the glyph on the colour; a glyph of more than one character is
// drawn smaller so it still fits.
QIcon make(const QString& glyph, const QColor& color);

} // namespace GlyphIcon
