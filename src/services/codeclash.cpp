// Finding two values of a unique column that the text collation makes one.
#include "services/codeclash.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"

namespace CodeClash {
namespace {

// A name in a statement that the layer reads as Jet does.
QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

// The single columns of `table` that take no repeated value.
QStringList uniqueColumnsOf(jet::Connection& cn, const QString& table) {
    QStringList indexes;
    for (auto list = cn.Execute(QStringLiteral("PRAGMA index_list(%1)").arg(bracketed(table)));
         list && !list->EOF_(); list->MoveNext())
        if (list->Fields(QStringLiteral("unique")).Value().toInt() != 0)
            indexes << list->Fields(QStringLiteral("name")).Value().toString();
    QStringList columns;
    for (const QString& index : indexes) {
        auto info = cn.Execute(QStringLiteral("PRAGMA index_info(%1)").arg(bracketed(index)));
        if (info && info->RecordCount() == 1)
            columns << info->Fields(QStringLiteral("name")).Value().toString();
    }
    return columns;
}

// `value` as a text literal of a statement.
QString literal(const QString& value) {
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

std::optional<Clash> find(jet::Connection& cn, const QStringList& tables) {
    const QString collation = QLatin1String(jet::SqlFunctions::kTextCollation);
    for (const QString& name : tables) {
        const QString table = bracketed(name);
        for (const QString& columnName : uniqueColumnsOf(cn, name)) {
            const QString column = bracketed(columnName);
            // Grouped on the text collation, never on the column's own, whose
            // index may be in another order; "+" keeps SQLite from using it.
            auto same = cn.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP "
                                                  "BY +%1 COLLATE %3 HAVING count(*) > 1")
                                       .arg(column, table, collation));
            if (!same || same->EOF_())
                continue;
            const QString value = same->Fields(0).Value().toString();
            auto both = cn.Execute(
                QStringLiteral("SELECT TOP 2 %1 FROM %2 WHERE +%1 = %3 COLLATE %4 ORDER BY rowid")
                    .arg(column, table, literal(value), collation));
            if (!both || both->RecordCount() < 2)
                continue;
            const QString first = both->Fields(0).Value().toString();
            both->MoveNext();
            return Clash{name, columnName, first, both->Fields(0).Value().toString()};
        }
    }
    return std::nullopt;
}

std::optional<Clash> met(jet::Connection& cn, const QString& table, const QVariantMap& row) {
    for (const QString& columnName : uniqueColumnsOf(cn, table)) {
        const QVariant value = row.value(columnName);
        if (value.isNull())
            continue;
        // Compared as the column's index compares.
        auto other = cn.Execute(
            QStringLiteral("SELECT TOP 1 %1 FROM %2 WHERE %1 = %3 ORDER BY rowid")
                .arg(bracketed(columnName), bracketed(table), literal(value.toString())));
        if (other && !other->EOF_())
            return Clash{table, columnName, other->Fields(0).Value().toString(), value.toString()};
    }
    return std::nullopt;
}

QString text(const Clash& clash) {
    const QString unique = QStringLiteral("nella tabella ") + clash.table +
                           QStringLiteral(" la colonna ") + clash.column +
                           QStringLiteral(" non ammette valori ripetuti, e ");
    if (clash.first == clash.second)
        return unique + QStringLiteral("il valore \"") + clash.first +
               QStringLiteral("\" vi compare due volte.");
    return unique + QStringLiteral("i valori \"") + clash.first + QStringLiteral("\" e \"") +
           clash.second +
           QStringLiteral("\" sono uguali, perché le maiuscole e le minuscole non contano, "
                          "nemmeno nelle lettere accentate.");
}

} // namespace CodeClash
