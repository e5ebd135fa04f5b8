// cFunction: saving the work database as an optimisation file and opening one
// in its place. Both keep the user's files through any failure: a save
// replaces its target in one step; an open checks the chosen file and reads
// it before anything changes, keeps the previous work database until the
// containers and pallets are in, and puts it back when any step fails. A
// journal beside the work database lets the next start finish or undo an
// open that the program did not end.
//
// The long steps of an open (the compaction and the check of the chosen
// file, the copy of its pallets into the warehouse, the reading of the
// pallets again for their grid) and of a save (the copy of the work
// database and its compaction into the chosen file) run beside the window
// (FileWork), which answers, held, and shows their progress: a result may
// hold a million pallets. The files and the window's own connections are
// handled on its thread.
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/rowsapart.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/connectionpause.h"
#include "services/databasefailure.h"
#include "services/fileidentity.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/livedatabases.h"
#include "services/mousepointer.h"
#include "services/openjournal.h"
#include "services/optimfileopen.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "services/schemaupgrade.h"
#include "services/servicehost.h"
#include "services/setasidecopy.h"
#include "startup/bmain.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using OptimFileOpen::backupPath;
using OptimFileOpen::candidatePath;
using OptimFileOpen::compactChosen;
using OptimFileOpen::containerDatabase;
using OptimFileOpen::failureOfChosenCopy;
using OptimFileOpen::loadIntoWarehouse;
using OptimFileOpen::palletDatabase;
using OptimFileOpen::PalletsMet;
using OptimFileOpen::putBackWorkDatabase;
using OptimFileOpen::readChosenContainers;
using OptimFileOpen::RefusedPallet;

