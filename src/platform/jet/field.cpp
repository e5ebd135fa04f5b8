// jet::Field and jet::FieldCollection: thin views over a recordset.
#include "platform/jet/field.h"

#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/fieldcollection.h"
#include "platform/jet/recordset.h"

namespace jet {

// Every accessor forwards to the recordset with the stored index. The result therefore follows the
// row the recordset stands on at the call, not at the moment the Field was made.
QVariant Field::Value() const {
    return m_recordset->fieldValue(m_index);
}
void Field::setValue(const QVariant& value) {
    m_recordset->setFieldValue(m_index, value);
}
QVariant Field::OriginalValue() const {
    return m_recordset->originalFieldValue(m_index);
}
// Indexes fieldInfos without a check, relying on the index the Field was made with;
// FieldCollection::Item checks that index against Count.
const FieldInfo& Field::info() const {
    return m_recordset->fieldInfos()[m_index];
}
QString Field::Name() const {
    return info().name;
}
DataType Field::Type() const {
    return info().type;
}
long Field::DefinedSize() const {
    return info().definedSize;
}
long Field::Attributes() const {
    return info().attributes;
}
int Field::Precision() const {
    return info().precision;
}
int Field::NumericScale() const {
    return info().numericScale;
}
// Each setter passes the other current value back unchanged, so setting the precision keeps the
// scale and setting the scale keeps the precision.
void Field::setPrecision(int precision) {
    m_recordset->defineNumeric(m_index, precision, NumericScale());
}
void Field::setNumericScale(int numericScale) {
    m_recordset->defineNumeric(m_index, Precision(), numericScale);
}

int FieldCollection::Count() const {
    return int(m_recordset->fieldInfos().size());
}

// Valid positions run from 0 to Count()-1, so a recordset with no columns rejects every position.
Field FieldCollection::Item(int index) const {
    if (index < 0 || index >= Count())
        throw Error(Error::ItemNotFound,
                    QStringLiteral("Nessun campo alla posizione %1.").arg(index));
    return Field(m_recordset, index);
}

Field FieldCollection::Item(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0)
        throw Error(Error::ItemNotFound, QStringLiteral("Il campo \"") + name +
                                             QStringLiteral("\" non esiste in questo elenco."));
    return Field(m_recordset, index);
}

int FieldCollection::indexOf(const QString& name) const {
    return m_recordset->fieldIndex(name);
}

void FieldCollection::Append(const QString& name, DataType type, long definedSize,
                             long attributes) {
    // Checked before the name, so an open recordset answers ObjectOpen even for an empty or
    // duplicate name.
    if (m_recordset->State() == adStateOpen)
        throw Error(Error::ObjectOpen,
                    QStringLiteral("Non è possibile aggiungere campi a un recordset aperto."));
    if (name.isEmpty() || indexOf(name) >= 0)
        throw Error(Error::InvalidArgument, QStringLiteral("Il nome di campo \"") + name +
                                                QStringLiteral("\" è vuoto o già definito."));
    const JetKind kind = kindForDataType(type);
    // Only text passes a size; the other kinds take their fixed sizes from fieldInfoForKind. The
    // given ADO type then overwrites the one the kind chose, so adTinyInt keeps its own type even
    // though kindForDataType maps it to Short.
    FieldInfo f = fieldInfoForKind(kind, kind == JetKind::Text ? definedSize : 0);
    f.name = name;
    f.type = type;
    if (kind == JetKind::Text && definedSize <= 0)
        f.definedSize = 255;
    // Explicit attributes replace the kind's defaults (such as adFldFixed or adFldLong) wholesale,
    // with adFldUpdatable added. adFldUnspecified keeps the defaults.
    if (attributes != adFldUnspecified)
        f.attributes = attributes | adFldUpdatable;
    m_recordset->appendField(f);
}

} // namespace jet
