// The pictures of the viewer's toolbar and mouse-help panel, drawn once with
// QPainter: container and pallet icons, the navigation arrows, the step,
// print, preset-view and help buttons, the three mice of the help panel, its
// collapse box and the small mouse that opens it again.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ViewerIcons {

enum class Arrow { First, Previous, Next, Last };
enum class View { Perspective, Top, Left, Front, Right };

QPixmap container(int size);
QPixmap pallet(int size);
QIcon arrow(Arrow kind);
QIcon step();
QIcon print();
QIcon view(View kind);
QPixmap help(int size);
// Three mice side by side (left button, right button, wheel), `width` x `height`.
QPixmap mice(int width, int height);
// A small box with a downward triangle.
QPixmap collapse(int size);
// One mouse on the panel's background.
QPixmap mouse(int size);

} // namespace ViewerIcons
