// The test program's own connection to the X server, for what tests ask of
// the server itself (atoms, events sent through it, what it holds of a
// window) rather than of Qt's view of it.
#pragma once

#include <xcb/xcb.h>

namespace XcbClient {

// The application's connection, or null on a platform other than X.
xcb_connection_t* connection();
// The atom named `name`, made when the server has none yet.
xcb_atom_t atom(xcb_connection_t* c, const char* name);

} // namespace XcbClient
