// Web settings on QSettings.
#include "platform/web/webaddresses.h"

#include <QSettings>

namespace web {
namespace {

QSettings settings() {
    return QSettings(QStringLiteral("OrvantoWorks"), QStringLiteral("BrimloDeskWeb"));
}

QString withoutTrailingSlash(QString base) {
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QVariant read(const char* key, const QVariant& fallback) {
    return settings().value(QLatin1String("Web/") + QLatin1String(key), fallback);
}

void write(const char* key, const QVariant& value) {
    QSettings s = settings();
    s.setValue(QLatin1String("Web/") + QLatin1String(key), value);
    s.sync();
}

} // namespace

QString geocodingBase() {
    return withoutTrailingSlash(
        read("GeocodingBase", QStringLiteral("https://geocode.orvantoworks.com")).toString());
}

void setGeocodingBase(const QString& base) {
    write("GeocodingBase", base);
}

QString routeBase() {
    return withoutTrailingSlash(
        read("RouteBase", QStringLiteral("https://www.orvantoworks.com")).toString());
}

void setRouteBase(const QString& base) {
    write("RouteBase", base);
}

int requestTimeoutMs() {
    const int ms = read("RequestTimeoutMs", 15000).toInt();
    return ms > 0 ? ms : 15000;
}

void setRequestTimeoutMs(int ms) {
    write("RequestTimeoutMs", ms);
}

int emptyAnswerPauseSeconds() {
    const int s = read("EmptyAnswerPauseSeconds", 5).toInt();
    return s >= 0 ? s : 5;
}

void setEmptyAnswerPauseSeconds(int seconds) {
    write("EmptyAnswerPauseSeconds", seconds);
}

} // namespace web
