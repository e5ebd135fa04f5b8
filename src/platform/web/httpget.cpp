// Blocking GET in a local event loop with a time-out, a size limit and
// redirects kept on the host that was asked.
#include "platform/web/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace web {
namespace {

// What the network layer may hold before the body is taken from it.
constexpr qint64 kReadBufferBytes = 64 * 1024;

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
    return status >= 200 && status < 300 && error.isEmpty() && !timedOut && !tooLarge;
}

HttpAnswer httpGet(const QUrl& url, int timeoutMs, qint64 maxBytes) {
    HttpAnswer answer;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    reply->setReadBufferSize(kReadBufferBytes);

    QByteArray body;
    // Takes what has arrived, never more than one byte past the limit.
    auto takeBody = [&] {
        if (answer.tooLarge)
            return;
        body += reply->read(maxBytes + 1 - body.size());
        answer.bodyBytes = body.size();
        if (body.size() > maxBytes) {
            answer.tooLarge = true;
            reply->abort();
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes && !answer.tooLarge) {
            answer.tooLarge = true;
            reply->abort();
        }
    });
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
    // The time-out is for the answer alone. A menu or a box the planner
    // opened meanwhile runs its own loop, and this one returns only when
    // that is closed: an answer that came before stays the answer.
    QObject::connect(reply, &QNetworkReply::finished, &deadline, &QTimer::stop);
    deadline.start(timeoutMs);
    // The window paints and takes input while it waits: input held back
    // until the answer would be carried out after it, on whatever the
    // command left behind. The callers lock what must not run meanwhile.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    takeBody();

    const bool abortedHere = answer.tooLarge || answer.redirectRefused;
    if (reply->error() == QNetworkReply::TimeoutError ||
        (reply->error() == QNetworkReply::OperationCanceledError && !abortedHere))
        answer.timedOut = true;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!answer.timedOut && !abortedHere)
        answer.text = QString::fromUtf8(body);
    if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    delete reply;
    return answer;
}

} // namespace web
