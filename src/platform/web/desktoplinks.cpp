// Default-program launching through QDesktopServices.
#include "platform/web/desktoplinks.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace web {

bool openInDefaultProgram(const QString& address) {
    if (address.trimmed().isEmpty())
        return false;
    const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address)
                                                     : QUrl(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace web
