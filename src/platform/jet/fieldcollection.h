// jet::FieldCollection: the Fields collection of a recordset: lookup by
// name (case-insensitive, as ADO) or position, and Append for a
// disconnected recordset that is being defined before Open.
#pragma once

#include "platform/jet/field.h"

#include <QHash>
#include <QList>

namespace jet {

class FieldCollection {
public:
    explicit FieldCollection(Recordset* recordset) : m_recordset(recordset) {}

    int Count() const;
    // Throws Error::ItemNotFound for an unknown name or position.
    Field Item(int index) const;
    Field Item(const QString& name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator()(const QString& name) const { return Item(name); }
    // The position of a name, -1 when absent.
    int indexOf(const QString& name) const;

    // Defines a column of a disconnected recordset; only before Open
    // (Error::ObjectOpen otherwise). definedSize is the text length for text
    // types and ignored for the others; a name defined twice throws
    // Error::InvalidArgument.
    void Append(const QString& name, DataType type, long definedSize = 0,
                long attributes = adFldUnspecified);

private:
    Recordset* m_recordset;
};

} // namespace jet
