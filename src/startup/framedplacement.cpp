// The outer placement of a window given before its frame is known, and put
// right once it is.
#include "startup/framedplacement.h"

#include "startup/serverframe.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace FramedPlacement {

namespace {

// The frame the program's windows last had in the normal state, this run.
QMargins g_lastFrame;

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool isNormal(const QWidget* window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Holds the outer placement given to a window until the window shows in
// the normal state the frame it was given with: gives the placement again
// whenever the window shows another frame, and ends then. A child of the
// window.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
        ServerFrame::watchExtents(this, window, [this] { check(); });
    }

    // The name is this file's own: an object of that name is a keeper.
    static Keeper* of(const QWidget* window) {
        return static_cast<Keeper*>(
            window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    void place(const QRect& outer) {
        m_outer = outer;
        m_frame = m_window->isVisible() && isNormal(m_window)
                      ? ServerFrame::extents(m_window).value_or(frameOf(m_window))
                      : g_lastFrame;
        give();
    }

    bool holds() const { return m_window->geometry() == m_inner; }
    const QRect& outer() const { return m_outer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The frame comes with the first exposure of a window shown in the
        // normal state (a window placed by its inside does not move then),
        // and with the resize or move of one restored from maximised. Not
        // with the change of state, nor with the resize of the window's
        // handle, which come first: the window still shows its maximised
        // frame then. The window manager's announcement of another frame
        // comes through the server's watch.
        const QEvent::Type type = event->type();
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window && type == QEvent::Show && handle)
            handle->installEventFilter(this);
        if ((watched == m_window && (type == QEvent::Move || type == QEvent::Resize)) ||
            (watched == handle && type == QEvent::Expose))
            check();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* kName = "framedPlacement";

    // A window placed by its inside is where the outer placement says only
    // with the frame it will have.
    void give() {
        m_inner = m_outer.marginsRemoved(m_frame);
        m_giving = true;
        m_window->setGeometry(m_inner);
        m_giving = false;
    }

    void check() {
        // Only the window manager's answer tells the frame, not the events
        // of the window's own change.
        if (m_giving || !m_window->isVisible() || !isNormal(m_window))
            return;
        // The place first: once the server has the window where it was
        // given, the window manager has answered the giving, and the frame
        // read after it is the one of the window's present state.
        const QRect inside = ServerFrame::inside(m_window).value_or(m_window->geometry());
        const QMargins frame = ServerFrame::extents(m_window).value_or(frameOf(m_window));
        // Qt learns of a maximising after the window manager's new frame
        // and place; the server's state, read last, is never older than
        // the frame read before it.
        if (!ServerFrame::normal(m_window).value_or(true))
            return;
        // No frame: none yet from the window manager, or none at all, and
        // then the placement given is exact.
        if (frame.isNull())
            return;
        // Right after a restore the frame may still be the maximised one:
        // the placement given with it is given again with the real frame,
        // whose announcement calls here again.
        if (frame != m_frame) {
            m_frame = frame;
            give();
            return;
        }
        if (inside != m_inner)
            return;
        // Placed with its real frame: from here on the window manager's
        // frame geometry is the truth.
        g_lastFrame = frame;
        if (QWindow* handle = m_window->windowHandle())
            handle->removeEventFilter(this);
        m_window->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }

    QWidget* m_window;
    QRect m_outer;
    QRect m_inner;
    QMargins m_frame;
    bool m_giving = false;
};

} // namespace

void place(QWidget* frm, const QRect& outer) {
    Keeper* keeper = Keeper::of(frm);
    if (!keeper)
        keeper = new Keeper(frm);
    keeper->place(outer);
}

QRect of(const QWidget* frm) {
    if (const Keeper* keeper = Keeper::of(frm); keeper && keeper->holds())
        return keeper->outer();
    // Qt reads the frame again only when the window next moves or resizes:
    // after a restore it can still tell the maximised frame.
    if (frm->isVisible()) {
        const std::optional<QRect> inside = ServerFrame::inside(frm);
        const std::optional<QMargins> frame = ServerFrame::extents(frm);
        if (inside && frame)
            return inside->marginsAdded(*frame);
    }
    return frm->frameGeometry();
}

} // namespace FramedPlacement
