// SourcePlan: translation, preparation and the description of the columns.
#include "platform/jet/sourceplan.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/sqltranslator.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace jet {

namespace {

// Strips the enclosing brackets by position, so "[My Table]" becomes "My Table"; a name without a
// leading bracket passes unchanged.
QString unquoted(const QString& name) {
    return name.startsWith(u'[') ? name.mid(1, name.size() - 2) : name;
}

// The column of the table behind a result column, or the description its
// declared type gives an expression (which cannot be written).
FieldInfo describe(ConnectionCore& core, sqlite3_stmt* s, int c) {
    // SQLite gives no table name for an expression column, so such a column skips the table lookup
    // and is described from its declared type below.
    const char* table = sqlite3_column_table_name(s, c);
    if (const std::shared_ptr<const TableInfo> info =
            table ? core.table(QString::fromUtf8(table)) : nullptr) {
        const QString column = QString::fromUtf8(sqlite3_column_origin_name(s, c));
        // The origin column is matched to the table's columns without case, so the result carries
        // that column's full description.
        for (const FieldInfo& candidate : info->columns)
            if (candidate.name.compare(column, Qt::CaseInsensitive) == 0)
                return candidate;
    }
    const char* declared = sqlite3_column_decltype(s, c);
    FieldInfo f = fieldInfoForDeclaredType(declared ? QString::fromUtf8(declared) : QString());
    // A column traced to no table column cannot be written, so its updatable attribute is cleared.
    f.attributes &= ~long(adFldUpdatable);
    return f;
}

} // namespace

std::shared_ptr<SourcePlan> SourcePlan::build(ConnectionCore& core, const QString& source) {
    // bareName accepts a lone table name, bracketed or not, with an optional semicolon; allOfTable
    // accepts "SELECT * FROM name". Both record the name for the wholeTable test.
    static const QRegularExpression bareName(QStringLiteral(R"(^\s*(\[[^\]]+\]|[\w$]+)\s*;?\s*$)"));
    static const QRegularExpression allOfTable(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|[\w$]+)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString sql = source;
    QString named; // the table or view the whole source reads, if it is one
    if (const QRegularExpressionMatch m = bareName.match(sql); m.hasMatch()) {
        named = unquoted(m.captured(1));
        // A bare name becomes a full SELECT, so that the translator and SQLite both receive a
        // query.
        sql = QStringLiteral("SELECT * FROM ") + quotedName(named);
    } else if (const QRegularExpressionMatch all = allOfTable.match(sql); all.hasMatch()) {
        named = unquoted(all.captured(1));
    }
    const TranslatedSql t = SqlTranslator::translate(sql);
    // A non-empty attach path means the translated SQL reads another file, which is refused before
    // anything is prepared.
    if (!t.attachPath.isEmpty())
        throw Error(Error::NotSupported,
                    QStringLiteral("Un recordset non può leggere un altro file: ") + source);
    auto plan = std::make_shared<SourcePlan>();
    plan->statement = std::make_shared<SqliteStatement>(core, t.sql);
    sqlite3_stmt* s = plan->statement->handle();
    const int columns = plan->statement->columnCount();
    // A statement without result columns, such as an UPDATE, has no rows to fill a recordset.
    if (columns == 0)
        throw Error(Error::CommandError,
                    QStringLiteral("L'istruzione non restituisce righe: ") + source);
    QStringList tables;
    for (int c = 0; c < columns; ++c) {
        FieldInfo f = describe(core, s, c);
        if (!f.baseTable.isEmpty() && !tables.contains(f.baseTable, Qt::CaseInsensitive))
            tables << f.baseTable;
        // The result's own column name replaces the table column's, so an alias such as "AS N"
        // names the field N.
        f.name = QString::fromUtf8(sqlite3_column_name(s, c));
        plan->fields.push_back(f);
    }
    // A table to write to is recorded only when the columns come from exactly one table; with none
    // or several, every field is made read-only below.
    if (tables.size() == 1) {
        plan->table = tables.front();
        const std::shared_ptr<const TableInfo> info = core.table(plan->table);
        if (info && info->keyColumn >= 0) {
            const QString key = info->columns[info->keyColumn].name;
            // The loop does not stop at a match, so if the key column appears twice the later
            // position is kept.
            for (int c = 0; c < columns; ++c)
                if (plan->fields[c].baseColumn.compare(key, Qt::CaseInsensitive) == 0)
                    plan->keyColumn = c;
        }
        // A view of the table (named otherwise) may leave rows out.
        plan->wholeTable = named.compare(plan->table, Qt::CaseInsensitive) == 0 && info &&
                           int(info->columns.size()) == columns;
    } else {
        for (FieldInfo& f : plan->fields)
            f.attributes &= ~long(adFldUpdatable);
    }
    return plan;
}

} // namespace jet
