#include "optimisation/warehousesnapshot.h"

#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"

#include <QStringList>

namespace {

const QString kColumns = QStringLiteral(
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

} // namespace

namespace WarehouseSnapshot {

void take(jet::Connection& pallets, jet::Connection& work) {
    // Read whole before the copy is written: the pallet file is not held
    // while the work database's transaction lasts.
    const std::shared_ptr<jet::Recordset> source =
        pallets.Execute(QStringLiteral("select ") + kColumns + QStringLiteral(" from MG02_BOXES"));
    work.Execute(QStringLiteral("DELETE * FROM [MG02_BOXES]"));
    const QString insert =
        QStringLiteral("insert into MG02_BOXES (") + kColumns + QStringLiteral(") values ");
    const int columns = source->Fields().Count();
    // A statement per row costs more than the row; a few hundred share one.
    constexpr int kRowsPerStatement = 200;
    QStringList rows;
    for (; !source->EOF_(); source->MoveNext()) {
        QStringList values;
        for (int c = 0; c < columns; ++c)
            values << literal(source->Fields(c).Value());
        rows << u'(' + values.join(QStringLiteral(", ")) + u')';
        if (rows.size() == kRowsPerStatement) {
            work.Execute(insert + rows.join(QStringLiteral(", ")));
            rows.clear();
        }
    }
    if (!rows.isEmpty())
        work.Execute(insert + rows.join(QStringLiteral(", ")));
}

} // namespace WarehouseSnapshot
