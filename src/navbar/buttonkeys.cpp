// The keys on a row of buttons: see buttonkeys.h.
#include "navbar/buttonkeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace Trackpane::ButtonKeys {

namespace {
// The blue and width of the ribbon's keyboard frame, so the planner sees the
// keys' place the same way in both.
const QColor kFocusColour(0x1E, 0x64, 0xC8);
constexpr int kFocusWidth = 2;
} // namespace

bool walk(const std::vector<QAbstractButton*>& buttons, const QWidget* from, bool next) {
    std::vector<QAbstractButton*> reachable;
    for (QAbstractButton* button : buttons)
        if (button->isVisible() && button->isEnabled())
            reachable.push_back(button);
    if (reachable.empty())
        return false;
    const auto at = std::find(reachable.begin(), reachable.end(), from);
    const std::ptrdiff_t count = std::ssize(reachable);
    const std::ptrdiff_t start = at == reachable.end() ? (next ? -1 : 0) : at - reachable.begin();
    QAbstractButton* target = reachable[std::size_t((start + (next ? 1 : -1) + count) % count)];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool pressOnEnter(QAbstractButton* button, const QKeyEvent* event) {
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (!event->isAutoRepeat())
        button->click();
    return true;
}

void drawFocusFrame(QPainter& painter, const QWidget* button) {
    painter.save();
    painter.setPen(QPen(kFocusColour, kFocusWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(button->rect())
                         .adjusted(kFocusWidth / 2.0, kFocusWidth / 2.0, -kFocusWidth / 2.0,
                                   -kFocusWidth / 2.0));
    painter.restore();
}

} // namespace Trackpane::ButtonKeys
