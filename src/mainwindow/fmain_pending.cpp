// Saving the pending grid edits of the master-data and load-plan recordsets
// before a command works on the tables, whether a ribbon command or a button
// of a grid's bar. The result recordsets, the company row and the drop-down
// sources are not saved here. A file another workstation holds is waited
// for beside the window, never on its thread. A save that the file refuses
// for a reason that passes (another workstation holds it still, a full
// disk) is no fault of the program: it is said in the planner's words, once
// for all the grids.
#include "mainwindow/fmain.h"

#include "navbar/navbar.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QApplication>
#include <QTableView>

namespace {

// The recordsets saved and their grids, in the order of saving and reading.
std::array<std::pair<jet::Recordset*, DataGrid*>, 10> savedGrids(const fMain& w) {
    return {{{w.rstContainers.get(), w.gridCamion},
             {w.rstBoxes.get(), w.gridPallet},
             {w.rstArticoli.get(), w.gridArticoli},
             {w.rstClienti.get(), w.gridClienti},
             {w.rstProvince.get(), w.gridProvince},
             {w.rstCountry.get(), w.gridCountry},
             {w.rstColor.get(), w.gridColor},
             {w.rstPdcB.get(), w.gridPdcB},
             {w.rstPdcC.get(), w.gridPdcC},
             {w.rstPdc.get(), w.gridPdc}}};
}

} // namespace

bool fMain::AggiornaTuttiRecordset(RefusedRow refused, QString* notSaved) {
    if (bCaricamentoRecordset)
        return true;
    const bool stored = storePendingEdits(refused, notSaved);
    Procedure proc(QStringLiteral("fMain.AggiornaTuttiRecordset"));
    proc.run([&] {
        proc.at(1000);
        for (const auto& [recordset, grid] : savedGrids(*this))
            grid->refresh();
    });
    return stored;
}

bool fMain::storePendingEdits(RefusedRow refused, QString* notSaved) {
    if (bCaricamentoRecordset)
        return true;
    const auto saved = savedGrids(*this);
    bool stored = true;
    // A value still in a cell editor is the planner's last edit: it joins
    // the pending edits, as leaving the cell would make it.
    for (const auto& [recordset, grid] : saved)
        stored = grid->commitOpenEditor() && stored;
    QStringList refusedByTheFile;
    for (const auto& [recordset, grid] : saved)
        stored = AggiornaRecordSingolo(recordset, grid, refused, refusedByTheFile) && stored;
    if (!refusedByTheFile.isEmpty()) {
        const QString words = refusedByTheFile.join(QStringLiteral("\r\n\r\n"));
        if (notSaved)
            *notSaved = words;
        else
            sayEditsNotSaved(words);
    }
    return stored;
}

void fMain::sayEditsNotSaved(const QString& words) {
    bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"),
                                  QStringLiteral("Modifiche non salvate."), words, 1, 1);
}

std::function<void()> fMain::barCommand(std::function<void()> command) {
    // A click on a bar's button takes no focus, so the cell editor the
    // planner was typing into is still open when one is pressed: without
    // this, the command would move, reload or export the grid under it and
    // the typed value would be lost.
    // A row refused in a grid of another panel is brought to view: the
    // report's way out, Esc in that grid, cannot be taken from here.
    return [this, command = std::move(command)] {
        if (storePendingEdits(RefusedRow::BroughtToView))
            command();
    };
}

std::function<void()> fMain::barCommand(void (fMain::*command)()) {
    return barCommand([this, command] { (this->*command)(); });
}

void fMain::connectBar(Trackpane::NavBar* bar, BarCommands commands) {
    for (const auto& [event, command] : commands)
        connect(bar, event, this, barCommand(command));
}

bool fMain::AggiornaRecordSingolo(jet::Recordset* recordset, DataGrid* grid, RefusedRow refused,
                                  QStringList& refusedByTheFile) {
    Procedure proc(QStringLiteral("fMain.AggiornaRecordSingolo"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (recordset == nullptr || recordset->State() != jet::adStateOpen)
            return true;
        // A recordset whose connection has been closed (a failed reopening
        // left it behind) has nothing it could be saved to.
        const std::shared_ptr<jet::Connection> connection = ConnectionOf(recordset);
        if (!connection || connection->State() != jet::adStateOpen)
            return true;
        proc.at(1005);
        // Nothing pending, nothing to save (rows not yet read, of a table
        // no panel has shown, stay unread).
        if (recordset->editMode() == jet::adEditNone)
            return true;
        try {
            // A file another workstation holds is waited for beside the
            // window, held with its progress: a refused save leaves the
            // edit pending as it was.
            const QString why = DatabaseFailure::passingText(connection->DataSource(), [&] {
                proc.at(1010);
                recordset->Update();
                proc.at(1015);
                recordset->UpdateBatch(jet::adAffectAll);
            });
            if (why.isEmpty())
                return true;
            // The edit stays pending where it is: nothing in it is wrong,
            // and the next save tries it again.
            refusedByTheFile << QStringLiteral("Le modifiche in \"") + grid->name() +
                                    QStringLiteral("\" non sono state salvate. ") + why;
            return false;
        } catch (const jet::Error& e) {
            // The refused row stays for correction; the grid names the
            // refused value as the planner sees it, in view before its
            // report when the command stops over it.
            const jet::Error said = grid->describeRefusal(e);
            if (refused == RefusedRow::BroughtToView && recordset->editRefused())
                showRefusedRow(grid);
            throw said;
        }
    });
}

void fMain::showRefusedRow(DataGrid* grid) {
    showPanelHolding(grid);
    QTableView* view = grid->view();
    view->scrollTo(view->currentIndex());
    // A focus already in the grid stays: taken from a cell editor, it would
    // make the editor store its text once more.
    if (!grid->isAncestorOf(QApplication::focusWidget()))
        view->setFocus(Qt::OtherFocusReason);
}
