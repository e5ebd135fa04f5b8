// fMain: the confirmed deletes of containers, pallets, articles and load
// plans. A bar's delete asks through TSK after noting its key in
// sAzioneConferma; a Yes in TSK_ButtonClicked confirms that key, which is
// carried out once the question has closed. Every statement goes to the
// file of the connection the grid's recordset is open on. A row that another
// workstation deleted before its "Elimina" leaves the grid and is told as
// deleted elsewhere; one it changed stays, and is told as not deleted.
#include "mainwindow/fmain.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filework.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/warehousecommon.h"

#include <utility>

namespace {

// What each confirmed key deletes, in the words of its refusal: a file
// that another workstation holds or a full disk deletes nothing. A one-row
// delete also names its row when another workstation had deleted it already.
struct ConfirmedDelete {
    const char* key;
    const char* notDeleted;
    const char* deletedElsewhere;
};

constexpr ConfirmedDelete kDeletes[] = {
    {"ELIMINA_CAMION", "Il container non è stato eliminato.",
     "Il container selezionato era già stato eliminato"},
    {"SVUOTA_CAMION", "Nessun container è stato eliminato.", nullptr},
    {"ELIMINA_PALLET", "Il pallet non è stato eliminato.",
     "Il pallet selezionato era già stato eliminato"},
    {"SVUOTA_PALLET", "Nessun pallet è stato eliminato.", nullptr},
    {"ELIMINA_ARTICOLO", "L'articolo non è stato eliminato.",
     "L'articolo selezionato era già stato eliminato"},
    {"SVUOTA_ARTICOLI", "Nessun articolo è stato eliminato.", nullptr},
    {"ELIMINA_PDC", "Il piano di carico non è stato eliminato.",
     "Il Piano di Carico selezionato era già stato eliminato"},
    {"SVUOTA_PDC", "Nessun piano di carico è stato eliminato.", nullptr},
};

// Deletes every row of a table in the file of the recordset's connection;
// the planner's words when the file refused it, with nothing deleted.
// SQLite frees every page of a large table one by one (a second for a
// million pallets): the delete runs on a thread of its own, through a
// connection of its own to the same file, while the window answers, held,
// with its progress moving. A close pressed meanwhile waits for its end.
QString emptyTable(fMain& w, const std::shared_ptr<jet::Recordset>& recordset,
                   const QString& table) {
    const jet::Connection& connection = WarehouseCommon::connectionOf(w, recordset);
    const QString file = connection.ConnectionString();
    return DatabaseFailure::passingText(connection.DataSource(), [&] {
        FileWork work(w);
        work.run([&] {
            jet::Connection own(file);
            own.Execute(QStringLiteral("delete * from [") + table + QLatin1Char(']'));
        });
    });
}

// The grid's delete of its current row; the planner's words when the file
// refused it, when a column the delete needs is gone from the table, or when
// another workstation changed the row since it was read, the row staying. A
// row that another workstation had deleted already leaves the grid, nothing
// else deleted, and *deletedElsewhere is set. Any other refusal is the
// grid's to tell.
// The delete itself is the grid's, on the window's thread; a file that
// another workstation holds is waited for beside the window, held, by the
// connection's own wait.
QString deleteCurrentRow(fMain& w, DataGrid* grid, const std::shared_ptr<jet::Recordset>& recordset,
                         bool* deletedElsewhere) {
    const jet::Connection& connection = WarehouseCommon::connectionOf(w, recordset);
    bool changedElsewhere = false;
    const QString refused = DatabaseFailure::passingText(connection.DataSource(), [&] {
        try {
            grid->deleteRow([](const jet::Error& e) {
                return e.number() == jet::Error::RowDeleted ||
                       e.number() == jet::Error::RowChanged ||
                       e.number() == jet::Error::ColumnGone || DatabaseFailure::currentIsPassing();
            });
        } catch (const jet::Error& e) {
            if (e.number() == jet::Error::RowDeleted)
                *deletedElsewhere = true;
            else if (e.number() == jet::Error::RowChanged)
                changedElsewhere = true;
            else
                throw;
        }
    });
    return changedElsewhere ? WarehouseCommon::changedElsewhere() : refused;
}

void readAgain(std::initializer_list<std::shared_ptr<jet::Recordset>> recordsets,
               std::initializer_list<DataGrid*> grids) {
    for (const auto& rs : recordsets)
        if (rs)
            rs->Requery();
    for (DataGrid* grid : grids)
        if (grid)
            grid->rebind();
}

} // namespace

