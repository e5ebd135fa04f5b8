/*
 * Moves a recordset one step in a navigation bar's direction, doing nothing when it holds no rows,
 * and runs that move for a grid inside a named procedure, where a database error becomes the
 * grid's own description of the refusal.
 */
#include "services/recordsetmove.h"

#include "platform/grid/datagrid.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"

namespace RecordsetMoves {

void moveIfRows(jet::Recordset* recordset, RecordsetMove move) {
    // BOF and EOF both true means the recordset is empty, so there is no row to move to.
    if (!recordset || (recordset->BOF() && recordset->EOF_()))
        return;
    switch (move) {
    case RecordsetMove::First:
        recordset->MoveFirst();
        break;
    case RecordsetMove::Previous:
        recordset->MovePrevious();
        break;
    case RecordsetMove::Next:
        recordset->MoveNext();
        break;
    case RecordsetMove::Last:
        recordset->MoveLast();
        break;
    }
}

void moveGridRow(DataGrid* grid, RecordsetMove move, const QString& routine) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        try {
            moveIfRows(grid->dataSource(), move);
        } catch (const jet::Error& e) {
            // The thrown value replaces the database error, so the procedure shows the grid's
            // wording.
            throw grid->describeRefusal(e);
        }
    });
}

} // namespace RecordsetMoves
