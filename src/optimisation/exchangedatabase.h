// The engine exchange database of an optimisation run: emptied, filled with
// the available container types and the selected pallets, and read back
// after the engine has written its placements into LoadTable.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace ExchangeDatabase {

// Runs `write` in one transaction of `connection`: committed when it
// returns, rolled back when it throws. Rows written one by one each cost the
// disk a few syncs when they are committed one by one.
void inOneTransaction(jet::Connection& connection, const std::function<void()>& write);

// Empties ContainerTable, BoxDataTable and LoadTable in one transaction.
void empty(jet::Connection& boxData);

// The height of the lowest container marked available, through the
// connection of the container table in use; 0 when none is available.
double lowestAvailableHeight(jet::Connection& containers);

// One ContainerTable row per available container type of `containers` (a
// clone of the window's container recordset), in the recordset's order.
void writeContainers(jet::Connection& boxData, jet::Recordset& containers);

// The pallet selection as the run hands it over.
struct Selection {
    QString filter;      // every selected pallet
    QString orderFilter; // the selected pallets that have a route stop
};

// One BoxDataTable row per selected pallet of `pallets` (a clone of the
// window's pallet recordset). A pallet that may not carry anything is
// offered as high as the lowest available container and upright, and its
// bookmark in `pallets` is added to `notStackable`. With a route, each group
// of equal route order gets a delivery rank that falls from ten times the
// highest order. `progress` hears the share done, 0 to 100, before each row.
// Returns the ids of the pallets offered.
QList<qint64> writeBoxes(jet::Connection& boxData, jet::Recordset& pallets,
                         const Selection& selection, double lowestHeight,
                         QVariantList& notStackable,
                         const std::function<void(int percent)>& progress);

// The pallets of `notStackable` (bookmarks in `pallets`, as writeBoxes gave
// them) keep their real height in MG02_LASTHEIGHT and become upright-only,
// stored through `pallets` in one transaction of `palletTable`, the
// connection it was opened on. Called once the offer that tells the engine
// so is stored, so that a run whose offer the exchange database refuses
// leaves the pallets as they were. After a failure `pallets` holds what the
// table holds, and the failure is passed on.
void keepNotStackable(jet::Connection& palletTable, jet::Recordset& pallets,
                      const QVariantList& notStackable);

// How many boxes the offer asks the engine to load: the quantities of its
// BoxDataTable rows, those of none left out.
qint64 offeredBoxes(jet::Connection& boxData);

// The used containers in the order of their first placement, and every
// placement with the weight of one box of its type, in loading order.
std::shared_ptr<jet::Recordset> usedContainers(jet::Connection& boxData);
std::shared_ptr<jet::Recordset> placements(jet::Connection& boxData);

} // namespace ExchangeDatabase
