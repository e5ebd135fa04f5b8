// Table rebuilds: rename the old table aside, create the new one under the
// old name, copy the rows, drop the old one, then remake its indexes and
// triggers. Renaming the old table (not the new one) keeps every view and
// every foreign key of other tables naming the table they named; legacy
// renaming leaves their text alone while the old table is set aside.
#include "platform/jet/tablerebuild.h"

#include "platform/jet/connection.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/sqlitestatement.h"

#include <sqlite3.h>

#include <optional>

namespace jet {
namespace {

QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString textAt(const SqliteStatement& statement, int column) {
    return QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), column)));
}

QStringList triggersOf(ConnectionCore& core, const QString& table) {
    SqliteStatement list(core, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                              "'trigger' AND tbl_name = ? COLLATE NOCASE"));
    list.bind(1, table);
    QStringList statements;
    while (list.step())
        statements << textAt(list, 0);
    return statements;
}

// The last autonumber the table gave, when it has an autonumber counter.
std::optional<qint64> counterOf(ConnectionCore& core, const QString& table) {
    SqliteStatement exists(core, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = "
                                                "'sqlite_sequence'"));
    if (!exists.step())
        return std::nullopt;
    SqliteStatement read(core,
                         QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE "
                                        "NOCASE"));
    read.bind(1, table);
    if (!read.step())
        return std::nullopt;
    return sqlite3_column_int64(read.handle(), 0);
}

void keepCounter(ConnectionCore& core, const QString& table, qint64 last) {
    SqliteStatement raise(core, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) "
                                               "WHERE name = ? COLLATE NOCASE"));
    raise.bind(1, last);
    raise.bind(2, table);
    raise.step();
    if (sqlite3_changes(core.db()) > 0)
        return;
    // A table left without rows has no counter row until its next insert.
    SqliteStatement add(core, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                             "(?, ?)"));
    add.bind(1, table);
    add.bind(2, last);
    add.step();
}

QStringList columnsOf(ConnectionCore& core, const QString& table) {
    SqliteStatement list(core, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    list.bind(1, table);
    QStringList columns;
    while (list.step())
        columns << textAt(list, 0).toUpper();
    return columns;
}

// Whether every row of the table `aside` is a row of `table` as well, in
// the columns `aside` has; false when `table` lacks one of those columns.
bool holdsNothingElse(ConnectionCore& core, const QString& aside, const QString& table) {
    const QStringList columns = columnsOf(core, aside);
    const QStringList present = columnsOf(core, table);
    QStringList quotedColumns;
    for (const QString& column : columns) {
        if (!present.contains(column))
            return false;
        quotedColumns << quoted(column);
    }
    const QString list = quotedColumns.join(QStringLiteral(", "));
    SqliteStatement other(
        core, QStringLiteral("SELECT 1 FROM (SELECT ") + list + QStringLiteral(" FROM ") +
                  quoted(aside) + QStringLiteral(" EXCEPT SELECT ") + list +
                  QStringLiteral(" FROM ") + quoted(table) + QStringLiteral(") LIMIT 1"));
    return !other.step();
}

// A table under the name a rebuild sets the old one aside by (left by a
// rebuild cut short outside a transaction, or come in with a copied file)
// stands in the way. An empty one, or one that holds no row the table
// lacks, goes; any other is kept and the rebuild stops, naming it.
void clearTheWay(ConnectionCore& core, const QString& table, const QString& aside) {
    QString type;
    {
        SqliteStatement found(core, QStringLiteral("SELECT type FROM sqlite_master WHERE name "
                                                   "= ? COLLATE NOCASE"));
        found.bind(1, aside);
        if (!found.step())
            return;
        type = textAt(found, 0);
    }
    bool empty = false;
    if (type == u"table") {
        SqliteStatement any(core, QStringLiteral("SELECT 1 FROM ") + quoted(aside) +
                                      QStringLiteral(" LIMIT 1"));
        empty = !any.step();
    }
    // Each statement above is done with: a table is not dropped under one.
    if (type != u"table" || (!empty && !holdsNothingElse(core, aside, table)))
        throw Error(Error::ProviderError,
                    QStringLiteral("la tabella %1, rimasta da un aggiornamento interrotto, "
                                   "contiene dati che la tabella %2 non ha, e il file è stato "
                                   "lasciato com'era.")
                        .arg(aside, table));
    core.exec(QStringLiteral("DROP TABLE ") + quoted(aside));
}

void rebuild(ConnectionCore& core, const TableRebuild& t) {
    const QStringList triggers = triggersOf(core, t.table);
    const std::optional<qint64> counter = counterOf(core, t.table);
    const QString aside = t.table + QStringLiteral("_rebuilt_from");
    clearTheWay(core, t.table, aside);
    core.exec(QStringLiteral("ALTER TABLE ") + quoted(t.table) + QStringLiteral(" RENAME TO ") +
              quoted(aside));
    core.exec(t.createStatement);
    QStringList columns;
    for (const QString& column : t.columns)
        columns << quoted(column);
    core.exec(QStringLiteral("INSERT INTO ") + quoted(t.table) + QStringLiteral(" (") +
              columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
              t.values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted(aside));
    core.exec(QStringLiteral("DROP TABLE ") + quoted(aside));
    for (const QString& index : t.indexStatements)
        core.exec(index);
    for (const QString& trigger : triggers)
        core.exec(trigger);
    if (counter)
        keepCounter(core, t.table, *counter);
}

void requireRelationsKept(ConnectionCore& core) {
    SqliteStatement check(core, QStringLiteral("PRAGMA foreign_key_check"));
    if (check.step())
        throw Error(Error::ProviderError,
                    QStringLiteral("Righe della tabella %1 fanno riferimento a righe di %2 che non "
                                   "esistono.")
                        .arg(textAt(check, 0), textAt(check, 2)));
}

} // namespace

void RebuildTables(Connection& connection, const std::vector<TableRebuild>& tables) {
    if (connection.State() != adStateOpen)
        throw Error(Error::ObjectClosed, ErrorText::connectionClosed());
    ConnectionCore& core = *connection.core();
    if (core.transactionDepth() > 0)
        throw Error(
            Error::ProviderError,
            QStringLiteral("Le tabelle non si possono ricostruire durante una transazione."));
    if (tables.empty())
        return;
    // Both settings only take effect outside a transaction; every connection
    // of the layer otherwise has them the other way round.
    core.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    core.exec(QStringLiteral("PRAGMA legacy_alter_table=ON"));
    struct Restore {
        ConnectionCore& core;
        ~Restore() {
            sqlite3_exec(core.db(), "PRAGMA legacy_alter_table=OFF", nullptr, nullptr, nullptr);
            sqlite3_exec(core.db(), "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            core.dropMetadata();
        }
    } restore{core};
    core.begin(true);
    try {
        for (const TableRebuild& t : tables)
            rebuild(core, t);
        requireRelationsKept(core);
        core.commit();
    } catch (...) {
        try {
            core.rollback();
        } catch (...) {
            // The failure that stopped the rebuild is the one to report.
        }
        throw;
    }
    core.installTextChecks();
}

} // namespace jet
