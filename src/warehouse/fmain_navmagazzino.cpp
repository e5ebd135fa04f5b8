// fMain: the pallets bar navMagazzino — add a pallet with a free code and
// the next default colour, moves, select and deselect all, quantities to
// zero, reset of the route order, confirmed deletes, clear filter, export,
// hints. Every statement goes to the file the pallets recordset is open on,
// through its connection ("Zero" through one of its own, beside the
// window); the pallets another workstation wrote are read again beside the
// window too, and a file another workstation holds is waited for there.
#include "mainwindow/fmain.h"
#include "navbar/navbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/transaction.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/filework.h"
#include "services/keyeddictionary.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/freecode.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

#include <functional>

using WarehouseCommon::Move;

namespace {

// Keeps bSelezioneInCorso set for its lifetime, cleared on every exit.
class SelectionInProgress {
public:
    explicit SelectionInProgress(bool& flag) : m_flag(flag) { m_flag = true; }
    ~SelectionInProgress() { m_flag = false; }
    SelectionInProgress(const SelectionInProgress&) = delete;
    SelectionInProgress& operator=(const SelectionInProgress&) = delete;

private:
    bool& m_flag;
};

// Select-all and deselect-all show the rows as the table holds them. When
// someone else (another connection, another workstation) has written to the
// pallets since the recordset read them, every row is read again first, so
// that a pallet deleted meanwhile leaves the grid instead of being ticked
// and handed to the engine; a million pallets are read apart from the
// window's thread while the window answers, held. Otherwise only the
// selection changed, not the rows: the check boxes of "Disp." are asked
// again as the grid paints them, those on screen and no more.
// `dropSelection` empties the former selection once the file could be read,
// before its rows are read again (they then have no entries to drop). A
// file that another workstation holds is waited for beside the window; one
// that still cannot be read, or whose pallets no longer have a column of
// `needed` (another workstation dropped or renamed it), leaves the
// selection and the rows as they were, and one notice says so, `notDone`
// ("I pallet non sono stati selezionati tutti"), naming the file or the
// column; false then.
bool readAgainWhenChanged(fMain& w, const std::shared_ptr<jet::Recordset>& rstBoxes,
                          const QStringList& needed, const std::function<void()>& dropSelection,
                          const QString& notDone) {
    if (!rstBoxes) {
        dropSelection();
        return true;
    }
    jet::Connection& pallets = WarehouseCommon::connectionOf(w, rstBoxes);
    bool changed = false;
    const QString refused = DatabaseFailure::passingText(pallets.DataSource(), [&] {
        pallets.RequireColumns(QStringLiteral("MG02_BOXES"), needed);
        changed = !rstBoxes->rowsMatchTable();
    });
    if (!refused.isEmpty()) {
        WarehouseCommon::notice(w, QStringLiteral("Selezione non cambiata."),
                                notDone +
                                    QStringLiteral(": la selezione resta quella di "
                                                   "prima.\r\n\r\n") +
                                    refused,
                                1);
        return false;
    }
    dropSelection();
    if (changed)
        WarehouseCommon::readAgainApart(w, *rstBoxes);
    return true;
}

// The former selection, every pallet's entry, goes.
void dropPalletSelection(fMain& w) {
    w.dicMagId = std::make_unique<KeyedDictionary>();
    w.dicMagSel = std::make_unique<KeyedDictionary>();
}

// A tick the grid kept from a click gives way to the stored flag.
void showSelectionAnew(DataGrid* gridPallet) {
    gridPallet->refreshColumn(WarehouseColumns::Pallet::Disp);
}

} // namespace

void fMain::navMagazzino_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("il pallet");
        if (!WarehouseCommon::nextColour(*this, what, true))
            return;
        proc.at(1005);
        jet::Connection& pallets = WarehouseCommon::connectionOf(*this, rstBoxes);
        std::optional<QString> code;
        if (!WarehouseCommon::addingStep(*this, what, pallets, [&] {
                code = FreeCode::find(pallets, QStringLiteral("MG02_BOXES"),
                                      QStringLiteral("MG02_CODE"), QStringLiteral("_PALLET"));
            }))
            return;
        if (!code) {
            WarehouseCommon::noFreeCode(*this, what, QStringLiteral("_PALLET"));
            return;
        }
        proc.at(1010);
        WarehouseCommon::addRow(*this, what, *rstBoxes, [&](jet::Recordset& rs) {
            rs.Fields(QStringLiteral("MG02_CODE")).setValue(*code);
            rs.Fields(QStringLiteral("MG02_COLOR")).setValue(ColorCurrVal);
        });
    });
}

