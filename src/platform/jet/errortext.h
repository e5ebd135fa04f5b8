// The descriptions the database layer gives its errors, in the planner's
// language: those several parts of the layer raise alike, the words for what
// SQLite and the system report, and the whole description of a missing
// current row, which the program's own commands raise as the layer does.
#pragma once

#include <QString>

#include <optional>

namespace jet::ErrorText {

// No current row: the recordset stands before its first or after its last
// row, or its row has been deleted.
QString noCurrentRecord();
// An operation that needs the connection or the recordset open or closed.
QString connectionOpen();
QString connectionClosed();
QString recordsetOpen();
QString recordsetClosed();
// A file named by a connection or a statement that is not there.
QString fileNotFound(const QString& path);
// What stands at a path given as a database file when it is no file: a
// folder, a pipe (FIFO), a socket or a device, named as what it is ("La
// cartella … non è un file di database."); nothing when a file stands there
// or nothing does. Only the path's kind is read, nothing is opened: a pipe
// opened for reading would wait for a writer without end.
std::optional<QString> notADatabaseFile(const QString& path);
// What SQLite reported (its extended result code and its message), said in
// Italian; a name the message carries (a table, a column) is kept.
QString ofSqlite(int resultCode, const QString& message);
// What the system reported for a failed file operation (an errno value).
QString ofSystem(int error);
// A row that cannot be added to `table` of the database `path`: the table
// has handed out its largest identifier, and no disk space would help.
QString identifiersUsedUp(const QString& path, const QString& table);
// A column that `table` of the database `path` no longer has, though the
// command needs it: another workstation or program dropped or renamed it.
QString columnGone(const QString& path, const QString& table, const QString& column);
// A refused value as a message quotes it: its line breaks as spaces, and
// past kShownValueLength characters only that many and "…", so that a
// pasted page of text still gives a box that fits the screen.
inline constexpr qsizetype kShownValueLength = 100;
QString shownValue(const QString& value);

} // namespace jet::ErrorText

namespace jet {

// The number of a failed file operation by its system error (errno), for the
// causes the user can act on: a missing folder, one that cannot be written,
// a full disk, a failing disk; ProviderError for any other. Its words are
// ErrorText::ofSystem's.
long numberOfSystemError(int systemError);

} // namespace jet
