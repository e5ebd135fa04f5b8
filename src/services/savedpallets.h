// The pallet snapshot of a saved result copied into the warehouse inside
// SQLite: a million pallets take the place of those in stock in a few
// seconds, without a row of them passing through the program. What a write
// through a recordset would have stored differently (a value of another
// kind than its column's, which the recordset converts or refuses) goes the
// recordset's way, so the pallets stored and the refusals said are those of
// a copy row by row.
#pragma once

#include <QString>

#include <functional>

namespace jet {
class Connection;
}

namespace SavedPallets {

// Deletes every pallet of the table MG02_BOXES of `pallets` and copies there
// the pallets of `snapshot`, the same table of the work database file
// `snapshotFile` attached to `pallets` under that schema name, in their
// order: every column the snapshot holds but its key, the table's defaults
// for the others. Runs inside the caller's transaction of `pallets`, which
// is to be rolled back when it throws: OptimFileOpen::RefusedPallet or
// PalletsMet for a pallet the warehouse refuses, the database layer's error
// for a passing failure. `progress` hears the share of the pallets copied.
void replace(jet::Connection& pallets, const QString& snapshot, const QString& snapshotFile,
             const std::function<void(double share)>& progress);

} // namespace SavedPallets
