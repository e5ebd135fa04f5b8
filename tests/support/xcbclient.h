// The test program's own connection to the X server, for what tests ask of
// the server itself (atoms, events sent through it, what it holds of a
// window) rather than of Qt's view of it.
#pragma once

#include <QRect>

#include <xcb/xcb.h>

class QWidget;

namespace XcbClient {

// The application's connection, or null on a platform other than X.
xcb_connection_t* connection();
// The atom named `name`, made when the server has none yet.
xcb_atom_t atom(xcb_connection_t* c, const char* name);
// The inside of `window`, a top-level window of the program, on the screen
// as the server has it at this moment; Qt's idea of it off X.
QRect insideOnServer(const QWidget* window);

} // namespace XcbClient
