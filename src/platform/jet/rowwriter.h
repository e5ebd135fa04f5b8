// RowWriter: the writes of one recordset row. An added row is stored and
// given back as the table holds it. The writes of a row that is already in
// its table are optimistic. Several workstations share the data database, so the row is found
// by its key and written only while the table still holds the values the
// recordset read (or last wrote itself): an update compares the columns it
// sets, so two users who change the same value never lose one of the two
// saves, while a change someone made to other columns stays as it is (the
// update writes only its own columns); a delete compares every column the
// recordset reads, as the user decided on the row as shown. A row that
// someone else (another workstation, connection or recordset) changed that
// way or deleted since is refused with Error::RowChanged, and nothing is
// written; a delete tells a row deleted since apart, with Error::RowDeleted. The values are
// compared as the recordset reads them, so a floating-point value compares exactly, NULL matches
// only NULL, long texts and binary values count like any other column, and a value stored in an
// unusual form (a yes/no as 1, a date without its time) matches itself.
// Rows of a table without a key are found by all their values instead.
//
// Every write works from the table as the file describes it at that write:
// another workstation may have dropped, renamed or retyped a column since the
// recordset read its rows, or made the table anew. The comparisons take the
// columns the row and the table still share (same name, same kind); a field
// whose column is gone is neither read nor compared, and reads back empty. A
// write that needs a column that is gone (one it sets, the key it finds the
// row by) writes nothing and throws Error::ColumnGone naming it.
// Internal to the database layer.
#pragma once

#include "platform/jet/rowvalues.h"

#include <QByteArray>

#include <vector>

namespace jet {

class ConnectionCore;
struct Row;
struct RowEdit;
struct RowStore;
struct TableInfo;

class RowWriter {
public:
    // Adds the row of an edit setting `setFields` (marked '1' in `set`) to
    // `table`, and gives it back as the table stored it, autonumber and
    // defaults included; fields that read no column of the table keep the
    // edit's values.
    static RowValues insert(ConnectionCore& core, const TableInfo& table, RowStore& store,
                            const RowEdit& edit, const std::vector<int>& setFields,
                            const QByteArray& set);
    // Sets the columns of `setFields` of row in `table` to the values of its
    // pending edit. Afterwards row.values hold the row as stored. On failure
    // the table is as it was and row is untouched.
    static void update(ConnectionCore& core, const TableInfo& table, RowStore& store, Row& row,
                       const std::vector<int>& setFields);
    // Deletes row from `table`; on failure the table is as it was. A row
    // its table no longer holds by its key is refused with RowDeleted.
    static void remove(ConnectionCore& core, const TableInfo& table, RowStore& store,
                       const Row& row);
};

} // namespace jet
