// MissingColumn: the column of a table that a statement names in vain, read
// from SQLite's refusal of the statement and the statement's text. Another
// workstation may drop or rename a column of a shared table under the
// program; every statement that names it then fails to prepare, and the
// planner is to hear which column of which table is gone, never the
// statement. Internal to the database layer.
#pragma once

#include <QString>

#include <optional>

namespace jet {

struct MissingColumn {
    QString table;
    QString column;

    // The column SQLite's `message` says is missing ("no such column: C",
    // "no such column: T.C", "table T has no column named C") and the table
    // of `sql` it belongs to: the one its qualifier names (a table or an
    // alias), else the statement's only table, else the first whose name
    // begins as the column's does (the program names its columns after
    // their table's code, MG02_QTA in MG02_BOXES), else the first the
    // statement names. Nothing for any other message, or when the statement
    // names no table.
    static std::optional<MissingColumn> of(const QString& message, const QString& sql);
};

} // namespace jet
