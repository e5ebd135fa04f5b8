#include "support/serverinput.h"

#include "support/xcbclient.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

using XcbClient::atom;
using XcbClient::connection;
using XcbClient::insideOnServer;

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

xcb_window_t rootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Every event a while after the last, so that no two clicks make a double
// click unless sent as one.
xcb_timestamp_t nextTime(xcb_timestamp_t step) {
    static xcb_timestamp_t time = 0;
    time += step;
    return time;
}

// The key code and the shift state that give `keysym` on the server's
// keyboard; a code of 0 when no key gives it.
struct KeyStroke {
    xcb_keycode_t code = 0;
    uint16_t state = 0;
};

KeyStroke strokeFor(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    if (!mapping)
        return {};
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // The first two levels: the key alone and with shift.
    for (int level = 0; level < std::min(perCode, 2); ++level)
        for (int i = 0; i < count; ++i)
            if (keysyms[i * perCode + level] == keysym)
                return {xcb_keycode_t(setup->min_keycode + i),
                        uint16_t(level == 1 ? XCB_MOD_MASK_SHIFT : 0)};
    return {};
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
    clicks(widget, widget->rect().center(), 1);
}

void ServerInput::doubleClick(QWidget* widget, const QPoint& at) {
    clicks(widget, at, 2);
}

void ServerInput::clicks(QWidget* widget, const QPoint& at, int count) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // Where the server has the window, whatever Qt was told of it: the
    // planner clicks on what the screen shows.
    const QPoint global =
        insideOnServer(widget->window()).topLeft() + widget->mapTo(widget->window(), at);
    // An open pop-up of the program holds the mouse: the server gives it
    // every click, at the place the click has on it.
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* target = popup != nullptr ? popup : widget->window();
    const QPoint local = global - insideOnServer(target).topLeft();
    nextTime(10000);
    for (int click = 0; click < count; ++click) {
        for (const bool press : {true, false}) {
            xcb_button_press_event_t event{};
            event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
            event.detail = 1;
            // The clicks of a double click close together.
            event.time = nextTime(10);
            event.root = rootWindow(c);
            event.event = xcb_window_t(target->winId());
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
}

void ServerInput::type(const QString& text) {
    // Latin-1 characters are their own key symbols.
    for (const QChar character : text)
        stroke(character.unicode());
}

void ServerInput::press(int key) {
    switch (key) {
    case Qt::Key_Return:
        stroke(0xff0d);
        break;
    case Qt::Key_Escape:
        stroke(0xff1b);
        break;
    default:
        break;
    }
}

void ServerInput::stroke(unsigned keysym) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const KeyStroke key = strokeFor(c, keysym);
    if (key.code == 0)
        return;
    // The X server sends the keys to the window with the input focus.
    QWindow* focus = QGuiApplication::focusWindow();
    const xcb_window_t target = xcb_window_t(focus ? focus->winId() : m_window->winId());
    for (const bool down : {true, false}) {
        xcb_key_press_event_t event{};
        event.response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = key.code;
        event.time = nextTime(10);
        event.root = rootWindow(c);
        event.event = target;
        event.child = XCB_WINDOW_NONE;
        event.state = key.state;
        event.same_screen = 1;
        sendToWindow(c, target, &event);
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
