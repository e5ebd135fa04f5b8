// Route texts: plain number reading, point-list items, page addresses.
#include "routes/routetexts.h"

#include "services/numbertext.h"

#include <QUrl>

namespace RouteTexts {

double readPlain(const QString& text, bool* ok) {
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.isEmpty()) {
            digits.append(c);
        } else if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits.append(c);
            seenPoint = true;
        } else {
            break;
        }
    }
    if (ok != nullptr)
        *ok = seenDigit;
    return seenDigit ? digits.toDouble() : 0.0;
}

bool fitsPointList(const QString& code) {
    return !code.contains(QLatin1Char('|')) && !code.contains(QLatin1Char('*'));
}

QString pointItem(long number, const QString& code, double latitude, double longitude, double km) {
    const QChar bar = QLatin1Char('|');
    return QString::number(number) + bar + code + bar + NumberText::sql(latitude) + bar +
           NumberText::sql(longitude) + bar + NumberText::sql(km) + QLatin1Char('*');
}

QString pageName(const QString& name) {
    QString plain = name;
    plain.remove(QLatin1Char('\''));
    return plain;
}

namespace {

QString encoded(const QString& value, const QByteArray& keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

QString placeQuery(double latitude, double longitude, const QString& name) {
    return QStringLiteral("?LAT=") + encoded(NumberText::sql(latitude)) + QStringLiteral("&LNG=") +
           encoded(NumberText::sql(longitude)) + QStringLiteral("&RGS=") + encoded(pageName(name));
}

} // namespace

QString routePageAddress(const QString& base, double latitude, double longitude,
                         const QString& name, const QString& points, const QString& requestKey,
                         int routeEnd) {
    QString address = base + QStringLiteral("/maps/routes.php") +
                      placeQuery(latitude, longitude, name) + QStringLiteral("&PNTS=") +
                      encoded(points, "|*");
    if (!requestKey.isNull())
        address += QStringLiteral("&PC=") + encoded(requestKey);
    return address + QStringLiteral("&TIPO=") + QString::number(routeEnd);
}

QString companyMapAddress(const QString& base, double latitude, double longitude,
                          const QString& name) {
    return base + QStringLiteral("/maps/mappa-azienda.php") + placeQuery(latitude, longitude, name);
}

} // namespace RouteTexts
