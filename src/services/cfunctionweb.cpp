// cFunction: geocoding and road distance through the web.
#include "platform/web/httpget.h"
#include "platform/web/webaddresses.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"

#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <QUrl>

#include <cmath>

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

// One GET; every failure of the request itself is ignored. Only a whole
// answer with a success status is read: an error page, a redirect to
// another host or an answer past the size limit gives the empty text. A
// request that brought no text at all is followed by the pause.
QString webRequest(const QString& address) {
    web::HttpAnswer answer;
    ResumeNext skip;
    skip.step(
        [&] { answer = web::httpGet(QUrl(address, QUrl::StrictMode), web::requestTimeoutMs()); });
    if (answer.text.isEmpty())
        pauseAfterEmptyAnswer();
    return answer.succeeded() ? answer.text : QString();
}

// A coordinate text of the answer that names a place on the globe: a finite
// number within ±`limit` degrees.
bool onTheGlobe(const QString& text, double limit) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) && std::fabs(value) <= limit;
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
        *found = onTheGlobe(lat, 90.0) && onTheGlobe(lng, 180.0);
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
