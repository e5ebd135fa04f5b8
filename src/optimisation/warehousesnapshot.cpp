#include "optimisation/warehousesnapshot.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"

#include <QHash>

namespace {

const QString kColumnList = QStringLiteral(
    "MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, MG02_WEIGHT"
    ", MG02_ROTATION_MG00, MG02_COLOR, MG02_DESTIN_AN01, MG02_ID, MG02_DISPONIBILE"
    ", MG02_ORDER, MG02_IMPORTED, MG02_EXPORTED, MG02_CLIENTE_AN04, MG02_PZXPALLET"
    ", MG02_IMPILABILE, MG02_LASTHEIGHT, MG02_VALORE");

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

// The rows of `rows` by pallet id.
QHash<qint64, const QVariantList*> byId(const QList<QVariantList>& rows) {
    QHash<qint64, const QVariantList*> found;
    for (const QVariantList& row : rows)
        found.insert(row[WarehouseSnapshot::idColumn()].toLongLong(), &row);
    return found;
}

// Every row of `rs` in the snapshot's columns.
QList<QVariantList> rowsOf(jet::Recordset& rs) {
    QList<QVariantList> rows;
    if (rs.BOF() && rs.EOF_())
        return rows;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        QVariantList row;
        row.reserve(WarehouseSnapshot::columns().size());
        for (const QString& column : WarehouseSnapshot::columns())
            row << rs.Fields(column).Value();
        rows << row;
    }
    return rows;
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

WarehouseSnapshot WarehouseSnapshot::of(jet::Recordset& pallets) {
    auto all = pallets.Clone();
    all->setFilter(QString());
    WarehouseSnapshot snapshot;
    snapshot.m_rows = rowsOf(*all);
    return snapshot;
}

void WarehouseSnapshot::write(jet::Connection& work) const {
    work.Execute(QStringLiteral("DELETE * FROM [MG02_BOXES]"));
    const QString insert =
        QStringLiteral("insert into MG02_BOXES (") + kColumnList + QStringLiteral(") values ");
    // A statement per row costs more than the row; a few hundred share one.
    constexpr int kRowsPerStatement = 200;
    QStringList values;
    for (const QVariantList& row : m_rows) {
        QStringList literals;
        for (const QVariant& value : row)
            literals << literal(value);
        values << u'(' + literals.join(QStringLiteral(", ")) + u')';
        if (values.size() == kRowsPerStatement) {
            work.Execute(insert + values.join(QStringLiteral(", ")));
            values.clear();
        }
    }
    if (!values.isEmpty())
        work.Execute(insert + values.join(QStringLiteral(", ")));
}

WarehouseSnapshot::Changes WarehouseSnapshot::changesIn(jet::Connection& pallets,
                                                        const QList<qint64>& ids) const {
    const std::shared_ptr<jet::Recordset> table = pallets.Execute(
        QStringLiteral("select ") + kColumnList + QStringLiteral(" from MG02_BOXES"));
    const QList<QVariantList> now = rowsOf(*table);
    const QHash<qint64, const QVariantList*> given = byId(m_rows);
    const QHash<qint64, const QVariantList*> current = byId(now);
    Changes changes;
    for (qint64 id : ids) {
        const QVariantList* before = given.value(id);
        const QVariantList* after = current.value(id);
        if (!after)
            ++changes.deleted;
        else if (before && *before != *after)
            ++changes.edited;
    }
    return changes;
}
