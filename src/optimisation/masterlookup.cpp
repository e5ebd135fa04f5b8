#include "optimisation/masterlookup.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"

#include <algorithm>
#include <memory>

namespace MasterLookup {

namespace {

// Codes asked of a table in one statement, within SQLite's bound values.
constexpr qsizetype kCodesPerStatement = 500;

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) +
           QLatin1Char('\'');
}

void take(jet::Recordset& found, const QString& keyField, const QStringList& fields,
          QHash<QString, Row>& rows) {
    for (; !found.EOF_(); found.MoveNext()) {
        const QString key = codeKey(found.Fields(keyField).Value());
        if (rows.contains(key))
            continue; // the first row found, as a filter finds it
        Row row;
        for (const QString& field : fields)
            row.insert(field, found.Fields(field).Value());
        rows.insert(key, row);
    }
}

// Among the rows read, through a clone (the window's grids do not move)
// under one filter: a set look-up a row.
QHash<QString, Row> amongRowsRead(jet::Recordset& source, const QString& keyField,
                                  const QStringList& fields, const QSet<QString>& wanted) {
    QStringList codes;
    for (const QString& code : wanted)
        codes << quoted(code);
    const std::shared_ptr<jet::Recordset> clone = source.Clone();
    clone->setFilter(keyField + QStringLiteral(" IN (") + codes.join(u',') + u')');
    QHash<QString, Row> rows;
    take(*clone, keyField, fields, rows);
    return rows;
}

// In the table, whose key column compares codes as the filter does.
QHash<QString, Row> inTable(jet::Connection& connection, const QString& table,
                            const QString& keyField, const QStringList& fields,
                            const QSet<QString>& wanted) {
    const QString select = QStringLiteral("SELECT [") + keyField + QStringLiteral("], [") +
                           fields.join(QStringLiteral("], [")) + QStringLiteral("] FROM [") +
                           table + QStringLiteral("] WHERE [") + keyField +
                           QStringLiteral("] IN (");
    const QList<QString> codes(wanted.begin(), wanted.end());
    QHash<QString, Row> rows;
    for (qsizetype first = 0; first < codes.size(); first += kCodesPerStatement) {
        const qsizetype count = std::min(kCodesPerStatement, codes.size() - first);
        QVariantList parameters;
        for (qsizetype i = first; i < first + count; ++i)
            parameters << codes[i];
        QStringList markers(count, QStringLiteral("?"));
        const std::shared_ptr<jet::Recordset> found =
            connection.Execute(select + markers.join(u',') + u')', parameters);
        take(*found, keyField, fields, rows);
    }
    return rows;
}

} // namespace

QString codeKey(const QVariant& code) {
    return bFunction::NVL(code, QString()).toString().toCaseFolded();
}

QHash<QString, Row> rowsByCode(const Master& master, const QString& table, const QString& keyField,
                               const QStringList& fields, const QSet<QString>& wanted) {
    if (!master.rows || wanted.isEmpty())
        return {};
    const bool connected = master.connection && master.connection->State() == jet::adStateOpen;
    // Rows not yet read hold no edit: the table holds them as they are.
    if (!master.rows->rowsRead() && connected)
        return inTable(*master.connection, table, keyField, fields, wanted);
    // A pending edit is stored first, as the clone of amongRowsRead stores
    // it. Rows read whole that nothing but the window has written since are
    // the table's rows: they are found by their key there, at the cost of
    // the codes asked, not of a filter over a million rows held.
    master.rows->Update();
    if (connected && master.rows->rowsMatchTable())
        return inTable(*master.connection, table, keyField, fields, wanted);
    return amongRowsRead(*master.rows, keyField, fields, wanted);
}

} // namespace MasterLookup
