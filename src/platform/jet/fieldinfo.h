// FieldInfo: what the layer knows about one column of a recordset: its ADO
// type and size as callers see them, and the Jet kind and constraints of the
// table column behind it, which drive the checks SQLite does not make.
#pragma once

#include "platform/jet/types.h"

#include <QString>
#include <QVariant>

namespace jet {

// The Jet column kinds, read from the declared type of the table column
// (TEXT(n), MEMO, BYTE, SHORT, LONG, SINGLE, DOUBLE, CURRENCY, YESNO,
// DATETIME, an INTEGER PRIMARY KEY AUTOINCREMENT counter). BIGINT is a
// whole number of 64 bits, of kind Long with the type adBigInt: a column
// that names a row by its autonumber key, which SQLite gives in 64 bits.
// Any: an expression column without a declared type; its values keep the
// kind SQLite gives them.
enum class JetKind {
    Text,
    Memo,
    Byte,
    Short,
    Long,
    Single,
    Double,
    Currency,
    YesNo,
    DateTime,
    Counter,
    Binary,
    Any
};

struct FieldInfo {
    QString name;
    DataType type = adVarWChar;
    long definedSize = 0;
    long attributes = adFldUpdatable | adFldIsNullable | adFldMayBeNull;
    int precision = 0;
    int numericScale = 0;
    JetKind kind = JetKind::Text;
    bool autoIncrement = false;
    bool required = false; // NOT NULL without a default value
    bool hasDefault = false;
    bool unique = false; // alone makes a UNIQUE or PRIMARY KEY constraint
    QString baseTable;   // the table the value comes from; empty for expressions
    QString baseColumn;
};

// The kind, ADO type and size for a declared SQLite column type such as
// "TEXT(50)" or "YESNO". Unknown or empty types read as floating point or
// text as SQLite's affinity rules would.
FieldInfo fieldInfoForDeclaredType(const QString& declaredType);

// The ADO type, size and precision of a kind; size is the length of text.
FieldInfo fieldInfoForKind(JetKind kind, long size = 0);

// The Jet kind that stores values of an ADO type (for disconnected
// recordsets built with Fields().Append).
JetKind kindForDataType(DataType type);

// Whether the kind holds numbers (yes/no fields do not count).
bool holdsNumbers(JetKind kind);

} // namespace jet
