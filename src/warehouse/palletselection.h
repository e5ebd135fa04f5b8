// The planner's pallet selection: two keyed dictionaries of the main window,
// dicMagId (key → MG02_ID) and dicMagSel (key → selected flag), with the same
// keys. A row's key is "K" followed by its bookmark in the pallet recordset,
// which is the row's MG02_ID and so outlives filters, sorts and requeries.
//
// A filter hides rows but keeps their entries; a row that is gone from the
// table (deleted, or missing after a requery) loses its entries, so a count
// of selected pallets never counts rows that no longer exist.
#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

class KeyedDictionary;
namespace jet {
class Recordset;
}

namespace PalletSelection {

// "K" + the bookmark written as text.
QString keyOf(const QVariant& bookmark);

// The flag stored under the key; false when the key is absent.
bool isSelected(const KeyedDictionary* dicMagSel, const QString& key);

// Flips the row's selection: a row never seen becomes selected; a known row
// gets the opposite of its stored flag (the clicked check box is not asked).
// The entry is written anew in both dictionaries.
void toggle(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QString& key,
            qint32 mg02Id);

// Replaces both dictionaries' contents with the rows the recordset shows
// under its filter, in their order, each selected. Reads the rows without
// moving the recordset (no move events reach the grid).
void selectShown(jet::Recordset& rstBoxes, KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel);

// The keys of every row of the recordset, whatever its filter.
QSet<QString> keysOfAllRows(jet::Recordset& rstBoxes);

// Drops the entries whose key is not among `live`. Returns how many went.
int dropGone(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QSet<QString>& live);

} // namespace PalletSelection
