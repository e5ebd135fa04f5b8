#include "support/windowmanager.h"

#include "support/patience.h"
#include "support/xcbclient.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using XcbClient::atom;
using XcbClient::connection;

namespace {

xcb_window_t rootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The window a window manager announces itself with, or none. Its own check
// window names itself too, so a property left by one that has gone does
// not count.
bool managerAnnounced(xcb_connection_t* c) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    auto supporting = [&](xcb_window_t window) -> xcb_window_t {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return XCB_WINDOW_NONE;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t announced = supporting(rootWindow(c));
    return announced != XCB_WINDOW_NONE && supporting(announced) == announced;
}

// Whether the root window still lists what a window manager supports.
bool supportListed(xcb_connection_t* c) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1),
            nullptr),
        &std::free);
    return reply && reply->type != XCB_ATOM_NONE;
}

// Notes the program's reading of the root window's change of `property`.
class RootPropertyWatch : public QAbstractNativeEventFilter {
public:
    RootPropertyWatch(xcb_window_t root, xcb_atom_t property) : m_root(root), m_property(property) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RootPropertyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            seen = seen || (notify->window == m_root && notify->atom == m_property);
        }
        return false;
    }
    bool seen = false;

private:
    xcb_window_t m_root;
    xcb_atom_t m_property;
};

// A window manager that ends may leave on the root window the list of what
// it supports (icewm does): the program would go on taking the display for
// a managed one and ask a window manager that is gone to activate its
// windows. The list goes, as on a display that never had a window manager,
// and the program has read that once this returns.
void forgetManager(xcb_connection_t* c) {
    if (!supportListed(c))
        return;
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    RootPropertyWatch watch(rootWindow(c), supported);
    xcb_delete_property(c, rootWindow(c), supported);
    xcb_flush(c);
    QTest::qWaitFor([&] { return watch.seen; }, kPatienceMs);
}

} // namespace

WindowManager::WindowManager(Kind kind) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    if (kind == Kind::Openbox)
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    else
        m_process.start(QStringLiteral("icewm"), {});
    if (!m_process.waitForStarted(kPatienceMs))
        return;
    const bool ended = QTest::qWaitFor(
        [&] { return managerAnnounced(c) || m_process.state() == QProcess::NotRunning; },
        kPatienceMs);
    m_running = ended && m_process.state() == QProcess::Running && managerAnnounced(c);
}

WindowManager::~WindowManager() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(kPatienceMs);
    if (xcb_connection_t* c = connection())
        forgetManager(c);
    // The windows it let go of arrive back on the root window.
    QCoreApplication::processEvents();
}

QString WindowManager::output() {
    return QString::fromLocal8Bit(m_process.readAll());
}

QRect WindowManager::outerOnServer(const QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return {};
    const xcb_window_t root = rootWindow(c);
    xcb_window_t outer = xcb_window_t(window->winId());
    // Up to the window whose parent is the root: the frame, or the window.
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, outer), nullptr), &std::free);
        if (!tree)
            return {};
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, outer), nullptr), &std::free);
    if (!geometry)
        return {};
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

void WindowManager::setMaximised(const QWidget* window, bool maximised) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = maximised ? 1 : 0; // add, remove
    message.data.data32[1] = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2; // asked by the user
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}
