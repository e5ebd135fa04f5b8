// Application-wide pointer through Qt's override cursor stack.
#include "services/mousepointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace MousePointer {

void hourglass() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void normal() {
    // Pops every level of the override stack, those of hourglass() and of any HourglassWhile
    // alike, until none is left.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

HourglassWhile::HourglassWhile()
    : m_set(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_set)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassWhile::~HourglassWhile() {
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace MousePointer
