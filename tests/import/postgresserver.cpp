// Starting and stopping the tests' own PostgreSQL server.
#include "postgresserver.h"

#include "support/patience.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString bin = QStringLiteral("/usr/lib/postgresql/15/bin/");

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer() {
    stop();
}

SourceConnection PostgresServer::source(const QString& database) const {
    SourceConnection s;
    s.driver = QStringLiteral("QPSQL");
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.database = database;
    s.user = user();
    return s;
}

bool PostgresServer::available() {
    return QFileInfo(bin + QStringLiteral("initdb")).isExecutable() &&
           QFileInfo(bin + QStringLiteral("pg_ctl")).isExecutable();
}

bool PostgresServer::run(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    QStringList command = arguments;
    QString program = command.takeFirst();
    if (m_asPostgres) {
        command.prepend(program);
        command.prepend(QStringLiteral("--"));
        command.prepend(QStringLiteral("postgres"));
        command.prepend(QStringLiteral("-u"));
        program = QStringLiteral("runuser");
    }
    process.setWorkingDirectory(m_dir->path());
    process.start(program, command);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = program + u' ' + command.join(u' ') + QStringLiteral(": ") +
                  QString::fromLocal8Bit(process.readAllStandardError() +
                                         process.readAllStandardOutput());
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return true;
}

bool PostgresServer::start() {
    if (!available()) {
        m_error = QStringLiteral("PostgreSQL 15 is not installed");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = m_dir->errorString();
        return false;
    }
    m_asPostgres = geteuid() == 0;
    if (m_asPostgres) {
        const passwd* account = getpwnam("postgres");
        if (!account) {
            m_error = QStringLiteral("no postgres user to run the server as");
            return false;
        }
        if (chown(QFile::encodeName(m_dir->path()).constData(), account->pw_uid, account->pw_gid) !=
            0) {
            m_error = QStringLiteral("cannot hand the folder to the postgres user");
            return false;
        }
        // The temporary folder's parents must be passable.
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_data = m_dir->filePath(QStringLiteral("cluster"));
    if (!run({bin + QStringLiteral("initdb"), QStringLiteral("-D"), m_data, QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-U"), user(), QStringLiteral("--no-sync"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C")},
             kPatienceMs))
        return false;
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        const QString options =
            QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                .arg(m_port)
                .arg(m_dir->path());
        m_running =
            run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_data, QStringLiteral("-o"),
                 options, QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")),
                 QStringLiteral("-w"), QStringLiteral("-t"), QString::number(kPatienceMs / 1000),
                 QStringLiteral("start")},
                kPatienceMs + 10000);
    }
    return m_running;
}

void PostgresServer::stop() {
    if (!m_running)
        return;
    run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_data, QStringLiteral("-m"),
         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
        kPatienceMs);
    m_running = false;
}
