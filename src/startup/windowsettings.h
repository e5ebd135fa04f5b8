// What the stored window settings share: the registry opened at a window's
// section, numbers written as text, and the window's state and placement.
#pragma once

#include <QtGlobal>

class QRect;
class QWidget;
class cRegistry;

namespace WindowSettings {

// The program's registry, set to the current user's section of `frm`.
cRegistry& registryAt(const QWidget* frm);
void writeNumber(cRegistry& reg, const char* name, qint64 value);
// 0 normal, 1 minimised, 2 maximised.
int stateOf(const QWidget* frm);
// Sets a window's normal placement. A hidden window that is to open
// maximised keeps the placement as the one it returns to when restored.
void setPlacement(QWidget* frm, const QRect& outer);

} // namespace WindowSettings
