// Display elements mapped to the nearest palette role.
#include "services/systemcolours.h"

#include <QGuiApplication>
#include <QPalette>

namespace SystemColours {

QColor colour(int index) {
    const QPalette p = QGuiApplication::palette();
    switch (index) {
    case 0:  // scroll bar
    case 12: // application workspace
    case 15: // button face
    case 4:  // menu
    case 30: // menu bar
        return p.color(QPalette::Active, QPalette::Button);
    case 1:  // desktop
    case 16: // button shadow
        return p.color(QPalette::Active, QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot-track
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return p.color(QPalette::Active, QPalette::Highlight);
    case 3:  // inactive caption
    case 28: // gradient of the inactive caption
        return p.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return p.color(QPalette::Active, QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return p.color(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return p.color(QPalette::Active, QPalette::Text);
    case 9:  // caption text
    case 14: // highlighted text
        return p.color(QPalette::Active, QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
    case 22: // 3D light
        return p.color(QPalette::Active, QPalette::Midlight);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::Active, QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return p.color(QPalette::Active, QPalette::Light);
    case 23: // tooltip text
        return p.color(QPalette::Active, QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace SystemColours
