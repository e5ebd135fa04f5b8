#include "support/serverinput.h"

#include "support/xcbclient.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

using XcbClient::atom;
using XcbClient::connection;

namespace {

constexpr const char* kMarkAtom = "BRIMLO_TEST_INPUT_MARK";

// Sent with an empty event mask, an event goes to the client that made the
// window: the program.
void sendToWindow(xcb_connection_t* c, xcb_window_t window, const void* event) {
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, static_cast<const char*>(event));
    xcb_flush(c);
}

// Sends the program's `window` a client message of `type` with two words.
void sendMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, uint32_t first,
                 uint32_t second) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    sendToWindow(c, window, &message);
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
    if (xcb_connection_t* c = connection())
        sendMessage(c, xcb_window_t(m_window->winId()), atom(c, "WM_PROTOCOLS"),
                    atom(c, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
}

void ServerInput::mark() {
    if (xcb_connection_t* c = connection())
        sendMessage(c, xcb_window_t(m_window->winId()), atom(c, kMarkAtom), ++m_marksSent, 0);
}

bool ServerInput::markRead() const {
    return m_watcher->lastRead == m_marksSent;
}
