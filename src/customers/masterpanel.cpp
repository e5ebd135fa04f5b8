/*
 * Holds the behaviour the master-data panels share, as free functions over fMain, its grids and
 * their jet recordsets. Most entry points run their body inside a Procedure named by the caller's
 * routine and mark their progress with at(). Writes and reads that may meet a held file go through
 * DatabaseFailure::passingText: a non-empty result is the reason, which the caller shows in one
 * notice while the row stays as it was. connectionOf resolves a recordset's connection and throws
 * when the window has none for it. Rows are added through storeRow, which drops the pending AddNew
 * before a failure passes on.
 */
#include "customers/masterpanel.h"

#include "customers/coordinates.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "warehouse/freecode.h"
#include "warehouse/gridfilter.h"
#include "warehouse/warehousecommon.h"

namespace MasterPanel {
namespace {

// Every notice of the panels goes through here, titled "Attenzione"; the icon defaults to 3, while
// the failure notices pass 1.
void notice(fMain& window, const QString& mainText, const QString& content, int icon = 3) {
    bMain::oFunction->ShowMessage(&window, window.TSK, QStringLiteral("Attenzione"), mainText,
                                  content, icon, 1);
}

} // namespace

// A null recordset is left alone, and an empty one (BOF and EOF at once) has no row to move to, so
// it is not moved either.
void keepOnRow(jet::Recordset* recordset) {
    if (!recordset)
        return;
    // Each step runs even when an earlier one throws; BOF is checked before EOF, so a recordset
    // before its first row lands on that row.
    ResumeNext skip;
    bool empty = false;
    skip.step([&] { empty = recordset->BOF() && recordset->EOF_(); });
    if (empty)
        return;
    skip.step([&] {
        if (recordset->BOF())
            recordset->MoveFirst();
    });
    skip.step([&] {
        if (recordset->EOF_())
            recordset->MoveLast();
    });
}

void moveRow(fMain& window, DataGrid* grid, Move move, const QString& routine) {
    Procedure proc(routine);
    QString refused;
    proc.run([&] {
        proc.at(1000);
        jet::Recordset* recordset = grid->dataSource();
        // Without a data source, or with its rows already read, nothing is read here and the move
        // goes straight to moveGridRow below.
        if (!recordset || recordset->rowsRead())
            return;
        window.awaitRowsReadApart(*recordset);
        // Rows that cannot be read stay unread.
        const jet::Connection& file = connectionOf(window, recordset);
        // A non-empty text means the read was refused; the notice then takes the place of the
        // move, so the current row stays where it was.
        refused = DatabaseFailure::passingText(file.DataSource(), [&] { recordset->readRows(); });
    });
    if (!refused.isEmpty()) {
        notice(window, QStringLiteral("Righe non lette."),
               QStringLiteral("Le righe dell'elenco non possono essere lette ora: la riga "
                              "corrente non è cambiata.\r\n\r\n") +
                   refused,
               1);
        return;
    }
    RecordsetMoves::moveGridRow(grid, move, routine);
}

void deleteCurrent(fMain& window, DataGrid* grid, const QString& routine, const QString& notDeleted,
                   const QString& deletedElsewhere) {
    Procedure proc(routine);
    bool gone = false;
    QString refused;
    proc.run([&] {
        proc.at(1000);
        // Only the row the grid shows as current is deleted; without one, nothing happens and no
        // notice is shown.
        const jet::Recordset* shown = grid->recordsetOnShownRow();
        if (!shown)
            return;
        proc.at(1005);
        // A refused delete deletes nothing.
        const jet::Connection& file = connectionOf(window, shown);
        bool changed = false;
        refused = DatabaseFailure::passingText(file.DataSource(), [&] {
            try {
                grid->deleteRow([](const jet::Error&) { return true; });
            } catch (const jet::Error& e) {
                // A row deleted or changed elsewhere is caught here, before passingText sees it,
                // so that each gets its own wording; any other jet error is rethrown for
                // passingText to judge.
                if (e.number() == jet::Error::RowDeleted)
                    gone = true;
                else if (e.number() == jet::Error::RowChanged)
                    changed = true;
                else
                    throw;
            }
        });
        // A row changed elsewhere is reported in the words WarehouseCommon gives, inside the same
        // "not deleted" notice as a refused delete.
        if (changed)
            refused = WarehouseCommon::changedElsewhere();
    });
    // gone is checked first: a row deleted elsewhere gets only its own notice, never the "not
    // deleted" one.
    if (gone)
        WarehouseCommon::tellDeletedElsewhere(window, deletedElsewhere);
    else if (!refused.isEmpty())
        notice(window, QStringLiteral("Eliminazione non eseguita."),
               notDeleted + QStringLiteral("\r\n\r\n") + refused, 1);
}

void clearFilter(DataGrid* grid, jet::Recordset* recordset, const QString& routine) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        // Both the filter cells and the recordset's filter are cleared, so the rows shown match
        // the empty filter bar.
        GridFilter::clear(*grid);
        proc.at(1005);
        recordset->setFilter(jet::adFilterNone);
    });
}

