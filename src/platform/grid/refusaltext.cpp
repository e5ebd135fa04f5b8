// Finds the refused value among the pending changes of the current row.
#include "platform/grid/refusaltext.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/recordset.h"

namespace RefusalText {
namespace {

// Appended to both refusal messages, so each one also says how to get out.
const QString kWayOut =
    QStringLiteral(" Correggere il valore, oppure premere Esc nella griglia per "
                   "tornare ai valori salvati.");

// The grid's column showing the field, -1 when none does.
int columnOf(const DataGrid& grid, const QString& field) {
    // The column match ignores case, and the first matching column is taken.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c)->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

QString of(DataGrid& grid, const jet::Error& error) {
    // Only a duplicate key or an invalid value names a value of the row; any other error gives
    // empty text.
    const bool duplicate = error.number() == jet::Error::DuplicateKey;
    if (!duplicate && error.number() != jet::Error::InvalidValue)
        return {};
    jet::Recordset* recordset = grid.dataSource();
    // With no pending edit there are no changed values to compare.
    if (!recordset || recordset->editMode() == jet::adEditNone)
        return {};
    const std::vector<jet::FieldInfo>& fields = recordset->fieldInfos();
    for (int f = 0; f < int(fields.size()); ++f) {
        const jet::Field field = recordset->Fields(f);
        const QVariant value = field.Value();
        const int column = columnOf(grid, fields[f].name);
        const QString caption = column >= 0 ? grid.column(column)->caption() : fields[f].name;
        // A unique field whose value differs from its original is the one the edit made clash;
        // with several, the first in recordset order is named.
        if (duplicate && fields[f].unique && value != field.OriginalValue()) {
            // A shown field uses the cell's text, so the value reads as the grid displays it.
            const QString shown = jet::ErrorText::shownValue(
                column >= 0 ? grid.cellText(grid.row(), column) : value.toString());
            return QStringLiteral("Il valore \"%1\" della colonna \"%2\" in \"%3\" è già usato da "
                                  "un'altra riga e non può essere ripetuto: la riga non è stata "
                                  "salvata.")
                       .arg(shown, caption, grid.name()) +
                   kWayOut;
        }
        // For an invalid value, the first required field left null is named.
        if (!duplicate && fields[f].required && value.isNull())
            return QStringLiteral("La colonna \"%1\" in \"%2\" non può restare vuota: la riga non "
                                  "è stata salvata.")
                       .arg(caption, grid.name()) +
                   kWayOut;
    }
    // Empty text, for example when no unique value changed.
    return {};
}

} // namespace RefusalText
