// jet::Field: one column of a recordset's current row, as ADO's Field
// object. A Field is a light view (recordset + column index); it reads and
// writes the row the recordset stands on at the time of the call.
#pragma once

#include "platform/jet/fieldinfo.h"

#include <QVariant>

namespace jet {

class Recordset;

class Field {
public:
    Field(Recordset* recordset, int index) : m_recordset(recordset), m_index(index) {}

    // The value of the current row, with any pending edit: a null QVariant
    // for NULL; bool for YESNO, QDateTime for DATETIME, int for
    // BYTE/SHORT/LONG/COUNTER, double for SINGLE/DOUBLE/CURRENCY, QString
    // for text. Throws Error::NoCurrentRecord when BOF or EOF is true.
    QVariant Value() const;
    // Writes the value into the current row's pending edit (Update stores
    // it). The value is converted to the field's kind; a value that cannot be
    // (text into a number, a number out of range, text longer than the
    // defined size) throws Error::InvalidValue and leaves the row as it was.
    // Throws NoCurrentRecord without a current row.
    void setValue(const QVariant& value);
    // The value the current row holds in its table, without the pending
    // edit (null throughout on a row being added).
    QVariant OriginalValue() const;
    bool isNull() const { return Value().isNull(); }

    QString Name() const;
    DataType Type() const;
    long DefinedSize() const;
    long Attributes() const;
    int Precision() const;
    int NumericScale() const;
    const FieldInfo& info() const;
    // Only for a disconnected recordset before Open (ObjectOpen otherwise).
    void setPrecision(int precision);
    void setNumericScale(int numericScale);
    int index() const { return m_index; }

private:
    Recordset* m_recordset;
    int m_index;
};

} // namespace jet