// Does nothing when the window has no status bar or the bar has no pane 0.
void hint(fMain& window, const QString& text) {
    if (window.stBar)
        if (StatusBarPane* pane = window.stBar->pane(0))
            pane->setText(text);
}

void answerWriteError(fMain& window, long dataError, int* response, bool zeroIsDuplicate,
                      const QString& duplicateMain, const QString& duplicateContent,
                      const QString& routine) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        // Callers whose table reports a duplicate key as 0 ask for that with zeroIsDuplicate; any
        // code other than these leaves *response untouched.
        if (dataError == -1605 || (zeroIsDuplicate && dataError == 0)) {
            notice(window, duplicateMain, duplicateContent);
            *response = 0;
        } else if (dataError == 6156) {
            notice(window, QStringLiteral("Dati mancanti o non corretti"),
                   QStringLiteral("Durante il salvataggio dei dati alcuni campi risultano "
                                  "incompleti o non compatibili."),
                   1);
            *response = 0;
        }
    });
}

void filterChanged(fMain& window, DataGrid* grid, jet::Recordset* recordset, int excludedColumn,
                   const QString& routine) {
    Procedure proc(routine);
    proc.run([&] {
        proc.at(1000);
        // The column whose filter cell changed; for the excluded column the text is cleared and
        // the recordset's filter is left as it was.
        const int c = grid->col();
        if (c == excludedColumn) {
            proc.at(1005);
            grid->column(c)->setFilterText(QString());
            return;
        }
        proc.at(1010);
        // colsFiltro records which grid the filter came from, and the filter below is built from
        // that grid's columns.
        window.colsFiltro = grid;
        grid->holdFields();
        proc.at(1015);
        recordset->setFilter(GridFilter::build(GridFilter::columnsOf(*window.colsFiltro)));
        proc.at(1020);
        // Going back to column c with editing on lets the user keep typing in the same filter
        // cell.
        grid->setCol(c);
        grid->setEditActive(true);
    });
}

void storeRow(jet::Recordset& recordset,
              std::initializer_list<std::pair<QString, QVariant>> values) {
    // When setting a value or Update fails, CancelUpdate drops the new row, its own failure
    // ignored, and the original error is rethrown.
    recordset.AddNew();
    try {
        for (const auto& [field, value] : values)
            recordset.Fields(field).setValue(value);
        recordset.Update();
    } catch (...) {
        ResumeNext skip;
        skip.step([&] { recordset.CancelUpdate(); });
        throw;
    }
}

void addRow(fMain& window, const QString& what, jet::Recordset& recordset,
            std::initializer_list<std::pair<QString, QVariant>> values) {
    // The row is read back only when storeAddedRow reports success, so a refused add leaves
    // nothing to reread.
    if (WarehouseCommon::storeAddedRow(window, what, recordset,
                                       [&] { storeRow(recordset, values); }))
        WarehouseCommon::rereadAdded(window, recordset);
}

std::optional<QString> freeCode(jet::Connection& connection, const QString& table,
                                const QString& column, const QString& prefix, int count) {
    // Draws are clock-based numbers modulo count, so with prefix "_" and count 10 each draw names
    // one of "_0" to "_9"; a result such as "_12", whose number is 10 or more, gives nothing.
    const std::optional<QString> code = FreeCode::find(
        connection, table, column, prefix, [count] { return FreeCode::clockDraw() % count; });
    // The search looks beyond our range once the range is full.
    if (!code || code->mid(prefix.size()).toInt() >= count)
        return std::nullopt;
    return code;
}