void fMain::AskConfirmation(const QString& key, const QString& mainText, const QString& content) {
    // From the question to the end of the delete: a close that comes
    // meanwhile would release the recordsets the delete works on.
    LongCommand command(*this);
    sAzioneConferma = key;
    m_confirmedDelete.clear();
    bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"), mainText,
                                  content + QStringLiteral("\r\n\r\nContinuare?"),
                                  TaskDialog::QuestionIcon,
                                  TaskDialog::YesButton + TaskDialog::NoButton);
    // Once the question has closed: no second Yes can reach it while the
    // delete runs, and the window takes a close meanwhile.
    if (const QString confirmed = std::exchange(m_confirmedDelete, {}); !confirmed.isEmpty())
        deleteConfirmed(confirmed);
}

void fMain::TSK_ButtonClicked(int id) {
    // No, and the OK of every notice shown through TSK, confirm nothing.
    if (id == TaskDialog::YesButton)
        m_confirmedDelete = sAzioneConferma;
}

void fMain::deleteConfirmed(const QString& key) {
    // The failures that are no passing state of a file are reported as the
    // answer's own, as ever.
    Procedure proc(QStringLiteral("fMain.TSK_ButtonClicked"));
    QString refused;
    bool deletedElsewhere = false;
    proc.run([&] {
        proc.at(1005);
        if (key == QLatin1String("SVUOTA_CAMION")) {
            refused = emptyTable(*this, rstContainers, QStringLiteral("MG01_CONTAINERS"));
            if (refused.isEmpty())
                readAgain({rstContainers}, {gridCamion});
        } else if (key == QLatin1String("SVUOTA_PALLET")) {
            refused = emptyTable(*this, rstBoxes, QStringLiteral("MG02_BOXES"));
            if (refused.isEmpty())
                readAgain({rstBoxes}, {gridPallet});
        } else if (key == QLatin1String("SVUOTA_ARTICOLI")) {
            refused = emptyTable(*this, rstArticoli, QStringLiteral("MG03_GOODS"));
            if (refused.isEmpty())
                readAgain({rstArticoli}, {gridArticoli});
        } else if (key == QLatin1String("SVUOTA_PDC")) {
            // The plans' containers, boxes and legs go with their heads.
            proc.at(1010);
            refused = emptyTable(*this, rstPdc, QStringLiteral("PC01_HEAD"));
            proc.at(1015);
            if (refused.isEmpty())
                readAgain({rstPdc, rstPdcC, rstPdcB}, {gridPdc, gridPdcC, gridPdcB});
        } else if (key == QLatin1String("ELIMINA_CAMION")) {
            refused = deleteCurrentRow(*this, gridCamion, rstContainers, &deletedElsewhere);
        } else if (key == QLatin1String("ELIMINA_PALLET")) {
            refused = deleteCurrentRow(*this, gridPallet, rstBoxes, &deletedElsewhere);
        } else if (key == QLatin1String("ELIMINA_ARTICOLO")) {
            refused = deleteCurrentRow(*this, gridArticoli, rstArticoli, &deletedElsewhere);
        } else if (key == QLatin1String("ELIMINA_PDC")) {
            refused = deleteCurrentRow(*this, gridPdc, rstPdc, &deletedElsewhere);
        }
    });
    if (refused.isEmpty() && !deletedElsewhere)
        return;
    for (const ConfirmedDelete& d : kDeletes) {
        if (key != QLatin1String(d.key))
            continue;
        if (deletedElsewhere)
            WarehouseCommon::tellDeletedElsewhere(*this, QString::fromUtf8(d.deletedElsewhere));
        else
            bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"),
                                          QStringLiteral("Eliminazione non eseguita."),
                                          QString::fromUtf8(d.notDeleted) +
                                              QStringLiteral("\r\n\r\n") + refused,
                                          TaskDialog::WarningIcon, TaskDialog::OkButton);
    }
}
