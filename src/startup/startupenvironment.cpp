#include "startup/startupenvironment.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <optional>

namespace StartupEnvironment {

namespace {
std::optional<QString> g_programFolder;
std::optional<QString> g_documentsFolder;
} // namespace

QString programFolder() {
    return g_programFolder ? *g_programFolder : QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) {
    g_programFolder = folder;
}

QString documentsFolder() {
    return g_documentsFolder ? *g_documentsFolder
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setDocumentsFolder(const QString& folder) {
    g_documentsFolder = folder;
}

void reset() {
    g_programFolder.reset();
    g_documentsFolder.reset();
}

} // namespace StartupEnvironment
