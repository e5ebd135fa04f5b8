// Application-wide pointer through Qt's override cursor stack.
#include "services/mousepointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace MousePointer {

void hourglass() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void normal() {
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace MousePointer
