// What the X server holds of a top-level window's frame and place at this
// moment. Qt reads a window's frame once after each of its own geometry
// events and keeps it, so right after the window manager maximises or
// restores a window Qt can still tell the frame of the state before; the
// server is asked afresh at each call. Off X, or for a window not created
// yet, there is no answer and the caller keeps Qt's.
#pragma once

#include <QMargins>
#include <QRect>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace ServerFrame {

// The frame the window manager announces for the window; none when no
// window manager announces one (yet).
std::optional<QMargins> extents(const QWidget* window);

// The window's inside in screen coordinates.
std::optional<QRect> inside(const QWidget* window);

// Whether the window manager has the window in the normal state: neither
// maximised, full screen nor hidden.
std::optional<bool> normal(const QWidget* window);

// Calls `changed`, from the event loop, whenever the window manager
// announces another frame for `window`. The watch ends with `owner`.
void watchExtents(QObject* owner, const QWidget* window, std::function<void()> changed);

} // namespace ServerFrame