namespace {

const QString kFilter = QStringLiteral("Dati ottimizzati (*.dtopt)|*.dtopt");
const QString kNotValid = QStringLiteral("I dati presenti nel file non sono validi.");

// The grids show what the tables hold, whatever happened. The pallets,
// which may be a million, are read off the window's thread while `work`
// holds it, and the grid's recordset takes them.
void rereadWarehouse(ServiceHost& host, FileWork& work) {
    ResumeNext skip;
    if (jet::Recordset* containers = host.containersRecordset()) {
        skip.step([&] { containers->setFilter(QString()); });
        skip.step([&] { containers->Requery(); });
    }
    jet::Recordset* boxes = host.boxesRecordset();
    if (!boxes)
        return;
    skip.step([&] {
        const auto& cn = OptimFileOpen::connectionFor(bMain::nDatabasePallet);
        std::shared_ptr<jet::RowsApart> ahead;
        if (cn && cn->State() == jet::adStateOpen)
            ahead = jet::RowsApart::prepare(boxes->Source(), *cn);
        if (!ahead) {
            boxes->Requery();
            return;
        }
        // A failed read is read again by the recordset itself.
        work.run([ahead] { ahead->read(); },
                 [ahead]() -> std::optional<double> {
                     if (ahead->rowsToRead() <= 0)
                         return std::nullopt;
                     return double(ahead->rowsRead()) / double(ahead->rowsToRead());
                 });
        boxes->Requery(*ahead);
        // With the read go the rows the grid showed before, freed beside
        // the window.
        work.run([&ahead] { ahead.reset(); });
    });
}

void reopenWork() {
    if (bMain::cnTemp && bMain::cnTemp->State() != jet::adStateOpen)
        bMain::cnTemp->Open(cFunction().GetStringConnection(bMain::sDbTemp));
}

// Waits beside the window, held by `work`, until no other program holds the
// work database, as long as a write waits for it; then lets it go.
void waitForWork(FileWork& work) {
    const QString connection = cFunction().GetStringConnection(bMain::sDbTemp);
    work.run([&connection] { jet::Connection::WaitForTheFile(connection); });
}

// reopenWork, waiting beside the window once for a work database another
// program holds. Empty when the connection is open; else the planner's words
// for the refusal that passes (still held, its disk), naming the file. Any
// other failure is passed on.
QString reopenWorkWaiting(FileWork& work) {
    return DatabaseFailure::passingText(bMain::sDbTemp, [&] {
        try {
            reopenWork();
        } catch (const jet::Error& e) {
            if (e.number() != jet::Error::FileInUse)
                throw;
            waitForWork(work);
            reopenWork();
        }
    });
}

// The words for the failure being handled (only inside a catch block) of
// putting the result of `chosen` in place and its containers and pallets
// into the warehouse, a write that the disk or another program refused
// named as a write of `database`; empty for a file whose data are not valid,
// without a pallet to name.
QString whyNotLoaded(const QString& chosen, const QString& database) {
    try {
        throw;
    } catch (const RefusedPallet& refused) {
        return QStringLiteral("I dati presenti nel file non sono validi: il pallet \"") +
               refused.code() + QStringLiteral("\" del file \"") + chosen +
               QStringLiteral("\" non può essere messo in magazzino. ") + refused.description();
    } catch (const PalletsMet& met) {
        return QStringLiteral("I pallet del file \"") + chosen +
               QStringLiteral("\" non possono essere messi in magazzino: ") + met.description();
    } catch (...) {
        return DatabaseFailure::currentIsPassing() ? DatabaseFailure::currentText(database)
                                                   : QString();
    }
}

// `why` an open failed after the containers of the saved result were stored
// in a database of their own, where they stay.
QString containersKept(const QString& why) {
    return (why.isEmpty() ? kNotValid : why) +
           QStringLiteral("\r\n\r\nI tipi di container del file sono stati comunque salvati "
                          "nel database \"") +
           containerDatabase() +
           QStringLiteral("\"; i pallet in magazzino sono quelli di prima dell'apertura.");
}

// The saved containers `containers` and the pallet snapshot of the work
// database now in place into the warehouse, on a thread of their own under
// `work`, through connections of their own to the files the window's
// connections of the two tables have open: one connection, and one
// transaction, when the tables share one. The window's own connections are
// not used off its thread.
void loadBesideTheWindow(ServiceHost& host, FileWork& work,
                         const std::vector<QVariantMap>& containers, bool& containersStored) {
    if (!host.containersRecordset() || !host.boxesRecordset())
        throw AppError(QStringLiteral("Le tabelle del magazzino non sono aperte"));
    const OptimFileOpen::WarehouseFiles files = OptimFileOpen::warehouseFiles();
    const QString result = bMain::sDbTemp;
    // Told from the copy's thread, shown from the window's.
    std::atomic<double> copied = 0.0;
    work.run(
        [&] {
            loadIntoWarehouse(files, containers, result, &containersStored,
                              [&copied](double share) { copied = share; });
        },
        [&copied]() -> std::optional<double> { return copied.load(); });
}

// The open itself; true when the chosen result is in place with its
// containers and pallets, with `why` naming the values that bringing a
// result of an earlier version up to date could not carry (empty when it
// carried every one); false when everything is as it was before, with `why`
// telling of what the planner can act on (a chosen file that another
// program holds, a full disk, an open a start left unsettled, two pallets
// that are one), empty for a file whose data are not valid. Never throws.
// From setting the work database aside until the open is done or undone,
// the journal says how far it has gone.
bool openOptimizeFile(ServiceHost& host, const QString& chosen, QString& why) {
    const QString candidate = candidatePath();
    const QString backup = backupPath();
    // A folder where the open writes its journal or sets the work database
    // aside would stop it halfway.
    if (const QString folders = SetAsideCopy::foldersInTheWay(); !folders.isEmpty()) {
        why = folders;
        return false;
    }
    // Until a start settles an open it could not, the work database set
    // aside is the only copy of the result before that open.
    if (OpenJournal::read(bMain::sDbTemp).step != OpenJournal::Step::None) {
        why = QStringLiteral("Un'apertura precedente di un'ottimizzazione salvata non è ancora "
                             "stata completata né annullata, e il risultato di prima di quella "
                             "apertura è conservato nel file \"") +
              backup +
              QStringLiteral("\". Riavviare il programma, che all'avvio la completa o la "
                             "annulla, poi aprire di nuovo il file.");
        return false;
    }
    // The compaction, the check and the copy of the pallets run beside the
    // window, which answers, held, and shows how far they have come; the
    // files and the window's connections are handled on its thread.
    std::optional<FileWork> work(std::in_place, host);
    std::vector<QVariantMap> containers;
    SchemaUpgrade::Outcome upgrade;
    try {
        work->run([&] { compactChosen(chosen, candidate); },
                  FileWork::sizeAgainst(jet::CompactionCopyOf(candidate), chosen));
        work->run([&] { containers = readChosenContainers(chosen, candidate, upgrade); });
    } catch (...) {
        if (DatabaseFailure::currentIsPassing())
            why = failureOfChosenCopy(chosen);
        FileReplace::removeCopy(candidate);
        return false;
    }

    bool journalled = false;
    // The database whose write a refusal stops: the work database until the
    // saved result is in place, then the containers', then the pallets'.
    QString writing = bMain::sDbTemp;
    bool containersStored = false;
    std::optional<FileIdentity> setAside;
    try {
        FileSteps::checkpoint("close work connection");
        if (bMain::cnTemp)
            bMain::cnTemp->Close();
        FileSteps::checkpoint("set work database aside");
        // A backup left by an earlier open would be taken for this one's; a
        // log or journal left beside it would have the start refuse it.
        FileReplace::removeCopy(backup);
        if (QFileInfo::exists(backup))
            throw AppError(QStringLiteral("Impossibile eliminare il file \"") + backup +
                           QLatin1Char('"'));
        // The start puts back only the file it was set aside as.
        setAside = FileIdentity::of(bMain::sDbTemp);
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::SettingAside, chosen, setAside});
        journalled = true;
        FileReplace::replace(bMain::sDbTemp, backup);
        FileSteps::checkpoint("put chosen file in place");
        FileReplace::replace(candidate, bMain::sDbTemp);
        FileSteps::checkpoint("note chosen file in place");
        OpenJournal::write(bMain::sDbTemp, {OpenJournal::Step::InPlace, chosen, setAside});
        FileSteps::checkpoint("reopen work connection");
        reopenWork();
        writing = containerDatabase();
        loadBesideTheWindow(host, *work, containers, containersStored);
    } catch (...) {
        why = whyNotLoaded(chosen, containersStored ? palletDatabase() : writing);
        if (containersStored)
            why = containersKept(why);
        ResumeNext skip;
        skip.step([] {
            if (bMain::cnTemp)
                bMain::cnTemp->Close();
        });
        if (journalled)
            skip.step([&] { putBackWorkDatabase(chosen, setAside); });
        FileReplace::removeCopy(candidate);
        skip.step(reopenWork);
        rereadWarehouse(host, *work);
        // The window is given back before its result grids are bound again.
        work.reset();
        skip.step([&] { host.InizialieRecordsetOptim(); });
        return false;
    }
    // The chosen result is in place; what follows only tidies up.
    ResumeNext skip;
    skip.step([&] {
        FileSteps::checkpoint("remove backup");
        // Journal first: a backup found without one is only removed. The
        // disk frees a large file beside the window.
        OpenJournal::clear(bMain::sDbTemp);
        work->run([&] { QFile::remove(backup); });
    });
    rereadWarehouse(host, *work);
    work.reset();
    skip.step([&] { host.InizialieRecordsetOptim(); });
    why = SchemaUpgrade::notCarriedText(chosen, upgrade);
    return true;
}

} // namespace

