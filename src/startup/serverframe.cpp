// The X server's view of a window's frame, through the program's own X
// connection.
#include "startup/serverframe.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace ServerFrame {

namespace {

// Owns a reply that xcb allocates with malloc, so it is released with std::free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Null without an application or off X11; every query below then returns nullopt.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's own X window, when it has one.
std::optional<xcb_window_t> xWindow(const QWidget* window) {
    // Checked first, because winId() would create a native window for a widget that has none.
    if (!connection() || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    return xcb_window_t(window->winId());
}

// Each call is a round trip to the server. With only_if_exists set to 0, a missing atom is
// created. A failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's property `name` of 32-bit items of `type`, when it has one.
Reply<xcb_get_property_reply_t> property(const QWidget* window, const char* name, xcb_atom_t type,
                                         quint32 items) {
    Reply<xcb_get_property_reply_t> none(nullptr, &std::free);
    const std::optional<xcb_window_t> id = xWindow(window);
    if (!id)
        return none;
    xcb_connection_t* c = connection();
    // Reads up to `items` 32-bit units from offset 0, with no delete.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, *id, atom(c, name), type, 0, items),
                               nullptr),
        &std::free);
    // A property stored in another format counts as absent.
    return reply && reply->format == 32 ? std::move(reply) : std::move(none);
}

// Calls its function, from the event loop, at each change of the watched
// window's announced frame.
class ExtentsWatch : public QObject, public QAbstractNativeEventFilter {
public:
    ExtentsWatch(QObject* owner, const QWidget* window, std::function<void()> changed)
        : QObject(owner), m_window(window), m_changed(std::move(changed)),
          m_atom(atom(connection(), "_NET_FRAME_EXTENTS")) {
        qGuiApp->installNativeEventFilter(this);
    }
    // The filter leaves with the watch, and the watch is deleted along with its owner.
    ~ExtentsWatch() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by another client; it is masked off so those
        // notifications count too.
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Qt handles the event first; the function runs once it has.
        if (notify->atom == m_atom && xWindow(m_window) == notify->window)
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        // Always false, so Qt still handles every event itself.
        return false;
    }

private:
    const QWidget* m_window;
    std::function<void()> m_changed;
    xcb_atom_t m_atom;
};

} // namespace

std::optional<QMargins> extents(const QWidget* window) {
    const auto reply = property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    // Exactly four 32-bit values, 16 bytes, are expected; anything else counts as unknown.
    if (!reply || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* sides = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // Reordered into QMargins' left, top, right, bottom: extents 2, 2, 28, 2 give left 2, top 28,
    // right 2, bottom 2.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

std::optional<QRect> inside(const QWidget* window) {
    const std::optional<xcb_window_t> id = xWindow(window);
    if (!id)
        return std::nullopt;
    xcb_connection_t* c = connection();
    // Translating the window's (0, 0) to the first screen's root gives the top-left corner of its
    // inside in root coordinates.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, *id, root, 0, 0), nullptr),
        &std::free);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, *id), nullptr), &std::free);
    if (!corner || !geometry)
        return std::nullopt;
    // The geometry reply's width and height are the inside size, excluding the window's border
    // width.
    return QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
}

std::optional<bool> normal(const QWidget* window) {
    // Reads up to 32 state atoms.
    const auto reply = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 32);
    if (!reply)
        return std::nullopt;
    xcb_connection_t* c = connection();
    const xcb_atom_t notNormal[] = {
        atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
        atom(c, "_NET_WM_STATE_FULLSCREEN"), atom(c, "_NET_WM_STATE_HIDDEN")};
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        for (const xcb_atom_t state : notNormal) {
            if (states[i] == state)
                return false;
        }
    }
    // A state list with none of these atoms, or an empty one, counts as normal.
    return true;
}

void watchExtents(QObject* owner, const QWidget* window, std::function<void()> changed) {
    // Without an X connection no watch is made, so `changed` is never called.
    if (connection())
        new ExtentsWatch(owner, window, std::move(changed));
}

} // namespace ServerFrame
