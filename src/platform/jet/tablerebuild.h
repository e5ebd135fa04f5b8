// Giving existing tables new definitions, which SQLite's ALTER TABLE cannot
// do for a column's type or collation: each table is made anew under its new
// definition and its rows are copied into it, all tables of one call in one
// transaction.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jet {

class Connection;

struct TableRebuild {
    // The table as the database names it; it keeps its name.
    QString table;
    // The CREATE TABLE statement (plain SQLite) of the new definition, under
    // the same name.
    QString createStatement;
    // The CREATE INDEX statements of the new definition.
    QStringList indexStatements;
    // The columns of the new definition that take the old rows' values, and
    // for each the SQLite expression over the old table's columns that gives
    // the value (the column's own name to copy it as it is). Columns not
    // named take their defaults.
    QStringList columns;
    QStringList values;
};

// Rebuilds the tables on `connection`, which must be open with no
// transaction under way. Each table keeps its rows, its triggers and its
// autonumber counter (the next number given stays above every number given
// before); views and the foreign keys of other tables, which name tables,
// go on naming them. Foreign keys are checked once every table is rebuilt.
// The file is held alone from the start: another program reading it makes
// the rebuild fail at once (FileInUse). A table left under the name a table
// is set aside by, "<table>_rebuilt_from", is dropped when it holds no row
// the table lacks. Throws jet::Error (the copy's own failure, or
// ProviderError naming the broken relation or a left-over table that holds
// rows of its own) and leaves the database as it was when any step fails.
void RebuildTables(Connection& connection, const std::vector<TableRebuild>& tables);

} // namespace jet
