// The engine exchange database of an optimisation run: emptied, filled with
// the available container types and the selected pallets, and read back
// after the engine has written its placements into LoadTable.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace ExchangeDatabase {

// Empties ContainerTable, BoxDataTable and LoadTable in one transaction.
void empty(jet::Connection& boxData);

// The height of the lowest container marked available, through the
// connection of the container table in use; 0 when none is available.
double lowestAvailableHeight(jet::Connection& containers);

// One ContainerTable row per available container type of `containers` (a
// clone of the window's container recordset), in the recordset's order.
void writeContainers(jet::Connection& boxData, jet::Recordset& containers);

// How the offer names its pallets in BoxDataTable.ID, which the engine
// takes as a 32-bit number and gives back in LoadTable.BoxID: by their
// MG02_ID when every id offered fits in 32 bits, else each by its place in
// the offer (1 for the first), so that no id is cut into another pallet's.
enum class BoxNames { ById, ByPlace };

// What writeBoxes offered: how it named the pallets, and the positions in
// its recordset of those offered as not stackable, for keepNotStackable.
struct Offer {
    BoxNames names = BoxNames::ById;
    std::vector<long> notStackable;
};

// One BoxDataTable row per pallet `pallets` shows (a clone of the window's
// pallet recordset narrowed to the selected pallets; with a route it is
// sorted by route order, and otherwise keeps the table's order), in the
// order it then shows them. A pallet that may not carry anything is offered
// as high as the lowest available container and upright. The run has a
// route when a selected pallet has a route order above 0: each group of
// equal route order then gets a delivery rank that falls from ten times the
// highest order. `progress` hears the share done, 0 to 100, before each
// row. Only the pallets selected are read: the rest of the warehouse costs
// nothing.
Offer writeBoxes(jet::Connection& boxData, jet::Recordset& pallets, double lowestHeight,
                 const std::function<void(int percent)>& progress);

// The pallets of `notStackable` (positions in `pallets`, as writeBoxes gave
// them, the recordset's filter and order unchanged since) keep their real height in MG02_LASTHEIGHT
// and become upright-only, stored through `pallets` in one transaction of `palletTable`, the
// connection it was opened on. Called once the offer that tells the engine
// so is stored, so that a run whose offer the exchange database refuses
// leaves the pallets as they were. After a failure `pallets` holds what the
// table holds, and the failure is passed on.
void keepNotStackable(jet::Connection& palletTable, jet::Recordset& pallets,
                      const std::vector<long>& notStackable);

// How many boxes the offer asks the engine to load: the quantities of its
// BoxDataTable rows, those of none left out.
qint64 offeredBoxes(jet::Connection& boxData);

// The used containers in the order of their first placement, and every
// placement with the weight of one box of its type, in loading order.
std::shared_ptr<jet::Recordset> usedContainers(jet::Connection& boxData);
std::shared_ptr<jet::Recordset> placements(jet::Connection& boxData);

} // namespace ExchangeDatabase