int cFunction::OpenOptimize() {
    // Failures never show the error box here: the outcome message tells.
    int confirmed = 0;
    ResumeNext skip;
    skip.step([&] {
        ServiceHost& host = ServiceHost::require();
        const std::optional<QString> chosen = host.askFile(
            {ServiceHost::FileRequest::Open, QStringLiteral("Apri ottimizzazione"), kFilter, {}});
        if (!chosen)
            return;
        confirmed = -1;
        MousePointer::hourglass();
        QString why;
        const bool ok = openOptimizeFile(host, *chosen, why);
        MousePointer::normal();
        if (ok && why.isEmpty())
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati caricati con successo"),
                        QStringLiteral("Tutti i dati presenti nel file sono stati ripristinati."),
                        3, 1);
        else if (ok)
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati caricati, ma non tutti"), why, 1, 1);
        else
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Dati non caricati"), why.isEmpty() ? kNotValid : why, 1, 1);
    });
    return confirmed;
}

void cFunction::SaveOptimize() {
    Procedure proc(QStringLiteral("cFunction.SaveOptimize"));
    proc.run([&] {
        proc.at(1000);
        ServiceHost& host = ServiceHost::require();
        const std::optional<QString> chosen =
            host.askFile({ServiceHost::FileRequest::Save, QStringLiteral("Salva ottimizzazione"),
                          kFilter, QString()});
        if (!chosen)
            return;
        const QString target = *chosen;
        const QString copy = target + QStringLiteral(".tmp");
        proc.at(1005);
        MousePointer::hourglass();
        // Saved over one of the program's own databases, the result would
        // replace live data.
        if (const std::optional<QString> role = LiveDatabases::roleOf(target))
            throw AppError(QStringLiteral("Il file scelto \"") + target + QStringLiteral("\" è ") +
                           *role + QStringLiteral(": scegliere un altro nome."));
        // The copy and the compaction of a work database that holds a
        // million pallets' snapshot run beside the window, held and showing
        // how far they have come; the work connection is closed and
        // reopened on the window's thread, which owns it.
        std::optional<FileWork> work(std::in_place, host);
        // The file is copied as it lies on the disk, so no other program may
        // be writing it; and one that holds it would keep the connection
        // from opening again. It is waited for before the connection is
        // closed: still held, the save stops there, nothing closed.
        const QString held =
            DatabaseFailure::passingText(bMain::sDbTemp, [&] { waitForWork(*work); });
        if (!held.isEmpty()) {
            work.reset();
            MousePointer::normal();
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Ottimizzazione non salvata."),
                        QStringLiteral("Il risultato non è stato salvato nel file \"") + target +
                            QStringLiteral("\".\r\n\r\n") + held,
                        1, 1);
            return;
        }
        ConnectionPause pause;
        QString why;
        bool passing = true;
        try {
            proc.at(1010);
            FileSteps::checkpoint("close work connection");
            pause.close(bMain::cnTemp);
            proc.at(1015);
            work->run(
                [&] {
                    FileSteps::checkpoint("copy work database");
                    FileReplace::copyFile(bMain::sDbTemp, copy);
                },
                FileWork::sizeAgainst(copy, bMain::sDbTemp));
            // The compaction writes beside the target and replaces it in one
            // step, so an existing file survives any failure up to there; a
            // target that another program reads or writes is left untouched
            // and the save refused, and nobody takes it between that check
            // and the rename.
            proc.at(1020);
            work->run(
                [&] {
                    FileSteps::checkpoint("compact into target");
                    jet::CompactDatabase(copy, target);
                },
                FileWork::sizeAgainst(jet::CompactionCopyOf(target), copy));
            proc.at(1025);
            work->run([&] {
                FileSteps::checkpoint("remove temporary copy");
                FileReplace::removeCopy(copy);
            });
            proc.at(1030);
            FileSteps::checkpoint("reopen work connection");
        } catch (...) {
            // A full disk, a read-only folder or a held file passes with
            // the planner's help: told in one box, not as a fault of the
            // program.
            passing = DatabaseFailure::currentIsPassing();
            why = DatabaseFailure::currentText(target, DatabaseFailure::PickedBy::Planner);
            FileReplace::removeCopy(copy);
        }
        // The work connection is opened again whatever happened, waited
        // for beside the window when another program took the file
        // meanwhile, so that the next command finds it open.
        const QString notReopened = reopenWorkWaiting(*work);
        // The window is given back before its result grids are bound again
        // and the outcome is told; grids bound to a closed connection could
        // only fail.
        work.reset();
        proc.at(1035);
        if (notReopened.isEmpty())
            host.InizialieRecordsetOptim();
        MousePointer::normal();
        if (!passing)
            throw AppError(why);
        if (!notReopened.isEmpty()) {
            const QString done = why.isEmpty()
                                     ? QStringLiteral("Il risultato è stato salvato nel file \"") +
                                           target + QStringLiteral("\".")
                                     : why;
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        why.isEmpty() ? QStringLiteral("Database di lavoro non riaperto")
                                      : QStringLiteral("Ottimizzazione non salvata."),
                        done +
                            QStringLiteral("\r\n\r\nIl database di lavoro non è stato "
                                           "riaperto: ") +
                            notReopened + QStringLiteral("\r\n\r\nRiavviare il programma."),
                        1, 1);
            return;
        }
        if (!why.isEmpty()) {
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Ottimizzazione non salvata."), why, 1, 1);
            return;
        }
        proc.at(1040);
        ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                    QStringLiteral("Salvataggio eseguito con successo"),
                    QStringLiteral("Conservare il file per un eventuale ripristino dei dati."), 3,
                    1);
    });
}
