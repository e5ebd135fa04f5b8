// A fresh installation for a bench that runs the real start of the program:
// in folders of its own below a temporary directory, the registry store, the
// program folder and the documents folder holding a freshly installed data
// folder, as a planner's first start finds them.
#pragma once

#include <QString>
#include <QTemporaryDir>

class FreshInstallation {
public:
    // Points the registry store and the start's folders at the new folders
    // and installs the data folder; a failure is printed on stderr.
    FreshInstallation();

    bool isValid() const { return m_valid; }
    // The installed data folder, ending in "/".
    QString dataFolder() const { return m_data; }

private:
    QTemporaryDir m_root;
    QString m_data;
    bool m_valid = false;
};
