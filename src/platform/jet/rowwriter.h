// RowWriter: the optimistic writes of a recordset row that is already in its
// table. Several workstations share the data database, so the row is found
// by its key and written only while the table still holds the values the
// recordset read (or last wrote itself): an update compares the columns it
// sets, so two users who change the same value never lose one of the two
// saves, while a change someone made to other columns stays as it is (the
// update writes only its own columns); a delete compares every column the
// recordset reads, as the user decided on the row as shown. A row that
// someone else (another workstation, connection or recordset) changed that
// way or deleted since is refused with Error::RowChanged, and nothing is
// written. The values are compared as the recordset reads them, so a
// floating-point value compares exactly, NULL matches only NULL, long texts
// and binary values count like any other column, and a value stored in an
// unusual form (a yes/no as 1, a date without its time) matches itself.
// Rows of a table without a key are found by all their values instead.
// Internal to the database layer.
#pragma once

#include <QStringList>
#include <QVariantList>

namespace jet {

class ConnectionCore;
struct Row;
struct RowStore;

class RowWriter {
public:
    // Sets the columns (names as quoted SQL names, binds their values) of
    // row in its table. Afterwards row.values hold the row as stored. On
    // failure the table is as it was and row is untouched.
    static void update(ConnectionCore& core, RowStore& store, Row& row, const QStringList& names,
                       const QVariantList& binds);
    // Deletes row from its table; on failure the table is as it was.
    static void remove(ConnectionCore& core, RowStore& store, const Row& row);
};

} // namespace jet
