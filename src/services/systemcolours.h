// The desktop's current colours for the display elements that Windows colour
// values with the highest bit set name (index in the low 24 bits), taken from
// the application palette.
#pragma once

#include <QColor>

namespace SystemColours {

// The colour of display element `index` (0 scroll bar … 30 menu bar);
// unknown indices give the window background.
QColor colour(int index);

} // namespace SystemColours
