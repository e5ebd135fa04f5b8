// A blocking HTTP GET for the user-interface thread: the request runs in a
// local event loop (so window events go on while it waits) and is aborted
// when it takes longer than its time-out. Stands in for the synchronous
// HTTP client object the program used; the body of an error page is read
// like any answer.
#pragma once

#include <QString>
#include <QUrl>

namespace web {

struct HttpAnswer {
    // The body as UTF-8 text; empty when nothing arrived.
    QString text;
    // The HTTP status, 0 when no answer came (refused, unreachable, timed out).
    int status = 0;
    bool timedOut = false;
    // The network error text, empty when the request completed.
    QString error;
};

// GETs `url` and waits at most `timeoutMs` for the whole answer. Never throws.
HttpAnswer httpGet(const QUrl& url, int timeoutMs);

} // namespace web
