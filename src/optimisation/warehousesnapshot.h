// The warehouse snapshot of an optimisation run: the pallets the run gave
// the engine, as it gave them, and the copy of the whole pallet table saved
// with the result in the work database, so that a saved result brings its
// own pallets back. The result's rows are made from the pallets given, and
// the copy holds them as given too, so the two always describe the same
// pallets, whatever another program or workstation does to the pallet table
// while the engine works. All of it is in proportion to the pallets given:
// the rest of the table is copied inside SQLite.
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
    // which is the offer's, as the window holds them now.
    static WarehouseSnapshot of(jet::Recordset& given);

    // The columns a row holds, in this order.
    static const QStringList& columns();
    // Where a row holds the pallet's id.
    static int idColumn();
    // The pallets given, one row each, in the order of the offer.
    const QList<QVariantList>& rows() const { return m_rows; }

    // Replaces MG02_BOXES of `work` with every row of MG02_BOXES of the file
    // attached to `work` as `palletSchema` (the pallet table in use, see
    // AttachedFile), as that table holds them now, ids included; the pallets
    // given stand in it as given, also those the table no longer holds.
    // Written through `work` alone, so the copy belongs to whatever
    // transaction is open on it: committed or rolled back with the result it
    // goes with.
    void write(jet::Connection& work, const QString& palletSchema) const;

    // How many of the pallets given the pallet table reached through
    // `pallets` no longer holds, or holds with another value in any column.
    struct Changes {
        long deleted = 0;
        long edited = 0;
    };
    Changes changesIn(jet::Connection& pallets) const;

private:
    QList<QVariantList> m_rows;
};
