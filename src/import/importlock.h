// ImportLock: locks the import window's inputs while it works on its source
// (an import, or the reading of a data file), but for the import button,
// which stops that work meanwhile, and gives them back on every way out,
// the keys with them: the control that had the keys is disabled too, and
// Qt hands them on to the import button.
#pragma once

#include "platform/dialogs/keysback.h"

#include <QList>
#include <QPointer>
#include <QString>

class QPushButton;
class QWidget;
class fImport;

class ImportLock {
public:
    // `busy` is true for the lock's life.
    ImportLock(fImport& window, bool& busy);
    ~ImportLock();
    ImportLock(const ImportLock&) = delete;
    ImportLock& operator=(const ImportLock&) = delete;

private:
    bool& m_busy;
    QPushButton* m_button;
    QString m_caption;
    QList<QPointer<QWidget>> m_disabled;
    KeysBack m_keys;
};
