#include "support/serverinput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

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

constexpr const char* kMarkAtom = "BRIMLO_TEST_INPUT_MARK";

// Sent with an empty event mask, an event goes to the client that made the
// window: the program.
void sendToWindow(xcb_connection_t* c, xcb_window_t window, const void* event) {
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, static_cast<const char*>(event));
    xcb_flush(c);
}

} // namespace

// Takes the marks out of the program's stream of events before the window
// sees them, noting the last one read.
class ServerInput::Watcher : public QAbstractNativeEventFilter {
public:
    explicit Watcher(xcb_atom_t markType) : m_markType(markType) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        auto* client = static_cast<xcb_client_message_event_t*>(message);
        if (client->type != m_markType)
            return false;
        lastRead = client->data.data32[0];
        return true;
    }
    unsigned lastRead = 0;

private:
    xcb_atom_t m_markType;
};

ServerInput::ServerInput(QWidget* window) : m_window(window->window()) {
    xcb_connection_t* c = connection();
    m_watcher = std::make_unique<Watcher>(c ? atom(c, kMarkAtom) : xcb_atom_t(XCB_ATOM_NONE));
    QCoreApplication::instance()->installNativeEventFilter(m_watcher.get());
}

ServerInput::~ServerInput() {
    QCoreApplication::instance()->removeNativeEventFilter(m_watcher.get());
}

void ServerInput::click(QWidget* widget) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    const QPoint local = m_window->mapFromGlobal(global);
    // Each click a while after the last, so no two make a double click.
    static xcb_timestamp_t time = 0;
    for (const bool press : {true, false}) {
        time += 10000;
        xcb_button_press_event_t event{};
        event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        event.detail = 1;
        event.time = time;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        event.event = xcb_window_t(m_window->winId());
        event.child = XCB_WINDOW_NONE;
        event.root_x = int16_t(global.x());
        event.root_y = int16_t(global.y());
        event.event_x = int16_t(local.x());
        event.event_y = int16_t(local.y());
        event.state = press ? 0 : XCB_BUTTON_MASK_1;
        event.same_screen = 1;
        sendToWindow(c, event.event, &event);
    }
}

void ServerInput::pressCloseBox() {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(m_window->winId());
    message.type = atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    sendToWindow(c, message.window, &message);
}

void ServerInput::mark() {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(m_window->winId());
    message.type = atom(c, kMarkAtom);
    message.data.data32[0] = ++m_marksSent;
    sendToWindow(c, message.window, &message);
}

bool ServerInput::markRead() const {
    return m_watcher->lastRead == m_marksSent;
}
