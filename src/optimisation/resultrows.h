// The current result of an optimisation run in the work database: one
// MG07_OPTIM_CONT row per used container and one MG04_OPTIMIZED row per
// placed box, written from the engine's placements, and the figures that
// follow from them (used volume, weight, cubic metres, cost shares).
#pragma once

#include "optimisation/exchangedatabase.h"
#include "optimisation/masterlookup.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

class WarehouseSnapshot;

class ResultRows {
public:
    // The master data a result row copies from, read once: the window's
    // containers, and of its customers and destinations those the pallets
    // name.
    struct Sources {
        jet::Recordset* containers = nullptr;
        MasterLookup::Master customers;
        MasterLookup::Master destinations;
    };
    // The pallets are those of `pallets`: the rows the engine was given, in
    // the order of the offer, whatever the pallet table holds by now; the
    // placements name them as the offer did (`names`).
    ResultRows(const Sources& sources, const WarehouseSnapshot& pallets,
               ExchangeDatabase::BoxNames names);

    // One row of `result` (on MG07_OPTIM_CONT) per row of the used-container
    // query, saved at once. False when the engine used no container.
    bool addContainers(jet::Recordset& used, jet::Recordset& result, double runNumber);

    // One row of `result` (on MG04_OPTIMIZED) per placement, in loading
    // order, naming its pallet by its whole MG02_ID; `progress` hears the
    // share done, 0 to 100, before each row. Throws when a placement names
    // no pallet offered by its place.
    void addBoxes(jet::Recordset& placements, jet::Recordset& result,
                  const std::function<void(int percent)>& progress);

    // Whether a stored box named a customer (its look-up was used).
    bool customerLookedUp() const { return m_customerLookedUp; }

    // Used volume, cubic metres and weight of each container row, then the
    // share of each box in its container's used volume and cost.
    static void computeFigures(jet::Connection& work, jet::Recordset& containers);

    // The filter that narrows MG04_OPTIMIZED to the boxes of the container
    // row on which `containers` stands.
    static QString detailFilter(jet::Recordset& containers);

    using Row = QHash<QString, QVariant>;

private:
    // The MG02_ID of the pallet a placement's BoxID names.
    QVariant palletOf(const QVariant& boxId) const;

    QHash<QString, Row> m_containers; // by MG01_ID
    QHash<QString, Row> m_pallets;    // by MG02_ID
    ExchangeDatabase::BoxNames m_names;
    std::vector<QVariant> m_idsByPlace; // MG02_ID of the offer's pallets, in order
    QHash<QString, Row> m_customers;    // by AN04_CODICE, case ignored
    QHash<QString, Row> m_destinations; // by trimmed AN01_CODE, case ignored
    bool m_customerLookedUp = false;
};
