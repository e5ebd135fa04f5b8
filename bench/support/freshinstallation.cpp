// A fresh installation for a bench that runs the real start of the program.
#include "freshinstallation.h"

#include "installer.h"
#include "startup/apptitle.h"
#include "startup/startupenvironment.h"

#include <QDir>

#include <cstdio>

// Sets up the folders below the temporary root, then installs the data folder; a failed install
// only clears m_valid and prints the error, so callers must check isValid().
FreshInstallation::FreshInstallation() {
    for (const char* folder : {"config", "program", "documents"})
        QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
    // Qt's settings on Linux follow XDG_CONFIG_HOME, so what the start writes lands in the
    // temporary root.
    qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
    StartupEnvironment::setProgramFolder(m_root.filePath(QStringLiteral("program")));
    StartupEnvironment::setDocumentsFolder(m_root.filePath(QStringLiteral("documents")));
    // Ends in "/" so callers append file names to dataFolder() directly.
    m_data = m_root.filePath(QStringLiteral("documents/Orvanto Works Data/")) +
             AppTitle::dataFolderName() + u'/';
    QString error;
    m_valid = Installation::installDataFolder(m_data, &error);
    if (!m_valid)
        std::fprintf(stderr, "%s\n", qPrintable(error));
}
