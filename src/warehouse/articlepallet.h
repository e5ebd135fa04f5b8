// Turning the current article's pallet into a pallet in stock: the checks
// that come before (both codes present, no pallet with that code yet) and the
// new MG02_BOXES row made from the article's pallet columns.
#pragma once

#include <QtGlobal>

namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace ArticlePallet {

enum class Check {
    Ok,
    // The article's code or its pallet code is empty (blanks count as empty).
    MissingCodes,
    // A pallet with the article's pallet code exists (letter case ignored).
    Exists,
};

// Checks the current article of `rstArticoli` against the pallet table on
// `palletConnection`, the connection the pallet recordset is open on.
// Throws jet::Error when the statement fails.
Check check(jet::Recordset& rstArticoli, jet::Connection& palletConnection);

// Adds to `rstBoxes` the pallet of the current article with the colour, and
// stores it: code, name, sizes, weight, rotation, customer, destination and
// pieces per pallet copied as they are (no value included), quantity 1,
// value = piece value × pieces (a missing factor counts 0), available, no
// route stop. The new row is current afterwards. When the row cannot be
// stored the addition is cancelled (the recordset is as before) and the
// error is thrown on.
void add(jet::Recordset& rstArticoli, jet::Recordset& rstBoxes, qint32 colour);

} // namespace ArticlePallet
