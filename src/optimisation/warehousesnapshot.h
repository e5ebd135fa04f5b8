// The warehouse snapshot of an optimisation run: every pallet row as the
// run gave it to the engine, saved with the result in the work database so
// that a saved result brings its own pallets back. The result's rows are
// made from the same copy, so the two always describe the same pallets,
// whatever another program or workstation does to the pallet table while
// the engine works.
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
    // Every row of `pallets` (the window's pallet recordset, read through a
    // clone whatever its filter), as the window holds it now.
    static WarehouseSnapshot of(jet::Recordset& pallets);

    // The columns a row holds, in this order.
    static const QStringList& columns();
    // Where a row holds the pallet's id.
    static int idColumn();
    const QList<QVariantList>& rows() const { return m_rows; }

    // Replaces MG02_BOXES of `work` with these rows, ids included. Written
    // through `work` alone, so the copy belongs to whatever transaction is
    // open on it: committed or rolled back with the result it goes with.
    void write(jet::Connection& work) const;

    // How many of the pallets `ids` the pallet table reached through
    // `pallets` no longer holds, or holds with another value in any column.
    struct Changes {
        long deleted = 0;
        long edited = 0;
    };
    Changes changesIn(jet::Connection& pallets, const QList<qint64>& ids) const;

private:
    QList<QVariantList> m_rows;
};
