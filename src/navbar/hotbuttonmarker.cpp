// Pointer state of the bars: see hotbuttonmarker.h.
#include "navbar/hotbuttonmarker.h"

namespace Trackpane {

bool HotButtonMarker::CheckMouseIn(int tabIndex) {
    // The bars' own controls all lie in 0..20; anything else is not a button
    // of the bar and is never reported.
    if (tabIndex < 0 || tabIndex >= kFlagCount)
        return false;
    if (MouseInFlags[tabIndex])
        return false;
    MarkHotButton(tabIndex);
    return true;
}

bool HotButtonMarker::isMarked(int tabIndex) const {
    return tabIndex >= 0 && tabIndex < kFlagCount && MouseInFlags[tabIndex];
}

void HotButtonMarker::MarkHotButton(int tabIndex) {
    MouseInFlags.fill(false);
    MouseInFlags[tabIndex] = true;
}

} // namespace Trackpane
