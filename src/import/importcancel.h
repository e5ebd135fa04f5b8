// ImportCancel: the planner's request to stop a running import (the stop
// button, or closing the import window). The import loops look at it between
// rows, and a loop that is waiting for its source wakes at once.
#pragma once

#include <QObject>

class ImportCancel : public QObject {
    Q_OBJECT

public:
    bool isRequested() const { return m_requested; }
    // Asks once; later calls change nothing.
    void request() {
        if (m_requested)
            return;
        m_requested = true;
        emit requested();
    }

signals:
    void requested();

private:
    bool m_requested = false;
};
