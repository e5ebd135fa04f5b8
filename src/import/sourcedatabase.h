// SourceDatabase: the import's own connection to a database source, opened
// through Qt's SQL drivers. It lists the tables and views, the columns of a
// table with the names of their kinds, and reads a table's rows. A name
// reaches SQL only as one quoted identifier (a PostgreSQL table of another
// schema as two), so any name a source lists names that table and nothing
// else, whatever brackets, quotes, dots or SQL it holds.
#pragma once

#include "import/sourceconnection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <utility>
#include <vector>

struct SourceColumn {
    QString name;
    int dataType = 0; // the kind's number in the import's table of kind names
};

class SourceDatabase {
public:
    SourceDatabase();
    ~SourceDatabase();
    SourceDatabase(const SourceDatabase&) = delete;
    SourceDatabase& operator=(const SourceDatabase&) = delete;

    // Opens a connection with these settings; false with lastError() when
    // the driver is missing or the database refuses (a server that is down,
    // a wrong password, a missing file). A SQLite file must exist and be a
    // database that no other program holds. For SQLite and PostgreSQL,
    // lastError() names the source and the cause in the planner's words.
    bool open(const SourceConnection& settings);
    bool isOpen() const;
    void close();
    QString lastError() const { return m_lastError; }
    const SourceConnection& settings() const { return m_settings; }
    QSqlDatabase database() const;

    // The tables sorted by name, then the views sorted by name; system
    // tables are left out. A PostgreSQL table of a schema other than
    // "public" is listed as "schema.table".
    QStringList tablesAndViews();
    // The columns of a table in their order; empty with lastError() when
    // the table cannot be read.
    std::vector<SourceColumn> columns(const QString& table);

    // A name as listed by tablesAndViews(), quoted for the source's SQL.
    QString quotedTable(const QString& table) const;

    // The kind number of a column as its driver reports it.
    static int dataTypeOf(const QString& driver, int driverType, int metaType);

    // How long a SQLite file that another program is writing is waited for
    // before it is reported as held: a commit holds it only for a moment.
    // Tests of a file that stays held wait for nothing (0).
    static inline std::atomic<int> sqliteLockWaitMs{5000};
    // How long a PostgreSQL server is waited for to answer, in seconds, 2 at
    // least. Tests of servers that answer or refuse at once wait far longer,
    // so that only one that never answers waits it out.
    static inline std::atomic<int> serverWaitSeconds{5};

private:
    QString quotedName(const QString& name) const;
    QStringList postgresTablesAndViews();
    // The kinds of a SQLite table's columns by their declared types.
    QHash<QString, int> sqliteDeclaredTypes(const QString& table);

    QString m_name;
    SourceConnection m_settings;
    QString m_lastError;
    // PostgreSQL: the listed name of a table of another schema -> its
    // schema and its own name.
    QHash<QString, std::pair<QString, QString>> m_schemaTables;
};

// The name of a kind number; "Non definito" for a number not in the table.
QString GetTipoCampo(int dataType);
