// A window's outer placement, frame included, as the window settings store
// it. Under a window manager a window gets its frame only once it is shown,
// after its place and size were given, and Qt places a window that has no
// frame yet by its inside: an outer size given as it stands would grow the
// window by its frame at every start, and a window restored from maximised
// would come back shifted by its frame. So the placement is given with the
// best guess of the frame (the frame the program's windows had so far in
// this run, none before the first one), and put right as soon as the window
// shows its real frame in the normal state: when it is first framed, and
// when a window that opened maximised is first restored. The frame and the
// place are the X server's of the moment, not Qt's last reading, which can
// still be the maximised frame right after a restore. Without a window
// manager a window has no frame, and the placement is exact at once.
#pragma once

class QRect;
class QWidget;

namespace FramedPlacement {

// Gives the window `frm` the outer placement `outer`: at once when it is
// shown in the normal state, else as the placement it takes when shown or
// restored.
void place(QWidget* frm, const QRect& outer);

// The window's outer placement: the one place() gave while the window still
// has it, since its real frame may not be known yet, else its frame
// geometry as the X server has it.
QRect of(const QWidget* frm);

} // namespace FramedPlacement
