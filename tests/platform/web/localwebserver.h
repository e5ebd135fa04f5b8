// A small HTTP server on 127.0.0.1 for tests of the web look-ups: each
// request is answered by the test's responder (status, body, delay, or no
// answer at all, a redirect, a body that never ends, or an answer held until
// the test lets it go), and every request
// target is recorded. It runs on the test's own thread, which the blocking
// GET keeps serving through its local event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

class LocalWebServer : public QObject {
    Q_OBJECT

public:
    struct Reply {
        int status = 200;
        QByteArray body;
        // Wait before answering, milliseconds.
        int delayMs = 0;
        // Close the connection without any answer.
        bool hangUp = false;
        QByteArray contentType = "application/json; charset=utf-8";
        // Sent as the Location header (with status 302 unless set otherwise).
        QByteArray location = QByteArray();
        // After the body, go on sending the body again and again, as fast
        // as the client takes it, until the client hangs up.
        bool endless = false;
        // When set, the answer waits until this says so, asked each time
        // the event loop turns: a test acts while the client waits.
        std::function<bool()> holdUntil = {};
    };
    using Responder = std::function<Reply(const QString& target)>;

    explicit LocalWebServer(Responder responder, QObject* parent = nullptr);
    ~LocalWebServer() override;

    // "http://127.0.0.1:<port>"
    QString base() const;
    // The same server under the name "localhost": another host to a client.
    QString otherHostBase() const;
    // Request targets ("/search?format=json&q=…") in arrival order, as sent.
    QList<QString> targets;

private:
    void accept();
    void read(QTcpSocket* socket);
    void answerWhenLetGo(QTcpSocket* socket, const Reply& reply);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    Responder m_responder;
};

// A base address where nothing listens (a port that was just freed).
QString closedPortBase();
