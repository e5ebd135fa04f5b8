// Blocking GET in a local event loop with a time-out and redirects kept on
// the host that was asked.
#include "platform/web/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace web {
namespace {

// A redirect may change the path, the port or go from http to https, but
// never to another host nor from https down to http.
bool redirectAllowed(const QUrl& from, const QUrl& to) {
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString fromScheme = from.scheme().toLower();
    const QString toScheme = to.scheme().toLower();
    return toScheme == fromScheme ||
           (fromScheme == QLatin1String("http") && toScheme == QLatin1String("https"));
}

} // namespace

bool HttpAnswer::succeeded() const {
    return status >= 200 && status < 300 && error.isEmpty() && !timedOut;
}

HttpAnswer httpGet(const QUrl& url, int timeoutMs) {
    HttpAnswer answer;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Each step of a chain of redirects is checked against the one before.
    QUrl current = url;
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        if (redirectAllowed(current, to)) {
            current = to;
            emit reply->redirectAllowed();
            return;
        }
        answer.redirectRefused = true;
        reply->abort();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        answer.timedOut = true;
        reply->abort();
    });
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (reply->error() == QNetworkReply::TimeoutError ||
        (reply->error() == QNetworkReply::OperationCanceledError && !answer.redirectRefused))
        answer.timedOut = true;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!answer.timedOut && !answer.redirectRefused)
        answer.text = QString::fromUtf8(reply->readAll());
    if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    delete reply;
    return answer;
}

} // namespace web
