// Gives the keys back to the control that had them before a dialog.
#include "platform/dialogs/keysback.h"

#include <QApplication>
#include <QDialog>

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

int KeysBack::exec(QDialog& dialog, QWidget* owner) {
    const KeysBack keys(owner);
    const int result = dialog.exec();
    keys.giveBack();
    return result;
}