void fMain::navMagazzino_Inizio() {
    RecordsetMoves::moveGridRow(gridPallet, Move::First,
                                QStringLiteral("fMain.navMagazzino_Inizio"));
}
void fMain::navMagazzino_Indietro() {
    RecordsetMoves::moveGridRow(gridPallet, Move::Previous,
                                QStringLiteral("fMain.navMagazzino_Indietro"));
}
void fMain::navMagazzino_Avanti() {
    RecordsetMoves::moveGridRow(gridPallet, Move::Next,
                                QStringLiteral("fMain.navMagazzino_Avanti"));
}
void fMain::navMagazzino_Ultimo() {
    RecordsetMoves::moveGridRow(gridPallet, Move::Last,
                                QStringLiteral("fMain.navMagazzino_Ultimo"));
}

void fMain::navMagazzino_SelezionaTutti() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_SelezionaTutti"));
    proc.run([&] {
        proc.at(1000);
        // Each pallet is selected by its id.
        if (!readAgainWhenChanged(
                *this, rstBoxes, {QStringLiteral("MG02_ID")},
                [this] { dropPalletSelection(*this); },
                QStringLiteral("I pallet non sono stati selezionati tutti")))
            return;
        {
            SelectionInProgress busy(bSelezioneInCorso);
            proc.at(1005);
            if (rstBoxes && !(rstBoxes->BOF() && rstBoxes->EOF_())) {
                PalletSelection::selectShown(*rstBoxes, *dicMagId, *dicMagSel);
                rstBoxes->MoveFirst();
            }
        }
        proc.at(1010);
        showSelectionAnew(gridPallet);
    });
}

void fMain::navMagazzino_DeselezionaTutti() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_DeselezionaTutti"));
    proc.run([&] {
        proc.at(1000);
        if (!readAgainWhenChanged(
                *this, rstBoxes, {}, [this] { dropPalletSelection(*this); },
                QStringLiteral("I pallet non sono stati deselezionati tutti")))
            return;
        showSelectionAnew(gridPallet);
    });
}

void fMain::navMagazzino_AzzeraQuantita() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_AzzeraQuantita"));
    proc.run([&] {
        proc.at(1000);
        jet::Connection& pallets = WarehouseCommon::connectionOf(*this, rstBoxes);
        const QString file = pallets.ConnectionString();
        // An edit the planner left pending is stored first, checked against
        // the quantities as they were.
        rstBoxes->UpdateBatch();
        proc.at(1005);
        // Every pallet is written: a million take seconds, which the window
        // spends answering, held, while a connection of its own writes.
        long zeroed = 0;
        const QString refused = DatabaseFailure::passingText(pallets.DataSource(), [&] {
            FileWork work(*this);
            work.run([&] {
                jet::Connection own(file);
                own.Execute(QStringLiteral("update MG02_BOXES \r\nset MG02_QTA = 0\r\n"), &zeroed);
            });
        });
        if (!refused.isEmpty()) {
            WarehouseCommon::notice(*this, QStringLiteral("Quantità non azzerate."),
                                    QStringLiteral("Le quantità dei pallet non sono state "
                                                   "azzerate: restano quelle di prima.\r\n\r\n") +
                                        refused,
                                    1);
            return;
        }
        // Every quantity is 0 now, which the grid takes in without reading
        // a pallet; when someone else wrote the pallets meanwhile, every
        // pallet is read again, apart from the window's thread, and the
        // grid shows what the file holds: a pallet added meanwhile, whose
        // quantity was zeroed too, joins the others.
        proc.at(1010);
        if (!rstBoxes->takeInFieldOfEveryRow(QStringLiteral("MG02_QTA"), zeroed))
            WarehouseCommon::readAgainApart(*this, *rstBoxes, jet::RowsNotHeld::Joined);
    });
}

