#include "services/recordsetmove.h"

#include "platform/jet/recordset.h"

namespace RecordsetMoves {

void moveIfRows(jet::Recordset* recordset, RecordsetMove move) {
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

} // namespace RecordsetMoves
