// A blocking HTTP GET for the user-interface thread: the request runs in a
// local event loop (so window events, the planner's input included, go on
// while it waits; the caller disables what must not run meanwhile) and is aborted
// when it takes longer than its time-out. Stands in for the synchronous
// HTTP client object the program used. The body of an error page is
// returned with its status; whoever reads an answer checks `succeeded()`.
#pragma once

#include <QString>
#include <QUrl>

namespace web {

// Far more than any answer of the geocoding or the route service (a few
// kilobytes): a longer answer is refused, so a server that never stops
// sending cannot fill the memory.
constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

struct HttpAnswer {
    // The body as UTF-8 text; empty when nothing arrived, or when the
    // request timed out or ran past its size limit.
    QString text;
    // The HTTP status, 0 when no answer came (refused, unreachable, timed out).
    int status = 0;
    bool timedOut = false;
    // The body ran past the size limit; the request was aborted there.
    bool tooLarge = false;
    // A redirect to another host (or from https to http) was not followed.
    bool redirectRefused = false;
    // Body bytes taken from the connection, at most the limit plus one.
    qint64 bodyBytes = 0;
    // The network error text, empty when the request completed.
    QString error;

    // A whole answer with a success status (2xx), the only kind to be read.
    bool succeeded() const;
};

// GETs `url` and waits at most `timeoutMs` for the whole answer, of at most
// `maxBytes` bytes; an answer that came in time is returned however long a
// menu or a box opened meanwhile keeps it waiting. Redirects are followed on
// the same host only. Never throws.
HttpAnswer httpGet(const QUrl& url, int timeoutMs, qint64 maxBytes = kMaxAnswerBytes);

} // namespace web
