#include "optimisation/warehousesnapshot.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/fieldinfo.h"
#include "platform/jet/recordset.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The columns of the work database's copy of the pallet table.
const QStringList kColumns =
    QStringLiteral("MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
                   "MG02_QTA, MG02_WEIGHT, MG02_ROTATION_MG00, MG02_COLOR, "
                   "MG02_DESTIN_AN01, MG02_ID, MG02_DISPONIBILE, MG02_ORDER, "
                   "MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, "
                   "MG02_PZXPALLET, MG02_IMPILABILE, MG02_LASTHEIGHT, MG02_VALORE")
        .split(QStringLiteral(", "));

const QString kId = QStringLiteral("MG02_ID");

// A statement per row costs more than the row; a few hundred share one.
constexpr int kRowsPerStatement = 200;
// The pallets looked up in the table by one query, its markers always as
// many, so the query is prepared once.
constexpr int kIdsPerQuery = 500;

// A value as a literal of the statement that stores it: an id is an
// autonumber, which a statement may set and a recordset may not.
QString literal(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    default: {
        QString text = value.toString();
        text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    }
}

// Those of `wanted` that `has` holds, in the order of `wanted`.
QStringList shared(const QStringList& wanted, const std::function<bool(const QString&)>& has) {
    QStringList columns;
    for (const QString& column : wanted)
        if (has(column))
            columns << column;
    return columns;
}

// The columns of `table` as it is described now, through `connection`.
QSet<QString> columnsNow(jet::Connection& connection, const QString& table) {
    const std::shared_ptr<jet::Recordset> none = connection.Execute(
        QStringLiteral("select * from ") + table + QStringLiteral(" where 0 = 1"));
    QSet<QString> columns;
    for (const jet::FieldInfo& field : none->fieldInfos())
        columns.insert(field.name.toUpper());
    return columns;
}

// The rows of `rows` from `first`, at most `count`, each as `text` has it,
// joined by ", ".
QString joined(const QList<QVariantList>& rows, qsizetype first, qsizetype count,
               const std::function<QString(const QVariantList&)>& text) {
    QStringList parts;
    const qsizetype end = std::min(rows.size(), first + count);
    for (qsizetype r = first; r < end; ++r)
        parts << text(rows[r]);
    return parts.join(QStringLiteral(", "));
}

// Whether a value read now is the value given: a column made anew with
// another kind holds the same number as a text, which is no change.
bool sameValue(const QVariant& given, const QVariant& now) {
    if (given == now)
        return true;
    if (given.isNull() || now.isNull())
        return false;
    bool givenIsNumber = false, nowIsNumber = false;
    const double a = given.toDouble(&givenIsNumber);
    const double b = now.toDouble(&nowIsNumber);
    return givenIsNumber && nowIsNumber && a == b;
}

// The row the recordset stands on, in `columns`.
QVariantList currentRow(jet::Recordset& rs, const QStringList& columns) {
    QVariantList row;
    row.reserve(columns.size());
    for (const QString& column : columns)
        row << rs.Fields(column).Value();
    return row;
}

} // namespace

WarehouseSnapshot WarehouseSnapshot::of(jet::Recordset& given) {
    WarehouseSnapshot snapshot;
    snapshot.m_columns =
        shared(kColumns, [&](const QString& column) { return given.fieldIndex(column) >= 0; });
    snapshot.m_idColumn = int(snapshot.m_columns.indexOf(kId));
    if (given.BOF() && given.EOF_())
        return snapshot;
    for (given.MoveFirst(); !given.EOF_(); given.MoveNext())
        snapshot.m_rows << currentRow(given, snapshot.m_columns);
    return snapshot;
}

void WarehouseSnapshot::write(jet::Connection& work, const QString& palletSchema) const {
    const QString source = palletSchema + QStringLiteral(".MG02_BOXES");
    const QSet<QString> held = columnsNow(work, source);
    const QString copied = shared(kColumns, [&](const QString& column) {
                               return held.contains(column);
                           }).join(QStringLiteral(", "));
    work.Execute(QStringLiteral("DELETE * FROM [MG02_BOXES]"));
    work.Execute(QStringLiteral("insert into MG02_BOXES (") + copied + QStringLiteral(") select ") +
                 copied + QStringLiteral(" from ") + source);
    // The pallets given take the place of what the table holds of them now.
    const QString insert = QStringLiteral("insert into MG02_BOXES (") +
                           m_columns.join(QStringLiteral(", ")) + QStringLiteral(") values ");
    const int idColumn = m_idColumn;
    for (qsizetype first = 0; first < m_rows.size(); first += kRowsPerStatement) {
        work.Execute(QStringLiteral("DELETE FROM MG02_BOXES WHERE MG02_ID IN (") +
                     joined(m_rows, first, kRowsPerStatement,
                            [idColumn](const QVariantList& row) {
                                return QString::number(row[idColumn].toLongLong());
                            }) +
                     QStringLiteral(")"));
        work.Execute(insert + joined(m_rows, first, kRowsPerStatement,
                                     [](const QVariantList& row) -> QString {
                                         QStringList literals;
                                         for (const QVariant& value : row)
                                             literals << literal(value);
                                         return QStringLiteral("(") +
                                                literals.join(QStringLiteral(", ")) +
                                                QStringLiteral(")");
                                     }));
    }
}

WarehouseSnapshot::Changes WarehouseSnapshot::changesIn(jet::Connection& pallets) const {
    const QSet<QString> held = columnsNow(pallets, QStringLiteral("MG02_BOXES"));
    if (!held.contains(kId))
        return {long(m_rows.size()), 0};
    // The columns compared: the snapshot's that the table still has, the id
    // first.
    std::vector<int> compared{m_idColumn};
    for (int c = 0; c < m_columns.size(); ++c)
        if (c != m_idColumn && held.contains(m_columns[c]))
            compared.push_back(c);
    QStringList names, markers;
    for (const int c : compared)
        names << m_columns[c];
    for (int i = 0; i < kIdsPerQuery; ++i)
        markers << QStringLiteral("?");
    const QString query = QStringLiteral("select ") + names.join(QStringLiteral(", ")) +
                          QStringLiteral(" from MG02_BOXES where MG02_ID in (") +
                          markers.join(QStringLiteral(", ")) + QStringLiteral(")");
    Changes changes;
    for (qsizetype first = 0; first < m_rows.size(); first += kIdsPerQuery) {
        const qsizetype end = std::min(m_rows.size(), first + kIdsPerQuery);
        QHash<qint64, const QVariantList*> given;
        QVariantList ids;
        for (qsizetype r = first; r < end; ++r) {
            const qint64 id = m_rows[r][m_idColumn].toLongLong();
            given.insert(id, &m_rows[r]);
            ids << id;
        }
        // The query's markers left over match no pallet.
        while (ids.size() < kIdsPerQuery)
            ids << QVariant();
        const std::shared_ptr<jet::Recordset> now = pallets.Execute(query, ids);
        long found = 0;
        if (!(now->BOF() && now->EOF_()))
            for (now->MoveFirst(); !now->EOF_(); now->MoveNext()) {
                const QVariantList* before = given.value(now->Fields(0).Value().toLongLong());
                if (!before)
                    continue;
                ++found;
                for (size_t i = 1; i < compared.size(); ++i)
                    if (!sameValue((*before)[compared[i]], now->Fields(int(i)).Value())) {
                        ++changes.edited;
                        break;
                    }
            }
        changes.deleted += long(end - first) - found;
    }
    return changes;
}
