// cFunction: geocoding and road distance through the web.
#include "platform/web/httpget.h"
#include "platform/web/webaddresses.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace {

// After a request that brought no text, window events go on for a pause
// before the empty answer is returned, as callers have always seen.
void pauseAfterEmptyAnswer() {
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    const int pause = web::emptyAnswerPauseSeconds();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (QDateTime::currentSecsSinceEpoch() - start > pause)
            loop.quit();
    });
    tick.start(50);
    loop.exec();
}

// The text after the first `tag` of `answer`, skipping the opening quote of
// the value, up to the next quote (or to the end when none follows).
// Null when the tag is absent.
QString valueAfter(const QString& answer, const QString& tag) {
    const qsizetype p = answer.indexOf(tag);
    if (p < 0)
        return {};
    QString rest = answer.mid(p + tag.size() + 1);
    const qsizetype quote = rest.indexOf(QLatin1Char('"'));
    if (quote >= 0)
        rest.truncate(quote);
    return rest.isNull() ? QStringLiteral("") : rest;
}

// One GET; every failure of the request itself is ignored and leaves the
// answer empty, which is followed by the pause.
QString webRequest(const QString& address) {
    QString text;
    ResumeNext skip;
    skip.step([&] {
        const web::HttpAnswer answer =
            web::httpGet(QUrl(address, QUrl::StrictMode), web::requestTimeoutMs());
        text = answer.text;
    });
    if (text.isEmpty())
        pauseAfterEmptyAnswer();
    return text;
}

} // namespace

QString cFunction::GetLocation(const QString& Indirizzo, bool* found) {
    if (found != nullptr)
        *found = false;
    Procedure proc(QStringLiteral("cFunction.GetLocation"));
    QString address;
    if (!proc.run([&] {
            proc.at(1000);
            // The whole search text is percent-encoded, so "&", "#", "+" and
            // letters outside ASCII reach the service as the user typed them;
            // a blank becomes "%20" as before.
            address = web::geocodingBase() + QStringLiteral("/search?format=json&q=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(Indirizzo));
        }))
        return QString();

    const QString answer = webRequest(address);
    const QString crlf = QStringLiteral("\r\n");
    const QString lat = valueAfter(answer, QStringLiteral("\"lat\":"));
    const QString lng = valueAfter(answer, QStringLiteral("\"lon\":"));
    if (found != nullptr)
        *found = !lat.isEmpty() && !lng.isEmpty();
    return QStringLiteral("<location>") + crlf + QStringLiteral("<lat>") +
           (lat.isNull() ? QStringLiteral("0") : lat) + QStringLiteral("</lat>") + crlf +
           QStringLiteral("<lng>") + (lng.isNull() ? QStringLiteral("0") : lng) +
           QStringLiteral("</lng>") + crlf + QStringLiteral("</location>") + crlf;
}

QString cFunction::GetRouteKm() {
    Procedure proc(QStringLiteral("cFunction.GetRouteKm"));
    QString address;
    if (!proc.run([&] {
            proc.at(1000);
            address = web::routeBase() + QStringLiteral("/maps/get-routes.php?PC=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(PC_KEY_SESSION));
        }))
        return QString();
    return webRequest(address);
}
