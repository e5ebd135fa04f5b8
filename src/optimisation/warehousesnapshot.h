// The warehouse snapshot of an optimisation run: the pallets the run gave
// the engine, as it gave them, and the copy of the whole pallet table saved
// with the result in the work database, so that a saved result brings its
// own pallets back. The result's rows are made from the pallets given, and
// the copy holds them as given too, so the two always describe the same
// pallets, whatever another program or workstation does to the pallet table
// while the engine works. All of it is in proportion to the pallets given:
// the rest of the table is copied inside SQLite. The pallet table may have
// been altered by another workstation or a newer copy of the program (a
// column added, dropped, renamed or retyped, the table made anew): every
// column is read by its name, as the table is described when it is read, and
// a column it no longer has is left empty in the copy and out of the
// comparison.
#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

class WarehouseSnapshot {
public:
    // The rows `given` shows (a clone of the window's pallet recordset left
    // on the pallets offered to the engine), in the order it shows them,
    // which is the offer's, as the window holds them now, in those of the
    // snapshot's columns that `given` has; MG02_ID must be one of them.
    static WarehouseSnapshot of(jet::Recordset& given);

    // The columns a row holds, in this order: those of the work database's
    // copy that the pallet table had when the snapshot was taken.
    const QStringList& columns() const { return m_columns; }
    // Where a row holds the pallet's id.
    int idColumn() const { return m_idColumn; }
    // The pallets given, one row each, in the order of the offer.
    const QList<QVariantList>& rows() const { return m_rows; }

    // Replaces MG02_BOXES of `work` with every row of MG02_BOXES of the file
    // attached to `work` as `palletSchema` (the pallet table in use, see
    // AttachedFile), as that table holds them now, ids included, in the
    // columns the two tables share by name; the pallets given stand in it as
    // given, also those the table no longer holds.
    // Written through `work` alone, so the copy belongs to whatever
    // transaction is open on it: committed or rolled back with the result it
    // goes with.
    void write(jet::Connection& work, const QString& palletSchema) const;

    // How many of the pallets given the pallet table reached through
    // `pallets` no longer holds, or holds with another value in any column
    // it still has; every one when it no longer has the pallets' ids.
    struct Changes {
        long deleted = 0;
        long edited = 0;
    };
    Changes changesIn(jet::Connection& pallets) const;

private:
    QStringList m_columns;
    int m_idColumn = -1;
    QList<QVariantList> m_rows;
};
