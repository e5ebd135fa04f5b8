// The status bar of the command bars: panes added one after the other and
// addressed by their index (their position) or their id; a progress pane;
// and the keyboard indicator panes (Caps Lock, Num Lock, Scroll Lock).
#pragma once

#include "platform/commandbars/statusbarpane.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;

class StatusBar : public QWidget {
    Q_OBJECT

public:
    // Ids of the keyboard indicator panes.
    enum IndicatorId { CapsLockPane = 59137, NumLockPane = 59138, ScrollLockPane = 59139 };

    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a text pane with the id.
    StatusBarPane* addPane(int id);
    // Appends the progress pane with the id.
    StatusBarPane* addProgressPane(int id);
    // Appends a keyboard indicator pane (one of IndicatorId). Linux tells no
    // program the lock keys' state, so the pane follows the lock keys pressed
    // while the program runs, starting from off.
    StatusBarPane* addIndicatorPane(int id);

    int paneCount() const { return int(m_panes.size()); }
    // The pane at a position; null out of range.
    StatusBarPane* pane(int index) const { return m_panes.value(index); }
    // The first pane with the id; null when none.
    StatusBarPane* findPane(int id) const;
    void removeAll();

signals:
    void paneDoubleClicked(StatusBarPane* pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatusBarPane* append(StatusBarPane* pane);
    void showIndicator(StatusBarPane* pane);

    QHBoxLayout* m_layout = nullptr;
    QList<StatusBarPane*> m_panes;
    bool m_capsLock = false;
    bool m_numLock = false;
    bool m_scrollLock = false;
    bool m_filtering = false;
};