void fMain::navMagazzino_AzzeraOrdinamento() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_AzzeraOrdinamento"));
    proc.run([&] {
        proc.at(1000);
        jet::Connection& pallets = WarehouseCommon::connectionOf(*this, rstBoxes);
        if (!bMain::cnTemp)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        jet::Connection& work = *bMain::cnTemp;
        // The stop numbers and the route legs they belong to go together:
        // the legs are deleted in the pallets' transaction, and committed
        // before it, so a refusal of either file before the pallets' commit
        // leaves both as they were. Only a commit of the pallets refused
        // after the legs' leaves the legs gone and the numbers kept, which
        // is said as it is. A file another workstation holds is waited for
        // beside the window (the road distances' countdown, which writes
        // the legs, held meanwhile); a refused try writes nothing, and the
        // second starts over.
        bool takenIn = false;
        bool legsGone = false;
        QString refusing = pallets.DataSource();
        const auto reset = [&] {
            refusing = pallets.DataSource();
            jet::InTransaction(pallets, [&] {
                WarehouseCommon::clearStopNumbers(pallets);
                refusing = work.DataSource();
                jet::InTransaction(
                    work, [&] { work.Execute(QStringLiteral("delete from MG08_TMPROUTE\r\n")); });
                legsGone = true;
                refusing = pallets.DataSource();
            });
        };
        QString refused;
        {
            const CountdownHold countdown(*this);
            refused = DatabaseFailure::passingText(refusing, [&] {
                // The grid takes in the pallets written alone instead
                // of reading every pallet again, unless someone else
                // wrote the pallets since they were read: then every
                // pallet is read again, apart from the window's thread,
                // and the grid shows what the file holds.
                takenIn = rstBoxes->rowsMatchTable();
                if (takenIn)
                    rstBoxes->takeInWrites(reset);
                else
                    reset();
            });
        }
        if (!refused.isEmpty() && !legsGone) {
            WarehouseCommon::notice(*this, QStringLiteral("Percorso non azzerato."),
                                    QStringLiteral("Le tappe dei pallet non sono state azzerate: "
                                                   "restano quelle di prima, con il percorso "
                                                   "calcolato.\r\n\r\n") +
                                        refused,
                                    1);
            return;
        }
        // The legs are gone: the status bar says there is no route.
        proc.at(1005);
        showNoRoute();
        if (!refused.isEmpty()) {
            WarehouseCommon::notice(*this, QStringLiteral("Percorso azzerato solo in parte."),
                                    QStringLiteral("Il percorso calcolato è stato eliminato, ma "
                                                   "le tappe dei pallet non sono state azzerate: "
                                                   "restano quelle di prima.\r\n\r\n") +
                                        refused,
                                    1);
            return;
        }
        proc.at(1010);
        if (!takenIn)
            WarehouseCommon::readAgainApart(*this, *rstBoxes);
    });
}

void fMain::navMagazzino_Elimina() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_Elimina"));
    proc.run([&] {
        proc.at(1000);
        if (!rstBoxes || rstBoxes->EOF_())
            return;
        AskConfirmation(QStringLiteral("ELIMINA_PALLET"), QStringLiteral("Eliminazione Pallet."),
                        QStringLiteral("Stai per eliminare il pallet selezionato."));
    });
}

void fMain::navMagazzino_EliminaTutti() {
    Procedure proc(QStringLiteral("fMain.navMagazzino_EliminaTutti"));
    proc.run([&] {
        proc.at(1000);
        AskConfirmation(QStringLiteral("SVUOTA_PALLET"), QStringLiteral("Eliminazione Pallet."),
                        QStringLiteral("Stai per eliminare tutti i pallet presenti."));
    });
}

void fMain::navMagazzino_NoFilter() {
    WarehouseCommon::clearGridFilter(gridPallet, nullptr);
    // A failure of the removal is ignored: the filter bar is empty already.
    try {
        if (rstBoxes)
            rstBoxes->setFilter(QString());
    } catch (...) {
    }
}

void fMain::navMagazzino_EsportaExcel() {
    EsportaInExcel(gridPallet);
}

void fMain::navMagazzino_MouseIn(Trackpane::NavButton* Ctrl) {
    if (Ctrl)
        WarehouseCommon::hint(*this, Ctrl->Tag());
}
