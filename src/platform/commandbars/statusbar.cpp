// Status bar: lays the panes out left to right, gives free width to the
// stretching panes and follows the lock keys for the indicator panes.
#include "platform/commandbars/statusbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch();
}

StatusBarPane* StatusBar::append(StatusBarPane* pane) {
    // The trailing stretch stays last, so fixed panes pack to the left.
    m_layout->insertWidget(m_layout->count() - 1, pane);
    m_panes.append(pane);
    connect(pane, &StatusBarPane::doubleClicked, this, &StatusBar::paneDoubleClicked);
    return pane;
}

StatusBarPane* StatusBar::addPane(int id) {
    return append(new StatusBarPane(id, StatusBarPane::TextPane, this));
}

StatusBarPane* StatusBar::addProgressPane(int id) {
    return append(new StatusBarPane(id, StatusBarPane::ProgressPane, this));
}

StatusBarPane* StatusBar::addIndicatorPane(int id) {
    auto* pane = append(new StatusBarPane(id, StatusBarPane::IndicatorPane, this));
    showIndicator(pane);
    pane->setPaneWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 16);
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    return pane;
}

StatusBarPane* StatusBar::findPane(int id) const {
    for (StatusBarPane* pane : m_panes) {
        if (pane->id() == id)
            return pane;
    }
    return nullptr;
}

void StatusBar::removeAll() {
    qDeleteAll(m_panes);
    m_panes.clear();
}

void StatusBar::showIndicator(StatusBarPane* pane) {
    struct Indicator {
        int id;
        const char* text;
        bool StatusBar::*state;
    };
    static const Indicator indicators[] = {
        {CapsLockPane, "MAIUSC", &StatusBar::m_capsLock},
        {NumLockPane, "NUM", &StatusBar::m_numLock},
        {ScrollLockPane, "BLOC SCORR", &StatusBar::m_scrollLock},
    };
    for (const Indicator& indicator : indicators) {
        if (indicator.id != pane->id())
            continue;
        pane->setText(QString::fromLatin1(indicator.text));
        pane->setEnabled(this->*indicator.state);
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the window first and then each widget it
    // propagates to; counting it at the window counts it once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        bool changed = true;
        if (key == Qt::Key_CapsLock)
            m_capsLock = !m_capsLock;
        else if (key == Qt::Key_NumLock)
            m_numLock = !m_numLock;
        else if (key == Qt::Key_ScrollLock)
            m_scrollLock = !m_scrollLock;
        else
            changed = false;
        if (changed) {
            for (StatusBarPane* pane : m_panes) {
                if (pane->kind() == StatusBarPane::IndicatorPane)
                    showIndicator(pane);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
