// Small steps the warehouse handlers of the main window share: the notices
// of the warehouse grids, the connection of a table's open recordset, the
// destination of a customer, the value an emptied cell receives, the refusal
// of sizes and weights out of range, the status hint, the re-read of every
// row apart from the window.
#pragma once

#include "platform/jet/rowsnotheld.h"
#include "services/recordsetmove.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class DataGrid;
class fMain;
namespace jet {
class Connection;
class Recordset;
} // namespace jet
namespace WarehouseColumns {
struct Column;
}

namespace WarehouseCommon {

// A notice of the main window titled "Attenzione", OK alone.
void notice(fMain& w, const QString& mainText, const QString& content, int icon);

// The connection `recordset` is open on; throws AppError when there is none,
// so no statement ever goes to a database the grid is not showing.
jet::Connection& connectionOf(fMain& w, const jet::Recordset* recordset);
jet::Connection& connectionOf(fMain& w, const std::shared_ptr<jet::Recordset>& recordset);

// The destination (AN04_DESTIN_AN01, trimmed) of the customer with `code`,
// read on a clone so the customers grid keeps its filter and current row;
// the empty text when no customer has the code or it has no destination.
QString customerDestination(jet::Recordset& rstClienti, const QString& code);

// A number as the edit boxes show it: the user's decimal separator, no
// grouping, at most 15 significant digits.
QString localNumber(double value);

// A field's value as an edit box shows it: empty for Null, numbers as
// localNumber.
QString fieldText(jet::Recordset& rs, const char* field);

// The number brought to `decimals` decimals, halves to the even digit.
double roundHalfEvenTo(double value, int decimals);

// Writes into the cell of column `index` (and its field) the value an
// emptied cell receives; numbers as 16-bit integers.
void writeEmptyDefault(DataGrid& grid, const QList<WarehouseColumns::Column>& table, int index);

// Whether the edited value of a size, quantity or weight column is a number
// the column cannot hold: a negative one, or one beyond the largest whole
// number it keeps. Shows the refusal, naming the column, the value and why,
// once the grid has finished storing the cell.
bool refuseOutOfRange(fMain& w, DataGrid& grid, const QList<WarehouseColumns::Column>& table,
                      int index, const QVariant& value);

// Weights are whole kilograms: a typed weight with decimals becomes the
// nearest whole number, halves to the even one, as a whole-number column
// takes it. A text that is no number is left for the store to refuse.
void wholeKilograms(QVariant* value);

// The data errors of a grid: a duplicate code (-1605) and a missing or
// unfitting value (6156) get their notices and the grid says nothing more.
void answerDataError(fMain& w, long dataError, int* response, const QString& duplicateMain,
                     const QString& duplicateContent, int duplicateIcon);

// Writes a hint into pane 0 of the status bar.
void hint(fMain& w, const QString& text);

// The rotation column's text: "Tutte" for 0, "Verticale" for 1, anything
// else as stored.
void rotationText(int column, int rotationColumn, QVariant* value);

// The filter-change protocol of a warehouse grid: a coded column's filter
// text is emptied and nothing filters; otherwise the recordset takes the
// filter of the grid's filter bar and typing goes on in the same cell.
void filterGrid(fMain& w, DataGrid* grid, const std::shared_ptr<jet::Recordset>& recordset,
                const QList<WarehouseColumns::Column>& table, const QString& routine);

// Every pallet's stop number (MG02_ORDER) back to 0, writing only the
// pallets that have another one or none, so that a recordset taking in the
// writes reads those rows alone.
void clearStopNumbers(jet::Connection& pallets);

// Every row of `recordset` read again as Resync reads them, the table read
// on a thread of its own over a connection of its own while the window
// answers, held under the wait pointer, its progress showing how far the
// read has come: a million pallets someone else wrote to are not read on
// the window's thread. Rows the table holds beyond those shown join them
// with RowsNotHeld::Joined.
void readAgainApart(fMain& w, jet::Recordset& recordset,
                    jet::RowsNotHeld notHeld = jet::RowsNotHeld::LeftOut);

// True when the recordset exists and stands on a row.
bool hasCurrentRow(const std::shared_ptr<jet::Recordset>& recordset);

} // namespace WarehouseCommon

namespace WarehouseCommon {

// The moves of a navigation bar (RecordsetMoves::moveGridRow).
using Move = RecordsetMove;

// The "No Filtro" command: every filter text of the grid emptied, then the
// recordset's filter removed.
void clearGridFilter(DataGrid* grid, const std::shared_ptr<jet::Recordset>& recordset);

// Runs `step`, a part of adding `what` ("il pallet") that reads or writes
// the file of `connection`, without waiting for that file on the window's
// thread: a file another workstation holds is waited for beside the window
// by the connection's own wait. A file that still cannot
// take it (held, its disk full) and a table whose identifiers are used up
// are told in one notice about adding `what` that names the file, and false
// is returned: the command goes no further. Any other failure is thrown on.
bool addingStep(fMain& w, const QString& what, const jet::Connection& connection,
                const std::function<void()>& step);

// Runs `add`, which adds a row through `recordset` and stores it, leaving
// nothing pending when the table refuses it, as an adding step on the
// recordset's file (addingStep). Rows of the recordset still being read
// apart (its panel just shown) are waited for beside the window first.
bool storeAddedRow(fMain& w, const QString& what, jet::Recordset& recordset,
                   const std::function<void()>& add);

// The row just added through `recordset`, its current row, read back with
// what the database gave it (its autonumber, the table's defaults); a file
// another workstation holds is waited for beside the window. A source
// that a column gone from its table keeps from being read leaves the row
// as it was stored.
void rereadAdded(fMain& w, jet::Recordset& recordset);

// Adds a row with a generated code through `recordset`: `fill` writes the
// new row's fields, the row is stored and read back (its autonumber and
// defaults). A row the table refuses is cancelled, not left pending, and
// told as storeAddedRow tells it.
void addRow(fMain& w, const QString& what, jet::Recordset& recordset,
            const std::function<void(jet::Recordset&)>& fill);

// Moves the default colour cursor (cFunction::GetNextColor) as an adding
// step on the local database; false when its file refused it, told as
// addingStep tells it. With `showColours`, the colours panel's recordset is
// read again afterwards, so that it shows a colour row the cursor created.
bool nextColour(fMain& w, const QString& what, bool showColours);

// The notice when every generated code of `prefix` is in use.
void noFreeCode(fMain& w, const QString& what, const QString& prefix);

// The notice of an "Elimina" whose row another workstation or program had
// deleted already, which has left the grid: `row` says so of it ("Il
// pallet selezionato era già stato eliminato").
void tellDeletedElsewhere(fMain& w, const QString& row);

// Why an "Elimina" deleted nothing when another workstation or program
// changed its row after it was read, or gave its key to another row
// (jet::Error::RowChanged): the words every panel's refusal gives.
QString changedElsewhere();

} // namespace WarehouseCommon
