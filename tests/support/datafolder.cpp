/*
 * Creates the temporary directory and installs the data folder into it; if the directory cannot be
 * made, its error is kept and nothing is installed.
 */
#include "support/datafolder.h"

#include "installer.h"

TempDataFolder::TempDataFolder() {
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    m_valid = Installation::installDataFolder(path(), &m_error);
}

QString TempDataFolder::path() const {
    return m_dir.path() + QLatin1Char('/');
}

QString TempDataFolder::file(const QString& name) const {
    return path() + name;
}
