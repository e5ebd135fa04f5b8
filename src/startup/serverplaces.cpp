// The window manager's reports of a window's place, read again from the X
// server.
#include "startup/serverplaces.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace ServerPlaces {

namespace {

// The flag an event sent by another client carries.
constexpr uint8_t kSentByAClient = 0x80;

// Clears the flag on a window manager's report of a window's new place, so
// Qt takes the report as the server's own and asks the server where the
// window is. The window manager sends its report after moving the frame,
// so the server already has the window there.
class PlaceReports : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & ~kSentByAClient) != XCB_CONFIGURE_NOTIFY)
            return false;
        // Only a report about the window itself: Qt reads the place of a
        // window inside another from the event in any case.
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->event == configure->window)
            event->response_type &= ~kSentByAClient;
        return false;
    }
};

} // namespace

void follow() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr)
        return;
    static PlaceReports reports;
    // Installing it again only moves it to the front of the filters.
    qGuiApp->installNativeEventFilter(&reports);
}

} // namespace ServerPlaces
