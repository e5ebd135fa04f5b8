// The warehouse snapshot of the work database: a copy of every pallet row as
// an optimisation run left it, saved with the result so that a saved result
// brings its own pallets back.
#pragma once

namespace jet {
class Connection;
} // namespace jet

namespace WarehouseSnapshot {

// Replaces MG02_BOXES of `work` with every row of MG02_BOXES of `pallets`
// (the pallet table in use), ids included. The rows are read through
// `pallets` and written through `work` alone, so the copy belongs to
// whatever transaction is open on `work`: it is committed or rolled back
// with the result it goes with.
void take(jet::Connection& pallets, jet::Connection& work);

} // namespace WarehouseSnapshot
