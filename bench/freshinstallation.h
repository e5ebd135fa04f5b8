// A first start of the program as a planner's computer sees it, for the
// benches that start the real program: a registry store, a program folder
// and a documents folder of their own in a temporary folder, and the data
// folder freshly installed where start-up looks for it; then the start.
#pragma once

#include "installer.h"
#include "mainwindow/fmain.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/startupenvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

class FreshInstallation {
public:
    FreshInstallation() {
        for (const char* folder : {"config", "program", "documents"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
        StartupEnvironment::setProgramFolder(path(QStringLiteral("program")));
        StartupEnvironment::setDocumentsFolder(path(QStringLiteral("documents")));
        m_data = path(QStringLiteral("documents/Orvanto Works Data/")) +
                 AppTitle::dataFolderName() + u'/';
        QString error;
        m_installed = Installation::installDataFolder(m_data, &error);
        if (!m_installed)
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    FreshInstallation(const FreshInstallation&) = delete;
    FreshInstallation& operator=(const FreshInstallation&) = delete;

    // Starts the program on it, as a planner does, and shows its main window
    // at 1400 x 900; null when the start failed.
    static fMain* start() {
        if (!bMain::Main())
            return nullptr;
        fMain* window = fMain::Existing();
        window->showNormal();
        window->resize(1400, 900);
        QApplication::processEvents();
        return window;
    }

    // False when the data folder could not be installed (said on stderr).
    bool installed() const { return m_installed; }
    // The data folder, ending in "/".
    const QString& dataFolder() const { return m_data; }
    // A folder or file below the temporary folder.
    QString path(const QString& relative) const { return m_root.filePath(relative); }

private:
    QTemporaryDir m_root;
    QString m_data;
    bool m_installed = false;
};
