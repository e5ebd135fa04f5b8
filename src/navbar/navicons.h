// The pictures of the bars' buttons, drawn rather than shipped as files:
// each icon is drawn on a 32 x 32 grid and scaled for the 16 x 16 size.
#pragma once

#include <QIcon>
#include <QString>

namespace Trackpane::NavIcons {

// The icon of the button named `buttonName` ("cmdAdd" …) at 16 and 32
// pixels; an empty icon for a name that has none.
QIcon icon(const QString& buttonName);

} // namespace Trackpane::NavIcons
