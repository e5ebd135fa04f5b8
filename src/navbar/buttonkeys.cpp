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

Row::Row(QWidget* row) : QObject(row), m_row(row) {}

void Row::add(QAbstractButton* button) {
    m_buttons.push_back(button);
    button->installEventFilter(this);
}

bool Row::walk(bool next) {
    QWidget* from = m_row->focusWidget();
    std::vector<QAbstractButton*> reachable;
    for (QAbstractButton* button : m_buttons)
        if (button->isVisible() && button->isEnabled())
            reachable.push_back(button);
    QAbstractButton* target = nullptr;
    if (!reachable.empty()) {
        const auto at = std::find(reachable.begin(), reachable.end(), from);
        const std::ptrdiff_t count = std::ssize(reachable);
        const std::ptrdiff_t start =
            at == reachable.end() ? (next ? -1 : 0) : at - reachable.begin();
        target = reachable[std::size_t((start + (next ? 1 : -1) + count) % count)];
    }
    // A button of the row that still has the keys but can no longer be
    // pressed is being disabled: Qt walks on from it.
    if (from && !from->isEnabled() &&
        std::find(m_buttons.begin(), m_buttons.end(), from) != m_buttons.end()) {
        if (!m_lentBy || from != m_lentTo)
            m_lentBy = static_cast<QAbstractButton*>(from);
        m_lentTo = target;
    }
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool Row::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && m_lentBy && watched == m_lentBy &&
        m_lentBy->isEnabled()) {
        QAbstractButton* button = m_lentBy;
        m_lentBy = nullptr;
        if (button->isVisible() && m_row->window()->focusWidget() == m_lentTo)
            button->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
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
