// Route texts: plain number reading, point-list items, page addresses.
#include "routes/routetexts.h"

#include "services/numbertext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace RouteTexts {

double readPlain(const QString& text, bool* ok) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]"));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString plain = text;
    plain.remove(blanks);
    const bool whole = number.match(plain).hasMatch();
    if (ok != nullptr)
        *ok = whole;
    // A number past the doubles reads as infinite, which callers refuse.
    return whole ? QLocale::c().toDouble(plain) : 0.0;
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
