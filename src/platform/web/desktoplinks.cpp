// Default-program launching through QDesktopServices.
#include "platform/web/desktoplinks.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace web {
namespace {

DesktopOpener& installedOpener() {
    static DesktopOpener opener;
    return opener;
}

} // namespace

void setDesktopOpener(DesktopOpener opener) {
    installedOpener() = std::move(opener);
}

QUrl addressToUrl(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    if (QFileInfo(trimmed).isAbsolute())
        return QUrl::fromLocalFile(trimmed);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(trimmed).hasMatch())
        return QUrl(trimmed, QUrl::TolerantMode);
    return QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
}

bool openInDefaultProgram(const QString& address) {
    const QUrl url = addressToUrl(address);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (installedOpener())
        return installedOpener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace web
