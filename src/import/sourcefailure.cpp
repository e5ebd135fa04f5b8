// The causes of a database source that could not be opened.
#include "import/sourcefailure.h"

#include "import/sourceconnection.h"

#include <QSqlError>
#include <QString>
#include <QTcpSocket>

#include <sqlite3.h>

namespace {

constexpr int postgresPort = 5432;

enum class Reach { Answers, Refused, UnknownHost, Silent };

Reach reach(const QString& host, int port, int waitMs) {
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    if (socket.waitForConnected(waitMs))
        return Reach::Answers;
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return Reach::Refused;
    case QAbstractSocket::HostNotFoundError:
        return Reach::UnknownHost;
    default:
        return Reach::Silent;
    }
}

} // namespace

namespace SourceFailure {

QString unreadableFile(const SourceConnection& settings, const QSqlError& error) {
    const int code = error.nativeErrorCode().toInt();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return QStringLiteral("Il file %1 è bloccato da un altro programma che lo sta "
                              "modificando: chiudere quel programma o attendere che finisca, "
                              "poi riprovare.")
            .arg(settings.database);
    return QStringLiteral("Il file %1 non è un database.").arg(settings.database);
}

QString refusedConnection(const SourceConnection& settings, qint64 triedMs, int waitSeconds) {
    const int port = settings.port > 0 ? settings.port : postgresPort;
    const QString user = settings.user.isEmpty()
                             ? QString()
                             : QStringLiteral(" con l'utente \"%1\"").arg(settings.user);
    // Without a host name the driver goes through the machine's local
    // socket, which a network connection cannot ask.
    if (settings.host.isEmpty())
        return QStringLiteral("Impossibile connettersi al database \"%1\"%2 sul server PostgreSQL "
                              "di questo computer: controllare che il server sia avviato e che "
                              "il database, l'utente e la password siano giusti, poi riprovare.")
            .arg(settings.database, user);
    const QString server = QStringLiteral("%1 (porta %2)").arg(settings.host).arg(port);
    const QString notConnected =
        QStringLiteral("Impossibile connettersi al database \"%1\" sul server PostgreSQL %2: ")
            .arg(settings.database, server);
    // The driver counts its wait in whole seconds, so it may give up up to a
    // second early. One that waited that long has its answer: asking again
    // would only hold the window as long once more.
    const bool waitedOut = triedMs >= (waitSeconds - 1) * 1000;
    switch (waitedOut ? Reach::Silent : reach(settings.host, port, waitSeconds * 1000)) {
    case Reach::Answers:
        return QStringLiteral("Il server PostgreSQL %1 ha rifiutato la connessione al database "
                              "\"%2\"%3: il database non esiste oppure l'utente o la password "
                              "non sono accettati. Controllarli e riprovare.")
            .arg(server, settings.database, user);
    case Reach::Refused:
        return notConnected +
               QStringLiteral("il server rifiuta la connessione, cioè non è avviato o non ascolta "
                              "su quella porta. Avviare il server o correggere il server e la "
                              "porta, poi riprovare.");
    case Reach::UnknownHost:
        return notConnected + QStringLiteral("nessun computer in rete ha quel nome. Correggere il "
                                             "nome del server e riprovare.");
    case Reach::Silent:
        break;
    }
    return notConnected + QStringLiteral("il server non risponde: è spento, non raggiungibile o "
                                         "la rete lo blocca. Controllare la rete e riprovare.");
}

} // namespace SourceFailure
