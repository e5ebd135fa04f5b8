// The special-folder control: see foldersystem.h.
#include "drawing/foldersystem.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

namespace Gleamforms {

namespace {

constexpr int kPictureSize = 20;

QString writable(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

// The system-wide counterpart of a per-user location: the last folder of
// its search list (e.g. /usr/share, /etc/xdg).
QString systemWide(QStandardPaths::StandardLocation location) {
    const QStringList folders = QStandardPaths::standardLocations(location);
    return folders.size() > 1 ? folders.last() : QString();
}

// The Linux folder a user expects for a Windows folder number; empty where
// Linux has none (virtual folders, folders of the Windows shell alone).
QString linuxFolder(qint32 folder) {
    using F = FolderSystem;
    const QString home = QDir::homePath();
    switch (folder) {
    case F::CSIDL_DESKTOP:
    case F::CSIDL_DESKTOPDIRECTORY:
    case F::CSIDL_COMMON_DESKTOPDIRECTORY:
        return writable(QStandardPaths::DesktopLocation);
    case F::CSIDL_PERSONAL:
    case F::CSIDL_COMMON_DOCUMENTS:
        return writable(QStandardPaths::DocumentsLocation);
    case F::CSIDL_MYPICTURES:
        return writable(QStandardPaths::PicturesLocation);
    case F::CSIDL_APPDATA:
        return writable(QStandardPaths::GenericConfigLocation);
    case F::CSIDL_LOCAL_APPDATA:
        return writable(QStandardPaths::GenericDataLocation);
    case F::CSIDL_COMMON_APPDATA:
        return systemWide(QStandardPaths::GenericDataLocation);
    case F::CSIDL_INTERNET_CACHE:
        return writable(QStandardPaths::GenericCacheLocation);
    case F::CSIDL_FONTS:
        return writable(QStandardPaths::FontsLocation);
    case F::CSIDL_PROFILE:
        return home;
    case F::CSIDL_PROGRAMS:
    case F::CSIDL_STARTMENU:
        return writable(QStandardPaths::ApplicationsLocation);
    case F::CSIDL_COMMON_PROGRAMS:
    case F::CSIDL_COMMON_STARTMENU:
        return systemWide(QStandardPaths::ApplicationsLocation);
    case F::CSIDL_STARTUP:
        return writable(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case F::CSIDL_COMMON_STARTUP:
        return systemWide(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case F::CSIDL_TEMPLATES:
    case F::CSIDL_COMMON_TEMPLATES:
        return home + QStringLiteral("/Templates");
    case F::CSIDL_PROGRAM_FILES:
    case F::CSIDL_PROGRAM_FILESX86:
        return QStringLiteral("/opt");
    case F::CSIDL_PROGRAM_FILES_COMMON:
    case F::CSIDL_PROGRAM_FILES_COMMONX86:
    case F::CSIDL_SYSTEM:
    case F::CSIDL_SYSTEMX86:
        return QStringLiteral("/usr/lib");
    case F::CSIDL_WINDOWS:
        return QStringLiteral("/usr");
    default:
        return {};
    }
}

} // namespace

FolderSystem::FolderSystem(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPictureSize, kPictureSize);
}

QString FolderSystem::GetPathDirectory(qint32 Folders) {
    QString path = linuxFolder(Folders);
    // As the current path of a shell folder: one that does not exist is
    // not given.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

void FolderSystem::paintEvent(QPaintEvent*) {
    // The picture that stands for the control where it is shown: a folder.
    QPainter painter(this);
    painter.setPen(QColor(150, 110, 30));
    painter.setBrush(QColor(240, 200, 90));
    painter.drawRect(2, 4, 7, 3);
    painter.drawRect(2, 6, 15, 10);
}

} // namespace Gleamforms
