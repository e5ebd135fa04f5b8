#include "optimisation/warehousesnapshot.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

const QString kColumnList = QStringLiteral(
    "MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, MG02_WEIGHT"
    ", MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, MG02_ID, MG02_DISPONIBILE"
    ", MG02_ORDER, MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET"
    ", MG02_IMPILABILE, MG02_LASTHEIGHT, MG02_VALORE");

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

qint64 idOf(const QVariantList& row) {
    return row[WarehouseSnapshot::idColumn()].toLongLong();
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

// The row the recordset stands on, in the snapshot's columns.
QVariantList currentRow(jet::Recordset& rs) {
    QVariantList row;
    row.reserve(WarehouseSnapshot::columns().size());
    for (const QString& column : WarehouseSnapshot::columns())
        row << rs.Fields(column).Value();
    return row;
}

} // namespace

const QStringList& WarehouseSnapshot::columns() {
    static const QStringList list = kColumnList.split(QStringLiteral(", "));
    return list;
}

int WarehouseSnapshot::idColumn() {
    static const int column = int(columns().indexOf(QStringLiteral("MG02_ID")));
    return column;
}

WarehouseSnapshot WarehouseSnapshot::of(jet::Recordset& given) {
    WarehouseSnapshot snapshot;
    if (given.BOF() && given.EOF_())
        return snapshot;
    for (given.MoveFirst(); !given.EOF_(); given.MoveNext())
        snapshot.m_rows << currentRow(given);
    return snapshot;
}

void WarehouseSnapshot::write(jet::Connection& work, const QString& palletSchema) const {
    work.Execute(QStringLiteral("DELETE * FROM [MG02_BOXES]"));
    work.Execute(QStringLiteral("insert into MG02_BOXES (") + kColumnList +
                 QStringLiteral(") select ") + kColumnList + QStringLiteral(" from ") +
                 palletSchema + QStringLiteral(".MG02_BOXES"));
    // The pallets given take the place of what the table holds of them now.
    const QString insert =
        QStringLiteral("insert into MG02_BOXES (") + kColumnList + QStringLiteral(") values ");
    for (qsizetype first = 0; first < m_rows.size(); first += kRowsPerStatement) {
        work.Execute(QStringLiteral("DELETE FROM MG02_BOXES WHERE MG02_ID IN (") +
                     joined(m_rows, first, kRowsPerStatement,
                            [](const QVariantList& row) { return QString::number(idOf(row)); }) +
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
    static const QString query = []() -> QString {
        QStringList markers;
        for (int i = 0; i < kIdsPerQuery; ++i)
            markers << QStringLiteral("?");
        return QStringLiteral("select ") + kColumnList +
               QStringLiteral(" from MG02_BOXES where MG02_ID in (") +
               markers.join(QStringLiteral(", ")) + QStringLiteral(")");
    }();
    Changes changes;
    for (qsizetype first = 0; first < m_rows.size(); first += kIdsPerQuery) {
        const qsizetype end = std::min(m_rows.size(), first + kIdsPerQuery);
        QHash<qint64, const QVariantList*> given;
        QVariantList ids;
        for (qsizetype r = first; r < end; ++r) {
            given.insert(idOf(m_rows[r]), &m_rows[r]);
            ids << idOf(m_rows[r]);
        }
        // The query's markers left over match no pallet.
        while (ids.size() < kIdsPerQuery)
            ids << QVariant();
        const std::shared_ptr<jet::Recordset> now = pallets.Execute(query, ids);
        long found = 0;
        if (!(now->BOF() && now->EOF_()))
            for (now->MoveFirst(); !now->EOF_(); now->MoveNext()) {
                const QVariantList row = currentRow(*now);
                const QVariantList* before = given.value(idOf(row));
                if (!before)
                    continue;
                ++found;
                if (*before != row)
                    ++changes.edited;
            }
        changes.deleted += long(end - first) - found;
    }
    return changes;
}
