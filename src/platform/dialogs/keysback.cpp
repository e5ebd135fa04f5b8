// Gives the keys back to the control that had them before a dialog.
#include "platform/dialogs/keysback.h"

#include <QApplication>
#include <QEvent>

#include <unordered_map>

namespace {

// The keys of each modal window on screen: taken from the window it is
// owned by (the active one, for a window of no owner) as it shows, given
// back as it hides. Shows and hides the window system reports (a window
// minimised) are not the program's and are left alone.
class ModalWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        const auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal())
            return false;
        if (type == QEvent::Show) {
            m_keys.insert_or_assign(window, KeysBack(window->parentWidget()));
        } else if (const auto it = m_keys.find(window); it != m_keys.end()) {
            const KeysBack keys = it->second;
            m_keys.erase(it);
            keys.giveBack();
        }
        return false;
    }

private:
    std::unordered_map<const QWidget*, KeysBack> m_keys;
};

} // namespace

KeysBack::KeysBack(QWidget* owner)
    : m_window(owner ? owner->window() : QApplication::activeWindow()),
      m_keys(m_window ? m_window->focusWidget() : nullptr) {}

void KeysBack::giveBack() const {
    if (!m_window || !m_window->isVisible())
        return;
    if (m_keys && m_keys->window() == m_window && m_keys->isVisible() && m_keys->isEnabled())
        m_keys->setFocus(Qt::OtherFocusReason);
    m_window->activateWindow();
}

void KeysBack::watchModalWindows() {
    static QPointer<ModalWatch> watch;
    if (watch || !qApp)
        return;
    watch = new ModalWatch(qApp);
    qApp->installEventFilter(watch);
}
