// The input of an optimisation run, checked before anything changes: the
// engine refuses a whole run for one pallet or container whose sizes or
// weight it cannot use, and answers it with a code that names nothing. The
// check names the first row at fault instead, so the planner can mend it.
// Another workstation, or a newer copy of the program rebuilding a shared
// table, may have dropped, renamed or retyped a pallet column the run reads:
// the check names that column too, before anything reads it.
#pragma once

#include <QString>
#include <QStringList>

namespace jet {
class Recordset;
} // namespace jet

namespace RunInput {

// What keeps a run from starting, as the planner reads it.
struct Fault {
    QString instruction;
    QString content;
};

// The columns of the pallet table without which a run cannot be made: the
// pallet's id and code, every column the engine's offer is made of, and
// those the run writes back for the pallets nothing may stand on. The run
// reads every other column by its name when the table has it, and does
// without it when not.
const QStringList& neededPalletColumns();

// When `selected` (the ticked pallets as read at the run's start, under the
// pallet table's description as it is then) lacks a column of
// neededPalletColumns(): the planner's words naming the table, the column
// and `file`, the pallet table's file. An empty instruction otherwise.
Fault missingPalletColumn(const jet::Recordset& selected, const QString& file);

// The first fault among the available containers of `containers` (the
// window's container recordset), then among the pallets `selected` shows (a
// clone of the window's pallet recordset narrowed to the selected pallets),
// each in its recordset's order; an empty instruction when the run may
// start. The containers are read through a clone: that recordset keeps its
// position, filter and sort. `selected` has every column of
// neededPalletColumns(); a value the run takes as a number that is no
// number (a column made a text one elsewhere, a text written there by
// another program) is a fault of its row.
Fault firstFault(jet::Recordset& containers, jet::Recordset& selected);

} // namespace RunInput
