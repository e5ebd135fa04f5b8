/*
 * Holds the running title in a function-local static that starts as the normal title. setTitle
 * also hands it to the application name once a QCoreApplication exists. The data folder name joins
 * that title with the build's major version.
 */
#include "startup/apptitle.h"

#include <QCoreApplication>

namespace AppTitle {
namespace {
QString& currentTitle() {
    static QString value = QString::fromLatin1(kNormalTitle);
    return value;
}
} // namespace

QString title() {
    return currentTitle();
}

void setTitle(const QString& title) {
    currentTitle() = title;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(title);
}

int majorVersion() {
    return BRIMLO_VERSION_MAJOR;
}
int minorVersion() {
    return BRIMLO_VERSION_MINOR;
}

QString dataFolderName() {
    return title() + QLatin1Char(' ') + QString::number(majorVersion());
}

} // namespace AppTitle
