// What the four master-data panels (customers, destinations, countries,
// default colours) do alike: their recordsets kept on a row, the bar's
// deletes, clear filter and hints, the grids' write failures and
// filter bars, rows added with their key, and the panels' notices.
#pragma once

#include "services/recordsetmove.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class DataGrid;
class fMain;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

namespace MasterPanel {

// A recordset with rows never rests before the first or after the last.
// Failures are ignored: the code that moved never sees one.
void keepOnRow(jet::Recordset* recordset);

using Move = RecordsetMove;
// The bar's first, previous, next and last (RecordsetMoves::moveGridRow) on
// `grid`. Rows not read yet (a panel reached for the first time) are read
// first; a file that another workstation holds is waited for beside the
// window, and one that still cannot be read moves nothing and is told in
// one notice naming the file.
void moveRow(fMain& window, DataGrid* grid, Move move, const QString& routine);
// Deletes the row `grid` shows as its current one at once, without a
// question; nothing when it shows none (its rows not read yet, or being
// read: none is read for the delete). A row that another workstation had
// deleted already leaves the grid, nothing else deleted, and is told in a
// notice of its own: `deletedElsewhere` says so of it ("Il cliente
// selezionato era già stato eliminato"). A file that another workstation
// holds is waited for beside the window; one that still
// refuses the delete (held, its disk full) deletes nothing and is told in
// one notice: `notDeleted` ("Il cliente non è stato eliminato."), then why,
// naming the file; so is a row another workstation changed since it was
// read, or whose key it gave to another row, and a column the delete needs
// that is gone from the table.
void deleteCurrent(fMain& window, DataGrid* grid, const QString& routine, const QString& notDeleted,
                   const QString& deletedElsewhere);
// Empties every filter cell of the grid and removes the recordset's filter.
void clearFilter(DataGrid* grid, jet::Recordset* recordset, const QString& routine);
// The text of status pane 0.
void hint(fMain& window, const QString& text);

// The panel's dialog for a write the table refused: a second row with the
// same key (-1605, and 0 where `zeroIsDuplicate`) or a missing or unfit
// value (6156). Sets *response to 0 when it answered.
void answerWriteError(fMain& window, long dataError, int* response, bool zeroIsDuplicate,
                      const QString& duplicateMain, const QString& duplicateContent,
                      const QString& routine);

// The filter bar changed: an excluded column's text is emptied at once,
// otherwise the recordset takes the filter of the grid's columns and typing
// goes on in the same filter cell.
void filterChanged(fMain& window, DataGrid* grid, jet::Recordset* recordset, int excludedColumn,
                   const QString& routine);

// Appends a row with only these values set and stores it, written at once;
// it stays the current row, as set (the table's defaults are not read
// back). A row the table refuses is dropped again and the failure passes
// on, so a refused try leaves nothing done.
void storeRow(jet::Recordset& recordset,
              std::initializer_list<std::pair<QString, QVariant>> values);
// Appends such a row for the bar's "Aggiungi" (WarehouseCommon::storeAddedRow)
// and reads it back with the table's defaults: rows still being read apart
// are waited for beside the window, and so is a file another workstation
// holds; a file that cannot take the row (still held, its disk full) is
// told in one notice about adding `what` ("il cliente") that names the
// file, and nothing is left pending; any other failure passes on.
void addRow(fMain& window, const QString& what, jet::Recordset& recordset,
            std::initializer_list<std::pair<QString, QVariant>> values);

// A free code "prefix" + n, n from 0 to count - 1, that no row of the table
// uses (in any letter case): a few random draws first, then the lowest free
// number. Nothing when all `count` codes are taken. Throws when a
// statement fails.
std::optional<QString> freeCode(jet::Connection& connection, const QString& table,
                                const QString& column, const QString& prefix, int count);

// The connection the recordset was opened on; throws when there is none.
jet::Connection& connectionOf(const fMain& window, const jet::Recordset* recordset);

// Geocodes the search text and writes both coordinates into the current
// row, then stores it. When the service finds nothing, answers with an
// error or not at all, or gives a coordinate that is no number, the row
// keeps its coordinates and the user is told. A store that fails leaves
// the coordinates as they were: a file that cannot take it (another
// workstation holds it, its disk is full) is told in one notice that names
// the file, any other failure passes on.
void geolocate(fMain& window, jet::Recordset& recordset, const QString& searchText,
               const QString& latitudeField, const QString& longitudeField);

// The grids' store of a row the planner leaves (DataGrid::setRowStore):
// a file another workstation holds is waited for beside the window, held
// with its progress; a file that still
// cannot take it (held, its disk full) is told in one notice naming the
// grid and the file, and false is returned with the edits kept in the row.
bool storeLeftRow(fMain& window, DataGrid& grid, const std::function<void()>& store);

// Notices (title "Attenzione").
void tellNoFreeCode(fMain& window, const QString& what, const QString& first, const QString& last);
void tellNotGeolocated(fMain& window);

} // namespace MasterPanel
