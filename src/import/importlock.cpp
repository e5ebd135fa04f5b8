// The import window's lock while it works on its source.
#include "import/importlock.h"

#include "import/fimport.h"
#include "platform/grid/flexgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ImportLock::ImportLock(fImport& window, bool& busy)
    : m_busy(busy), m_button(window.cmdImporta), m_caption(m_button->text()), m_keys(&window) {
    m_busy = true;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child != m_button && child->isEnabled() &&
            (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
             qobject_cast<QLineEdit*>(child) || child == window.GRID)) {
            child->setEnabled(false);
            m_disabled.append(child);
        }
    }
    m_button->setText(QStringLiteral("Interrompi"));
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

ImportLock::~ImportLock() {
    QApplication::restoreOverrideCursor();
    m_button->setText(m_caption);
    for (const QPointer<QWidget>& child : m_disabled)
        if (child)
            child->setEnabled(true);
    m_keys.giveBack();
    m_busy = false;
}
