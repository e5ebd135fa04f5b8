// ValueConvert: the three crossings of a value: SQLite column -> QVariant of
// the field's kind, any QVariant -> the field's kind (with Jet's checks), and
// QVariant -> bound SQLite parameter in the storage conventions (YESNO as
// -1/0, DATETIME as "yyyy-MM-dd HH:mm:ss" text).
#pragma once

#include "platform/jet/fieldinfo.h"
#include "platform/jet/rowvalues.h"

#include <QVariant>

struct sqlite3_stmt;

namespace jet {

class ValueConvert {
public:
    // The value of column col of the current row of stmt, read as kind. A
    // stored value the kind cannot hold (a text that is no number whole, a
    // number beyond a whole-number kind) is given back as stored, never cut
    // to fit.
    static QVariant read(sqlite3_stmt* stmt, int col, JetKind kind);
    // The same value packed into a row's values, without a QVariant for the
    // common kinds (rows are read by the hundred thousand).
    static void readInto(sqlite3_stmt* stmt, int col, JetKind kind, RowValues::Builder& out);
    // The value converted to the field's kind. Throws Error::InvalidValue
    // naming the field when it cannot be: text into a number or a date, a
    // number outside the kind's range, text longer than the defined size
    // (counted in characters, TextLength).
    // Whole-number kinds round halves to even, as Jet does.
    static QVariant coerce(const QVariant& value, const FieldInfo& field);
    // Binds value at 1-based position in the storage conventions.
    static int bind(sqlite3_stmt* stmt, int position, const QVariant& value);
    // Whether bind() binds the value as a whole number (a yes/no aside).
    static bool bindsWhole(const QVariant& value);
    // "yyyy-MM-dd HH:mm:ss" text to a date; invalid when it is not one.
    static QDateTime parseIso(const QString& text);
};

} // namespace jet
