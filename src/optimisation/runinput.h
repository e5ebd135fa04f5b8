// The input of an optimisation run, checked before anything changes: the
// engine refuses a whole run for one pallet or container whose sizes or
// weight it cannot use, and answers it with a code that names nothing. The
// check names the first row at fault instead, so the planner can mend it.
#pragma once

#include <QString>

namespace jet {
class Recordset;
} // namespace jet

namespace RunInput {

// What keeps a run from starting, as the planner reads it.
struct Fault {
    QString instruction;
    QString content;
};

// The first fault among the available containers of `containers` (the
// window's container recordset), then among the pallets `selected` shows (a
// clone of the window's pallet recordset narrowed to the selected pallets),
// each in its recordset's order; an empty instruction when the run may
// start. The containers are read through a clone: that recordset keeps its
// position, filter and sort.
Fault firstFault(jet::Recordset& containers, jet::Recordset& selected);

} // namespace RunInput
