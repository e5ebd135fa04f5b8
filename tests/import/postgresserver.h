// A PostgreSQL server of the test's own: a fresh cluster in a temporary
// folder, listening on a free loopback port, stopped and removed at the
// end. PostgreSQL refuses to run as root, so under root the cluster belongs
// to the "postgres" user the package creates and its programs run as that
// user.
#pragma once

#include "import/sourceconnection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();

    // Creates and starts the cluster; false with error() when it could not.
    bool start();
    void stop();
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("postgres"); }
    // A database source on this server, reached through the loopback
    // address as its user.
    SourceConnection source(const QString& database = QStringLiteral("postgres")) const;

    // Whether the machine has the server's programs.
    static bool available();

private:
    bool run(const QStringList& arguments, int timeoutMs);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    int m_port = 0;
    bool m_running = false;
    bool m_asPostgres = false;
    QString m_error;
};
