// The optimisation run: the selected pallets and the available containers go
// into the engine exchange database, the engine places them, and its
// placements become the current result that the result grids show. The
// progress pane follows every row written and moves while the engine works.
#include "mainwindow/fmain.h"

#include "navbar/navbar.h"
#include "optimisation/coptimize.h"
#include "optimisation/exchangedatabase.h"
#include "optimisation/optimizeclock.h"
#include "optimisation/outcometext.h"
#include "optimisation/resultrows.h"
#include "optimisation/runengine.h"
#include "optimisation/runinput.h"
#include "optimisation/tickedpallets.h"
#include "optimisation/warehousesnapshot.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/transaction.h"
#include "services/apperror.h"
#include "services/attachedfile.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/keyeddictionary.h"
#include "services/mousepointer.h"
#include "services/offwindowthread.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/warehousecolumns.h"

#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

namespace {

void yield() {
    OptimisationRunEngine::clock().yield();
}

// The progress pane's scale: the run counts from 0 to 150.
constexpr int kProgressScale = 150;

// The buttons of the result panel act on the current result, which the run
// replaces: they wait while it runs (the window answers all along, the
// engine's seconds included) and then come back as they were.
class ResultButtonsLock {
public:
    void lock(std::initializer_list<QPushButton*> buttons) {
        for (QPushButton* button : buttons) {
            m_buttons.push_back({button, button->isEnabled()});
            button->setEnabled(false);
        }
    }
    void release() {
        for (const auto& [button, enabled] : m_buttons)
            button->setEnabled(enabled);
        m_buttons.clear();
    }

private:
    std::vector<std::pair<QPushButton*, bool>> m_buttons;
};

// The name under which the pallet table's file is attached to the work
// database while the result is replaced.
const QString kPalletSchema = QStringLiteral("run_pallets");

// Runs `work` on the work database's connection on a thread of its own while
// the window answers. The window's one timer that writes through that
// connection, the road distances' countdown, is held meanwhile; every
// command, the grids of the warehouse and the buttons of the result wait for
// the run already, the result grids are unbound, and the result's
// recordsets on that connection are quiet while the run lasts.
void onItsOwnThread(fMain& window, const std::function<void()>& work) {
    const fMain::CountdownHold countdown(window);
    if (window.prgPane)
        window.prgPane->setBusy(true);
    const auto giveBack = [&] {
        if (window.prgPane)
            window.prgPane->setBusy(false);
    };
    try {
        OptimizeClock& clock = OptimisationRunEngine::clock();
        OffWindowThread::run(work, [&clock] { clock.idle(); });
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

// Replaces the current result (the two result tables, the warehouse snapshot
// and the run number on the route legs) in one transaction of the work
// database: a run that fails or is killed while writing it leaves the
// previous result whole, never a mix of the two. After a failure the result
// recordsets are opened again on the previous result once `read` says they
// read the result being written; before that they hold the previous one
// still, and a work database that refused the first write (another program
// holds it) is not read again. `write` stores the result; `copy` then
// copies the pallet table, attached from `palletFile` under the name it is
// given, into the snapshot. The copy and the commit pass over every pallet
// of the warehouse, so they run on a thread of their own while the window
// answers.
void replaceResult(fMain& window, const QString& palletFile, const std::function<void()>& write,
                   const std::function<void(const QString& palletSchema)>& copy, const bool& read) {
    jet::Connection& work = *bMain::cnTemp;
    // SQLite gives a file back only once the transaction that read it has
    // ended: the pallet table's file goes after the commit or the rollback.
    std::optional<AttachedFile> pallets;
    work.BeginTrans();
    try {
        // Attached once the transaction has begun, the file is only read by
        // it: a transaction begun with it attached would take it for
        // writing too, and every other writer of the pallet table would wait
        // for the result's end.
        pallets.emplace(work, palletFile, kPalletSchema);
        write();
        onItsOwnThread(window, [&] {
            copy(kPalletSchema);
            work.CommitTrans();
        });
    } catch (...) {
        if (work.State() == jet::adStateOpen)
            work.RollbackTrans();
        if (read)
            window.InizialieRecordsetOptim();
        throw;
    }
}

// The boxes of the whole result, whatever container the result grid shows.
qint64 placedBoxCount() {
    auto count = bMain::cnTemp->Execute(QStringLiteral("select count(*) from MG04_OPTIMIZED"));
    return count->Fields(0).Value().toLongLong();
}

} // namespace

void fMain::AbilitaPulstantiOttimizzazione(bool enabled) {
    Procedure proc(QStringLiteral("fMain.AbilitaPulstantiOttimizzazione"));
    proc.run([&] {
        proc.at(1000);
        for (int id : {1053, 1054})
            if (CommandBarControl* control = CmdBars->findControl(0, id))
                control->setEnabled(enabled);
        proc.at(1005);
        // A bar acts on its grid's rows: "Elimina tutti" under a locked grid
        // would take the pallets from under the run.
        gridPallet->setEnabled(enabled);
        navMagazzino->setEnabled(enabled);
        gridCamion->setEnabled(enabled);
        navContainer->setEnabled(enabled);
    });
}

void fMain::OttimizzaMagazzino(short kind) {
    Procedure proc(QStringLiteral("fMain.OttimizzaMagazzino"));
    const auto progress = [&](int value) {
        if (prgPane)
            prgPane->setValue(value);
    };
    const auto engineWorking = [&](bool working) {
        if (prgPane)
            prgPane->setBusy(working);
    };
    ResultButtonsLock resultButtons;
    std::optional<CommandLock> commandLock;
    // A run that fails half-way gives the window back as it found it:
    // commands, buttons, grids, flags, bindings and pointer.
    const auto giveWindowBack = [&] {
        if (gridOptim->dataSource() != rstOptim.get())
            gridOptim->setDataSource(rstOptim.get());
        if (gridOptimCont->dataSource() != rstOptimCont.get())
            gridOptimCont->setDataSource(rstOptimCont.get());
        AbilitaPulstantiOttimizzazione(true);
        resultButtons.release();
        commandLock.reset();
        bOttimizzazione = false;
        engineWorking(false);
        progress(0);
        MousePointer::normal();
    };
    // A run that stops before the engine (its number, the exchange database
    // or the pallets nothing may stand on cannot be stored) has changed
    // nothing that the planner would find changed: the previous result
    // stays, and `why` says what was not stored and why, naming the file.
    const auto notStarted = [&](const QString& why) {
        giveWindowBack();
        bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Ottimizzazione"),
                                      QStringLiteral("Ottimizzazione non avviata."), why, 1, 1);
    };

    const bool completed = proc.run([&] {
        proc.at(1000);
        const KeyedDictionary none;
        const KeyedDictionary* ids = dicMagId ? dicMagId.get() : &none;
        const KeyedDictionary* selected = dicMagSel ? dicMagSel.get() : &none;
        const QString selection = bMain::oFunction->GetFiltroBoxesSel(ids, selected);

        // The selected pallets are found once among all the warehouse's: the
        // check, the offer and the snapshot of what was given read them
        // alone, whatever the warehouse's size.
        auto pallets = rstBoxes->Clone();
        pallets->setFilter(selection);

        // The engine is offered the ticked pallets as the file holds them
        // now, not as the window last read them: those another workstation
        // changed since are read again, under the table's columns as they
        // are now, and those it deleted are named and left out before
        // anything starts. With none left, the run stops as with none
        // ticked.
        // A file that another workstation holds is waited for beside the
        // window; one that still cannot be read stops the run before
        // anything changed. Reading again twice reads the same rows.
        proc.at(1001);
        const std::shared_ptr<jet::Connection> palletFile = ConnectionOf(rstBoxes.get());
        if (!palletFile)
            throw AppError(QStringLiteral("La tabella non è aperta su nessun database."));
        TickedPallets::Reread reread;
        const QString unread = DatabaseFailure::passingText(palletFile->DataSource(), [&] {
            reread = TickedPallets::readAgain(*rstBoxes, pallets);
        });
        if (!unread.isEmpty()) {
            notStarted(QStringLiteral("I pallet selezionati non sono stati letti.\r\n\r\n") +
                       unread);
            return;
        }
        // A column the run reads that the table no longer has stops it
        // before anything is said of the pallets or written.
        const RunInput::Fault missing =
            RunInput::missingPalletColumn(*pallets, palletFile->DataSource());
        if (!missing.instruction.isEmpty()) {
            notStarted(missing.content);
            return;
        }
        // A pallet under the id of one ticked is another pallet, which the
        // planner never ticked: it leaves the selection.
        if (!reread.taken.empty() && dicMagId && dicMagSel) {
            for (const qint64 key : reread.taken) {
                dicMagId->Remove(KeyedDictionary::Numbered{key});
                dicMagSel->Remove(KeyedDictionary::Numbered{key});
            }
            pallets->setFilter(bMain::oFunction->GetFiltroBoxesSel(ids, selected));
            gridPallet->refreshColumn(WarehouseColumns::Pallet::Disp);
        }
        if (!reread.gone.isEmpty()) {
            const QString goneText = TickedPallets::goneText(reread.gone);
            if (pallets->RecordCount() == 0) {
                bMain::oFunction->ShowMessage(
                    this, TSK, QStringLiteral("Attenzione"),
                    QStringLiteral("Nessun pallet selezionato."),
                    goneText +
                        QStringLiteral("\r\n\r\nSelezionare almeno un pallet dal magazzino."),
                    3, 1);
                return;
            }
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Ottimizzazione"),
                QStringLiteral("Pallet non più in magazzino."),
                goneText +
                    QStringLiteral(
                        "\r\n\r\nL'ottimizzazione prosegue con gli altri pallet selezionati."),
                1, 1);
        }

        // Input the engine would refuse is named before anything changes,
        // so the previous result stays.
        proc.at(1002);
        const RunInput::Fault fault = RunInput::firstFault(*rstContainers, *pallets);
        if (!fault.instruction.isEmpty()) {
            bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Ottimizzazione"),
                                          fault.instruction, fault.content, 1, 1);
            return;
        }

        proc.at(1005);
        MousePointer::hourglass();
        commandLock.emplace(*this);
        bOttimizzazione = true;
        AbilitaPulstantiOttimizzazione(false);
        resultButtons.lock({btnOptimSalva, btnOptimApri, btnOptimCreaPDC, btnOptimStampa});
        // A run has its number before it writes anything, so no result is
        // ever stored without one (0). A counter that the file refuses to
        // advance is said in the planner's words; any other failure of it
        // has been reported by the counter itself.
        proc.at(1010);
        QString counterRefused;
        const double runNumber =
            bMain::oFunction->GetNewContatore(*bMain::cnLocale, &counterRefused);
        if (runNumber == 0) {
            if (counterRefused.isEmpty())
                giveWindowBack();
            else
                notStarted(QStringLiteral("Il numero della nuova ottimizzazione non è stato "
                                          "salvato.\r\n\r\n") +
                           counterRefused);
            return;
        }
        bMain::nContatoreOptim = runNumber;

        proc.at(1015);
        gridOptimCont->setDataSource(nullptr);
        gridOptim->setDataSource(nullptr);
        if (prgPane)
            prgPane->setMaximum(kProgressScale);
        yield();
        progress(0);

        // The exchange database: emptied, then the offer written. One the
        // run cannot open or write (read-only, held by another program, on
        // a full disk) is named, and the previous result stays.
        proc.at(1020);
        const QString boxDataConnection = bMain::oFunction->GetStringConnection(bMain::sDbBoxData);
        std::unique_ptr<jet::Connection> cnBoxData;
        QString boxDataFailure;
        try {
            cnBoxData = std::make_unique<jet::Connection>(boxDataConnection);
            ExchangeDatabase::empty(*cnBoxData);
            cnBoxData->Close();
            cnBoxData->Open(boxDataConnection);
        } catch (const jet::Error&) {
            boxDataFailure = DatabaseFailure::currentText(bMain::sDbBoxData);
        }
        if (!boxDataFailure.isEmpty()) {
            notStarted(boxDataFailure);
            return;
        }

        // Statements on a table go through the connection its recordset was
        // opened on, whatever the database choice says now.
        proc.at(1025);
        std::shared_ptr<jet::Connection> containerConnection = ConnectionOf(rstContainers.get());
        std::shared_ptr<jet::Connection> palletConnection = ConnectionOf(rstBoxes.get());
        if (!containerConnection || !palletConnection)
            throw std::runtime_error("The container or pallet table is not open.");
        const double lowestHeight = ExchangeDatabase::lowestAvailableHeight(*containerConnection);

        // The offer goes to disk in one transaction, however many rows it
        // holds; the run's own connection is the only one on the file.
        proc.at(1030);
        ExchangeDatabase::Offer offer;
        const QString offerRefused = DatabaseFailure::passingText(bMain::sDbBoxData, [&] {
            jet::InTransaction(*cnBoxData, [&] {
                {
                    auto containers = rstContainers->Clone();
                    yield();
                    progress(10);
                    ExchangeDatabase::writeContainers(*cnBoxData, *containers);
                }
                yield();
                progress(20);

                proc.at(1035);
                yield();
                progress(30);
                offer = ExchangeDatabase::writeBoxes(*cnBoxData, *pallets, lowestHeight,
                                                     [&](int share) {
                                                         yield();
                                                         progress(30 + share / 10);
                                                     });
            });
        });
        cnBoxData.reset();
        if (!offerRefused.isEmpty()) {
            notStarted(QStringLiteral("I container e i pallet da ottimizzare non sono stati "
                                      "salvati per il motore di ottimizzazione.\r\n\r\n") +
                       offerRefused);
            return;
        }
        // Once the offer is stored: a run whose offer is refused changes no
        // pallet.
        const QString palletsRefused =
            DatabaseFailure::passingText(palletConnection->DataSource(), [&] {
                ExchangeDatabase::keepNotStackable(*palletConnection, *pallets, offer.notStackable);
            });
        if (!palletsRefused.isEmpty()) {
            notStarted(QStringLiteral("I pallet non impilabili non sono stati aggiornati in "
                                      "magazzino.\r\n\r\n") +
                       palletsRefused);
            return;
        }
        // The pallets as the engine has them, in the order of the offer: the
        // result and its snapshot are made from this copy, whatever happens
        // to the table meanwhile.
        const WarehouseSnapshot given = WarehouseSnapshot::of(*pallets);
        pallets.reset();
        yield();
        progress(40);

        // The engine.
        proc.at(1040);
        OptimisationOutcome outcome;
        qint32& result = outcome.code;
        {
            auto cOptim = std::make_unique<cOptimize>(OptimisationRunEngine::services());
            cOptim->TipoOttimizzazione = kind;
            yield();
            engineWorking(true);
            const double started = OptimisationRunEngine::clock().elapsedSeconds();
            result = cOptim->OttimizzaPallet();
            outcome.engineSeconds = OptimisationRunEngine::clock().elapsedSeconds() - started;
            engineWorking(false);
        }
        yield();
        progress(50);

        const bool engineRan = result != -2;
        proc.at(1052);
        // Whether the result recordsets have read the result being written.
        bool resultRead = false;
        // The file a refusal of the result's writing comes from: the work
        // database, but while the pallets' file is read for the changes
        // made meanwhile.
        QString refusing = bMain::sDbTemp;
        const auto writeResult = [&] {
            // The current result is emptied.
            proc.at(1053);
            bMain::cnTemp->Execute(QStringLiteral("DELETE * FROM [MG07_OPTIM_CONT]"));
            resultRead = true;
            rstOptimCont->Requery();
            bMain::cnTemp->Execute(QStringLiteral("DELETE * FROM [MG04_OPTIMIZED]"));
            // The boxes of the previous result's container may be none of
            // the new result's: its filter goes with it.
            rstOptim->setFilter(QString());
            rstOptim->Requery();

            // The planner hears of the run's pallets the table no longer
            // holds as they were given.
            proc.at(1054);
            refusing = palletConnection->DataSource();
            const WarehouseSnapshot::Changes changes = given.changesIn(*palletConnection);
            refusing = bMain::sDbTemp;
            outcome.palletsDeleted = changes.deleted;
            outcome.palletsEdited = changes.edited;

            // The placements become the result rows.
            proc.at(1055);
            cnBoxData = std::make_unique<jet::Connection>(boxDataConnection);
            outcome.offered = ExchangeDatabase::offeredBoxes(*cnBoxData);
            const std::shared_ptr<jet::Connection> customersOn = ConnectionOf(rstClienti.get());
            const std::shared_ptr<jet::Connection> destinationsOn = ConnectionOf(rstProvince.get());
            ResultRows rows({rstContainers.get(),
                             {rstClienti.get(), customersOn.get()},
                             {rstProvince.get(), destinationsOn.get()}},
                            given, offer.names);
            auto used = ExchangeDatabase::usedContainers(*cnBoxData);
            if (rows.addContainers(*used, *rstOptimCont, bMain::nContatoreOptim))
                rstContainers->setFilter(QString());

            proc.at(1060);
            auto placed = ExchangeDatabase::placements(*cnBoxData);
            if (!(placed->BOF() && placed->EOF_())) {
                rows.addBoxes(*placed, *rstOptim, [&](int share) {
                    yield();
                    progress(50 + share);
                });
                // Each row was looked up in these recordsets; they end
                // unfiltered, whatever filter the planner had set.
                rstContainers->setFilter(QString());
                rstProvince->setFilter(QString());
                rstBoxes->setFilter(QString());
                if (rows.customerLookedUp())
                    rstClienti->setFilter(QString());
            }

            proc.at(1065);
            placed.reset();
            ResultRows::computeFigures(*bMain::cnTemp, *rstOptimCont);
            rstOptimCont->Requery();
            rstOptim->Requery();
            if (!(rstOptim->BOF() && rstOptim->EOF_()) &&
                !(rstOptimCont->BOF() && rstOptimCont->EOF_())) {
                rstOptimCont->MoveFirst();
                rstOptim->setFilter(ResultRows::detailFilter(*rstOptimCont));
                rstOptim->setSort(QStringLiteral(" MG04_ORDER ASC"));
            }

            proc.at(1070);
            cnBoxData.reset();
            rstOptim->Resync();
            bMain::cnTemp->Execute(QStringLiteral("update MG08_TMPROUTE set MG08_COUNTER = ") +
                                   QString::number(qint64(bMain::nContatoreOptim)));
            // The snapshot and the commit follow, on a thread of their own.
            proc.at(1072);
        };
        // The warehouse snapshot goes with the result it belongs to.
        const auto copySnapshot = [&](const QString& palletSchema) {
            given.write(*bMain::cnTemp, palletSchema);
        };
        // An engine that could not be started placed nothing: the previous
        // result stays whole, with its snapshot and its run number on the
        // route legs. So does a result that the work database refuses to
        // store, which the run's closing message says.
        QString resultRefused;
        if (engineRan)
            resultRefused = DatabaseFailure::passingText(refusing, [&] {
                replaceResult(*this, palletConnection->DataSource(), writeResult, copySnapshot,
                              resultRead);
            });

        proc.at(1075);
        gridOptim->setDataSource(rstOptim.get());
        gridOptimCont->setDataSource(rstOptimCont.get());
        yield();
        progress(150);

        proc.at(1080);
        AbilitaPulstantiOttimizzazione(true);
        resultButtons.release();
        commandLock.reset();
        bOttimizzazione = false;
        MousePointer::normal();

        // A result refused leaves the previous one, and its buttons as they
        // were: the work database that refused it is not read again now.
        proc.at(1085);
        if (!resultRefused.isEmpty()) {
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Ottimizzazione"),
                QStringLiteral("Risultato non salvato."),
                QStringLiteral("Il risultato dell'ottimizzazione non è stato salvato: resta il "
                               "risultato precedente.\r\n\r\n") +
                    resultRefused,
                1, 1);
        } else {
            outcome.placed = placedBoxCount();
            btnOptimSalva->setEnabled(outcome.placed > 0);
            btnOptimCreaPDC->setEnabled(outcome.placed > 0);
            bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Ottimizzazione"),
                                          engineRan ? QStringLiteral("Ottimizzazione terminata.")
                                                    : QStringLiteral("Ottimizzazione non avviata."),
                                          OptimisationOutcomeText(outcome), engineRan ? 3 : 1, 1);
        }
        yield();
        progress(0);
    });
    if (!completed)
        giveWindowBack();
}
