// Local HTTP server for tests.
#include "localwebserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

LocalWebServer::LocalWebServer(Responder responder, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_responder(std::move(responder)) {
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &LocalWebServer::accept);
}

LocalWebServer::~LocalWebServer() = default;

QString LocalWebServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

QString LocalWebServer::otherHostBase() const {
    return QStringLiteral("http://localhost:%1").arg(m_server->serverPort());
}

void LocalWebServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void LocalWebServer::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // "GET <target> HTTP/1.1"
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString target =
        requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    targets.append(target);
    const Reply reply = m_responder(target);
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
        if (guard)
            answerWhenLetGo(guard, reply);
    });
}

void LocalWebServer::answerWhenLetGo(QTcpSocket* socket, const Reply& reply) {
    if (!reply.holdUntil || reply.holdUntil()) {
        answer(socket, reply);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(1, this, [this, guard, reply] {
        if (guard)
            answerWhenLetGo(guard, reply);
    });
}

void LocalWebServer::answer(QTcpSocket* socket, const Reply& reply) {
    m_buffers.remove(socket);
    if (reply.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    const int status = reply.location.isEmpty() || reply.status != 200 ? reply.status : 302;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    if (!reply.endless)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply.body);
    if (!reply.endless) {
        socket->disconnectFromHost();
        return;
    }
    // One more body each time the last one has left, so what waits in this
    // process stays small however long the client goes on reading.
    const QByteArray body = reply.body.isEmpty() ? QByteArray(16384, 'x') : reply.body;
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, body] {
        if (socket->bytesToWrite() < body.size())
            socket->write(body);
    });
}

QString closedPortBase() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
