// ConnectionCore's text checks: the temporary triggers that refuse a text
// longer than its TEXT(n) column, made for each table as the file describes
// it, and made anew whenever the file's schema changed, through this
// connection or another one, another program's or workstation's too. A
// check left from before would name a column another workstation dropped or
// renamed (every insert of its table would then fail), or miss a text column
// added or made longer.
//
// Only the checks that differ are dropped and made: every trigger made
// expires the connection's prepared statements, and a source prepared anew
// at its next read counts as a table defined anew.
#include "platform/jet/connectioncore.h"

#include "platform/jet/error.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/sqlitestatement.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace jet {

namespace {

QString textOf(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// The trigger that runs `body` ("BEFORE … END"), named after what it checks,
// so that a check made again for the same columns keeps its name.
void addCheck(QMap<QString, QString>& checks, const QString& body) {
    const QString name =
        QStringLiteral("jet_length_") + QString::number(quint64(qHash(body, 0)), 16);
    checks.insert(name, QStringLiteral("CREATE TEMP TRIGGER ") + name + u' ' + body);
}

} // namespace

void ConnectionCore::installTextChecks() {
    makeTextChecks();
}

bool ConnectionCore::makeTextChecks() {
    // The descriptions read while the checks are made are those of the
    // schema they are made for.
    struct Making {
        ConnectionCore& core;
        explicit Making(ConnectionCore& c) : core(c) {
            core.m_makingChecks = true;
            core.m_checksSchema = -1;
        }
        ~Making() { core.m_makingChecks = false; }
    } making(*this);
    const int schema = schemaVersion();
    QStringList tables;
    {
        SqliteStatement list(
            *this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                  "name NOT GLOB 'sqlite_*'"));
        while (list.step())
            tables << textOf(list.handle(), 0);
    }
    m_tables.clear();
    QMap<QString, QString> wanted; // name -> statement
    for (const QString& tableName : tables) {
        const std::shared_ptr<const TableInfo> info = table(tableName);
        if (!info)
            continue;
        const QString quotedTable = quotedName(info->name);
        // One trigger checks every text column of an added row: each trigger
        // an insert fires costs it a program of its own, and an import adds
        // rows by the hundred thousand. Of two texts too long, the first
        // column is named, as when each column had a trigger of its own.
        // The checks compare lengths through a collation and refuse with
        // FAIL, so a recordset's INSERT or UPDATE OR FAIL of one row needs
        // no journal of the pages it touches (a function call or an ABORT
        // anywhere in the statement would ask for one); a statement of many
        // rows is run all or none by executeJet instead.
        QStringList tooLong;
        QStringList refusals;
        for (const FieldInfo& f : info->columns) {
            if (f.kind != JetKind::Text)
                continue;
            const QString quotedColumn = quotedName(f.name);
            const QString message =
                QStringLiteral("Il testo supera i %1 caratteri del campo %2.%3.")
                    .arg(f.definedSize)
                    .arg(info->name, f.name)
                    .replace(u'\'', QStringLiteral("''"));
            const QString longer =
                QStringLiteral("NEW.") + quotedColumn + QStringLiteral(" COLLATE ") +
                QLatin1String(SqlFunctions::kLengthCollation) + QStringLiteral(" > '") +
                QString(qsizetype(f.definedSize), u'x') + u'\'';
            const QString refusal =
                QStringLiteral(" SELECT RAISE(FAIL, '") + message + QStringLiteral("')");
            tooLong << longer;
            refusals << refusal + QStringLiteral(" WHERE ") + longer + u';';
            // An update checks only the columns it sets.
            addCheck(wanted, QStringLiteral("BEFORE UPDATE OF ") + quotedColumn +
                                 QStringLiteral(" ON main.") + quotedTable +
                                 QStringLiteral(" FOR EACH ROW WHEN ") + longer +
                                 QStringLiteral(" BEGIN") + refusal + QStringLiteral("; END"));
        }
        if (!tooLong.isEmpty())
            addCheck(wanted, QStringLiteral("BEFORE INSERT ON main.") + quotedTable +
                                 QStringLiteral(" FOR EACH ROW WHEN ") +
                                 tooLong.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN") +
                                 refusals.join(QString()) + QStringLiteral(" END"));
    }
    QSet<QString> made;
    {
        SqliteStatement list(
            *this, QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'trigger' "
                                  "AND name GLOB 'jet_length_*'"));
        while (list.step())
            made.insert(textOf(list.handle(), 0));
    }
    bool changed = false;
    for (const QString& name : std::as_const(made))
        if (!wanted.contains(name)) {
            exec(QStringLiteral("DROP TRIGGER temp.\"") + name + u'"');
            changed = true;
        }
    for (auto check = wanted.cbegin(); check != wanted.cend(); ++check)
        if (!made.contains(check.key())) {
            exec(check.value());
            changed = true;
        }
    if (changed) {
        ++m_checksMade;
        m_checksInTransaction = !sqlite3_get_autocommit(m_db);
    }
    m_checksSchema = schema;
    return changed;
}

void ConnectionCore::keepTextChecksWith(int schema) {
    if (schema != m_checksSchema && !m_makingChecks)
        makeTextChecks();
}

bool ConnectionCore::renewTextChecks() {
    if (!m_db || m_makingChecks)
        return false;
    try {
        return schemaVersion() != m_checksSchema && makeTextChecks();
    } catch (const Error&) {
        // The statement's own failure is the one to report.
        return false;
    }
}

void ConnectionCore::textChecksUndone() {
    if (!m_checksInTransaction)
        return;
    m_checksInTransaction = false;
    m_checksSchema = -1;
}

} // namespace jet
