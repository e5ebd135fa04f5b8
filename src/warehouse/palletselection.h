// The planner's pallet selection: two keyed dictionaries of the main window,
// dicMagId (key → MG02_ID) and dicMagSel (key → selected flag), with the same
// keys. A row's key is "K" followed by its bookmark in the pallet recordset,
// which is the row's MG02_ID and so outlives filters, sorts and requeries.
//
// A filter hides rows but keeps their entries; a row that is gone from the
// table (deleted, or missing after a requery) loses its entries, so a count
// of selected pallets never counts rows that no longer exist.
//
// A selection may hold every pallet of a large warehouse: the rows' keys go
// into the dictionaries by their number, never written as text, and what
// works on the selection as a whole works in proportion to its entries,
// never to the rows of the table.
#pragma once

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
// The same for the row with that bookmark, without its key written out: for
// the grid, which asks for every row it paints.
bool isRowSelected(const KeyedDictionary* dicMagSel, const QVariant& bookmark);

// Flips the row's selection: a row never seen becomes selected; a known row
// gets the opposite of its stored flag (the clicked check box is not asked).
// The entry is written anew in both dictionaries, with the pallet's id
// whole (MG02_ID is a 64-bit key).
void toggle(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const QString& key,
            qint64 mg02Id);

// Replaces both dictionaries' contents with the rows the recordset shows
// under its filter, in their order, each selected. Reads the rows without
// moving the recordset (no move events reach the grid).
void selectShown(jet::Recordset& rstBoxes, KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel);

// Drops the entries whose key names no row of the recordset (whatever its
// filter: a row hidden by it keeps its entries). Returns how many went. The
// work follows the number of entries: none at all for an empty selection.
int dropGone(KeyedDictionary& dicMagId, KeyedDictionary& dicMagSel, const jet::Recordset& rstBoxes);

} // namespace PalletSelection
