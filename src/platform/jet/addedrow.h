// AddedRow: the values a table stores for a row added with INSERT OR FAIL,
// known without reading the row back where nothing can change them on the
// way in. SQLite converts a value by its column's affinity (the declared
// type decides it), so a value is known only where that conversion keeps
// it as readInto would read it back: a text in a text column, a whole
// number in a number or yes/no column, a finite number other than -0 in a
// floating-point one. A column the insert leaves out holds its default when
// that is a plain literal, the rowid alias the number SQLite gave the row.
// Anything else (a date, an expression as default, a trigger of the file's
// own on the table) is read back from the table. Internal to the database
// layer.
#pragma once

#include "platform/jet/fieldinfo.h"
#include "platform/jet/rowvalues.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace jet {

// How SQLite converts what is stored in a column, by its declared type.
enum class Affinity : quint8 { Text, Numeric, Integer, Real, Blob };

Affinity affinityOf(const QString& declaredType);

// The value a default declared as `declared` (the text PRAGMA table_info
// gives; null when there is none) stores, as if it were bound: a whole
// number, a text or null; nullopt for anything else.
std::optional<QVariant> literalDefault(const QVariant& declared);

// Appends what a column of `kind` and `affinity` holds once `value` is bound
// to it, as ValueConvert::readInto would read it back. False, with nothing
// appended, where only the table can tell.
bool appendStored(JetKind kind, Affinity affinity, const QVariant& value, RowValues::Builder& out);

} // namespace jet
