// Helpers shared by the bar tests: see bartesting.h.
#include "bartesting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace BarTesting {

namespace {
// Looks the child up by object name through the whole subtree, so buttons inside groups are found
// too, and records a non-fatal test failure naming it when nothing matches; the callers then fall
// back instead of dereferencing null.
QWidget* child(const QWidget& bar, const QString& name) {
    auto* found = bar.findChild<QWidget*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
} // namespace

int leftIn(const QWidget& bar, const QString& name) {
    QWidget* found = child(bar, name);
    // A missing child gives -1000, so the caller's comparison with an expected left edge fails as
    // well as the lookup.
    return found ? found->mapTo(&bar, QPoint(0, 0)).x() : -1000;
}

bool shownIn(const QWidget& bar, const QString& name) {
    QWidget* found = child(bar, name);
    // isVisibleTo is false when the child or any widget between it and the bar is hidden, so a
    // button inside a hidden group counts as not shown even when its own flag is set.
    return found && found->isVisibleTo(&bar);
}

void pointer(const QWidget& bar, const QString& name, const QString& what) {
    QWidget* button = child(bar, name);
    if (!button)
        return;
    // Every event lands at (3, 3) inside the button, with the screen position derived from it;
    // sendEvent delivers at once, so the bar has reacted before this returns.
    const QPointF local(3, 3);
    const QPointF global = button->mapToGlobal(local);
    if (what == QLatin1String("enter")) {
        QEnterEvent event(local, local, global);
        QApplication::sendEvent(button, &event);
    } else if (what == QLatin1String("move")) {
        QMouseEvent event(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
}

QVariant otherValue(const QVariant& value) {
    // Booleans are negated; unsigned values alternate between two constants, so the result differs
    // even when the input is one of them; anything else becomes its text with a suffix appended,
    // which never equals the original text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::UInt:
        return QVariant(value.toUInt() == 0x00123456u ? 0x00654321u : 0x00123456u);
    default:
        return QVariant(value.toString() + QStringLiteral(" (altro)"));
    }
}

} // namespace BarTesting
