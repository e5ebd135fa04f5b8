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
// window's container recordset), then among the pallets of `pallets` that
// `selectionFilter` selects, each in its recordset's order; an empty
// instruction when the run may start. Works on clones: the recordsets keep
// their position, filter and sort.
Fault firstFault(jet::Recordset& containers, jet::Recordset& pallets,
                 const QString& selectionFilter);

} // namespace RunInput
