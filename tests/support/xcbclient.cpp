/*
 * Asks the X server directly, through the connection Qt's X11 platform already holds. It interns
 * atoms by name and reads where a window sits on the screen. Each query sends a request and waits
 * for its reply; xcb allocates the replies and std::free releases them.
 */
#include "support/xcbclient.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace XcbClient {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Off X, or when either query gets no reply, Qt's own geometry is returned.
QRect insideOnServer(const QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c)
        return window->geometry();
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The window's origin is translated to root coordinates, which gives its inside corner past
    // any frame. The geometry's x and y would count from the frame that a window manager
    // reparented it into.
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> corner(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr),
        &std::free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!corner || !geometry)
        return window->geometry();
    // The geometry's width and height leave out the border, so this is only the inside.
    return QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
}

} // namespace XcbClient