// The shared pointer is released on return, so the reference stays valid only while the window
// keeps that connection.
jet::Connection& connectionOf(const fMain& window, const jet::Recordset* recordset) {
    const std::shared_ptr<jet::Connection> connection = window.ConnectionOf(recordset);
    if (!connection)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return *connection;
}

void geolocate(fMain& window, jet::Recordset& recordset, const QString& searchText,
               const QString& latitudeField, const QString& longitudeField) {
    bool found = false;
    // found is set by GetLocation; only an answer it marks as found is parsed into a position.
    const QString answer = bMain::oFunction->GetLocation(searchText, &found);
    if (answer.isEmpty())
        return; // the request could not be built; its report was shown
    // An address that was not found and an answer fromFragment cannot parse both lead to the same
    // notice, with the row untouched.
    const std::optional<Coordinates::Position> position =
        found ? Coordinates::fromFragment(answer) : std::nullopt;
    if (!position) {
        tellNotGeolocated(window);
        return;
    }
    // The edit mode and the old values are taken before writing: a row already in edit gets its
    // old coordinates back on failure, because CancelUpdate would also discard the user's other
    // pending edits, while a row not in edit is simply cancelled.
    const bool wasEditing = recordset.editMode() != jet::adEditNone;
    const QVariant oldLatitude = recordset.Fields(latitudeField).Value();
    const QVariant oldLongitude = recordset.Fields(longitudeField).Value();
    // The answer is in hand: only the store may wait for the file, and
    // a refused one leaves the row as it was.
    const jet::Connection& file = connectionOf(window, &recordset);
    const QString refused = DatabaseFailure::passingText(file.DataSource(), [&] {
        try {
            recordset.Fields(latitudeField).setValue(position->latitude);
            recordset.Fields(longitudeField).setValue(position->longitude);
            recordset.Update();
        } catch (...) {
            ResumeNext skip;
            if (wasEditing) {
                skip.step([&] { recordset.Fields(latitudeField).setValue(oldLatitude); });
                skip.step([&] { recordset.Fields(longitudeField).setValue(oldLongitude); });
            } else {
                skip.step([&] { recordset.CancelUpdate(); });
            }
            // Rethrown so that passingText can turn a refused store into text; any other failure
            // passes on out of geolocate.
            throw;
        }
    });
    if (!refused.isEmpty())
        notice(window, QStringLiteral("Coordinate non salvate."),
               QStringLiteral("Le coordinate trovate per l'indirizzo non sono state salvate: "
                              "restano quelle di prima.\r\n\r\n") +
                   refused,
               1);
}

bool storeLeftRow(fMain& window, DataGrid& grid, const std::function<void()>& store) {
    // A grid on no open file stores, or refuses, as ever.
    const std::shared_ptr<jet::Connection> file = window.ConnectionOf(grid.dataSource());
    // With no connection, or one that is not open, store runs bare and any failure of it passes to
    // the caller.
    if (!file || file->State() != jet::adStateOpen) {
        store();
        return true;
    }
    const QString refused = DatabaseFailure::passingText(file->DataSource(), store);
    if (refused.isEmpty())
        return true;
    // In the words of the edits refused before a command.
    notice(window, QStringLiteral("Modifiche non salvate."),
           QStringLiteral("Le modifiche in \"") + grid.name() +
               QStringLiteral("\" non sono state salvate. ") + refused,
           1);
    // false tells the grid the row was not stored, so the edits stay in it.
    return false;
}

// first and last are shown as the bounds of the full range, and what as the kind of row the user
// tried to add.
void tellNoFreeCode(fMain& window, const QString& what, const QString& first, const QString& last) {
    notice(window, QStringLiteral("Nessun codice libero"),
           QStringLiteral("I codici da %1 a %2 sono tutti in uso: per aggiungere %3 assegnare "
                          "prima un altro codice a uno di quelli già presenti.")
               .arg(first, last, what));
}

void tellNotGeolocated(fMain& window) {
    notice(window, QStringLiteral("Impossibile geolocalizzare l'indirizzo"),
           QStringLiteral("Il servizio di geolocalizzazione non ha trovato l'indirizzo o non ha "
                          "risposto. Le coordinate non sono state modificate."));
}

} // namespace MasterPanel
