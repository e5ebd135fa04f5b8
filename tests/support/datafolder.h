// A fresh data folder in a temporary directory, laid out by the installation
// step exactly as a new installation would, removed when the fixture ends.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TempDataFolder {
public:
    TempDataFolder();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    // The data folder, ending in "/".
    QString path() const;
    // A file inside the data folder.
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};
