// The routine module every window shares: SQL literals by kind, missing
// values, a free-standing copy of a recordset, small date and path texts and
// the main window's caption. It holds no state.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class FileWork;
namespace jet {
class Field;
class Recordset;
} // namespace jet

namespace bFunction {

// Kinds of FormatoDB.
enum LiteralKind { Testo = 0, Intero = 1, Decimale = 2, Data = 3, Booleano = 4, Ora = 5 };

// The value as a literal of a Jet SQL statement, to be joined into the
// statement text (QVariant::toString()):
// - an empty value (invalid, null or zero-length text) gives "NULL" when
//   `nullable`, else the empty literal of its kind: '' , 0, 0, #01/01/1900#,
//   False, '00:00:00';
// - 0 text: 'value' with every apostrophe doubled, not trimmed;
// - 1 integer: the value rounded towards minus infinity (a text is read as a
//   number first, in either decimal notation);
// - 2 decimal: the number written with a point and no grouping; a typed text
//   may use a comma or a point as its decimal separator ("1.234,56",
//   "1234,56" and "1234.56" all give 1234.56);
// - 3 date: #dd/mm/yyyy# of a date or a text that reads as one, else
//   #01/01/1900#;
// - 4 boolean: True for true or -1, else False;
// - 5 time: 'hh:mm:ss' of a date/time or a text that reads as one, else
//   '00:00:00';
// - any other kind: an invalid QVariant.
// A value that is not a number for kinds 1 and 2 shows the standard error
// report and gives an invalid QVariant: no text reaches the statement
// unchecked.
QVariant FormatoDB(const QVariant& value, int kind, bool nullable);
// The same for a field of a recordset, judged by its current value.
QVariant FormatoDB(const jet::Field& field, int kind, bool nullable);

// `defaultValue` for an invalid or null value; a text without its leading and
// trailing blanks; any other value unchanged. Never fails.
QVariant NVL(const QVariant& value, const QVariant& defaultValue);
// The same for a field: an invalid QVariant when the recordset has no
// current row, whatever the default.
QVariant NVL(const jet::Field& field, const QVariant& defaultValue);

// A disconnected, editable copy of `source` with its columns and the rows
// from its current one to the last; the copy stands on its first row and the
// source is left after its last. nullptr after a failure (reported).
std::shared_ptr<jet::Recordset> CopiaRecordset(jet::Recordset& source);
// CopiaRecordset with the rows copied beside the window under `work`, which
// holds it and shows the share of the rows copied; its failure is reported
// from the calling (window's) thread. Nothing the message loop runs
// meanwhile may use `source` or its connection.
std::shared_ptr<jet::Recordset> CopiaRecordsetBeside(jet::Recordset& source, FileWork& work);

// The folder of a path: the path up to and including its last "/" (or "\"); the
// zero-length text when there is none.
QString pathOfFile(const QString& path);

// The current time as "hh.mm.ss,cc" (hundredths of the second).
QString MyTime();

// The date month first: "mm/dd/yyyy". The zero-length text (after the
// standard error report) for a value that is no date.
QString FormatDataENG(const QVariant& date);

// The application title.
QString APP_NAME();

// Sets the main window's caption to APP_NAME().
void CambiaTitolo();

} // namespace bFunction
