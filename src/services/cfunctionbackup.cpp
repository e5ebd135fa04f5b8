// cFunction: backup of the local or default data database into a .bkopt file
// and restore from one. A backup replaces its target in one step; a restore
// checks the chosen file and copies it beside the database before the
// connections are closed and the database is replaced in one step, so the
// old database survives every failure. The replacement holds the database's
// exclusive file lock, so it never happens under a program or workstation
// that still has the file open (it would go on writing into the old file),
// and takes the file itself as a write would, so it never happens under a
// program of another maker that is writing it either; a backup written over
// an existing file does the same (CompactDatabase). A backup is never
// written over one of the program's own databases. The closing message says
// what really happened, in the user's words.
//
// The compaction, the copy, the checks and the reading of the window's rows
// after a restore run on a thread of their own (FileWork) while the window
// answers, held, and shows their progress; what touches the long-lived
// connections (closing, reopening, the main window's recordsets) stays on
// the window's thread. A backup only reads the database, beside the
// connections, which stay open: the window keeps its recordsets as they
// are, rows, filters and current rows.
#include "platform/jet/connection.h"
#include "platform/jet/filelock.h"
#include "platform/jet/replacementhold.h"
#include "services/cfunction.h"
#include "services/connectionpause.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filereplace.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/leftovers.h"
#include "services/livedatabases.h"
#include "services/mousepointer.h"
#include "services/resumenext.h"
#include "services/schemaupgrade.h"
#include "services/servicehost.h"
#include "startup/bmain.h"

#include <QDate>
#include <QFileInfo>

#include <optional>

namespace {

const QString kFilter = QStringLiteral("File backup dati completo (*.bkopt)|*.bkopt");
const QString kCrLf = QStringLiteral("\r\n");

// Closes the connections of an operation on `database`: the ones it names,
// then any other long-lived connection on the same file, since no file is
// replaced while a connection holds it.
void closeFor(ConnectionPause& pause, bool local, const QString& database) {
    if (local)
        pause.close(bMain::cnLocale);
    pause.close(bMain::cnDati);
    for (const auto& cn : {bMain::cnLocale, bMain::cnDati})
        if (cn && FileReplace::sameFile(cn->DataSource(), database))
            pause.close(cn);
}

// The reopening, the main window's recordsets and the containers panel,
// which follow every confirmed restore once the file work has given the
// window back, so its grids take the reopened recordsets and the keys as
// they always did. The rows of the recordsets are read ahead while the work
// still holds the window, off its thread. A database that stayed closed is
// not handed to the main window, whose recordsets could only fail on it in
// the database layer's words; the closing message says what happened.
bool reopenAndShow(ServiceHost& host, ConnectionPause& pause, std::optional<FileWork>& work) {
    const bool reopened = pause.reopen();
    if (reopened) {
        ResumeNext skip;
        // What is not read ahead, the opening of the recordsets reads.
        skip.step([&] { host.readRecordsetRowsAhead(*work); });
    }
    work.reset();
    if (reopened) {
        host.showDataAgain();
    } else {
        ResumeNext skip;
        skip.step([&] { host.showContainersPanel(); });
        MousePointer::normal();
    }
    return reopened;
}

QString notReopened(const QString& done, const ConnectionPause& pause) {
    return done + QStringLiteral(", ma non è stato possibile riaprire il database.") + kCrLf +
           kCrLf + pause.failure() + kCrLf + kCrLf + QStringLiteral("Riavviare il programma.");
}

void showBackupRefused(cFunction& f, ServiceHost& host, const QString& why) {
    f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Backup interrotto"),
                  QStringLiteral("Backup non eseguito"),
                  QStringLiteral("Il file di backup non è stato scritto.") + kCrLf + kCrLf + why, 1,
                  1);
}

void backup(cFunction& f, bool local) {
    ServiceHost& host = ServiceHost::require();
    const std::optional<QString> chosen = host.askFile(
        {ServiceHost::FileRequest::Save,
         local ? QStringLiteral("Backup database locale")
               : QStringLiteral("Backup database condiviso"),
         kFilter,
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bkopt")});
    if (!chosen)
        return;
    // Written over one of the program's own databases, the backup would
    // replace live data: the shared one, every workstation's.
    if (const std::optional<QString> role = LiveDatabases::roleOf(*chosen)) {
        showBackupRefused(f, host,
                          QStringLiteral("Il file scelto \"") + *chosen + QStringLiteral("\" è ") +
                              *role +
                              QStringLiteral(": un backup non può essere scritto sopra. Scegliere "
                                             "un altro nome o un'altra cartella."));
        return;
    }
    MousePointer::hourglass();
    const QString source = local ? bMain::sDbLocale : bMain::sDbDefault;
    QString failure;
    {
        FileWork work(host);
        try {
            work.run(
                [&] {
                    // Backups cut short before this one may have left their
                    // copies there.
                    FileSteps::checkpoint("remove left copies");
                    LeftOvers::removeCompactionCopies(QFileInfo(*chosen).absolutePath());
                    FileSteps::checkpoint("compact database");
                    jet::CompactDatabase(source, *chosen);
                },
                FileWork::sizeAgainst(jet::CompactionCopyOf(*chosen), source));
        } catch (...) {
            failure = DatabaseFailure::currentText(*chosen, DatabaseFailure::PickedBy::Planner);
        }
    }
    // Nothing the window reads has changed: its recordsets stay as they are.
    {
        ResumeNext skip;
        skip.step([&] { host.showContainersPanel(); });
        MousePointer::normal();
    }
    if (!failure.isEmpty())
        showBackupRefused(f, host, failure);
    else
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                      QStringLiteral("Backup eseguito con successo"),
                      QStringLiteral("Conservare il file per un eventuale ripristino dei dati."), 3,
                      1);
}

// Another workstation holding the shared file is the likely cause of a
// refused shared restore: the file lock has just seen one, or the file could
// not be taken or replaced. `after` follows the advice.
void showSharedRestoreRefused(cFunction& f, ServiceHost& host, const QString& after) {
    f.ShowMessage(
        host.mainWindow(), host.taskDialog(), QStringLiteral("Ripristino interrotto"),
        QStringLiteral("Impossibile ripristinare il database condiviso"),
        QStringLiteral("E' probabile che qualche utente sia conneso al database condiviso.") +
            kCrLf + kCrLf +
            QStringLiteral("Disconnettere tutti gli utenti prima di procedere al ripristino.") +
            after,
        1, 1);
}

void restore(cFunction& f, bool local) {
    ServiceHost& host = ServiceHost::require();
    const std::optional<QString> chosen =
        host.askFile({ServiceHost::FileRequest::Open,
                      local ? QStringLiteral("Ripristino database locale")
                            : QStringLiteral("Ripristino database condiviso"),
                      kFilter, std::nullopt});
    if (!chosen)
        return;
    MousePointer::hourglass();
    const QString target = local ? bMain::sDbLocale : bMain::sDbDefault;
    const QString copy = LeftOvers::restoreCopyOf(target);
    // Given back before the reopening, or before a refusal is told.
    std::optional<FileWork> work(std::in_place, host);
    const auto letGo = [&] {
        FileReplace::removeCopy(copy);
        work.reset();
        MousePointer::normal();
    };
    const auto refuse = [&](const QString& opening, const QString& why) {
        letGo();
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Ripristino interrotto"),
                      QStringLiteral("Ripristino non eseguito"), opening + kCrLf + kCrLf + why, 1,
                      1);
    };
    const QString unchanged = QStringLiteral("Il database non è stato modificato.");
    try {
        work->run([&] {
            FileSteps::checkpoint("check chosen file");
            DatabaseCheck::requireSound(*chosen, DatabaseCheck::Kind::Data);
        });
    } catch (...) {
        // A backup that another program holds is no invalid backup.
        refuse(DatabaseFailure::currentIsFileInUse()
                   ? unchanged
                   : QStringLiteral("Il file scelto non è un backup valido: il database non è "
                                    "stato modificato."),
               DatabaseFailure::currentText(*chosen, DatabaseFailure::PickedBy::Planner));
        return;
    }
    SchemaUpgrade::Outcome upgrade;
    try {
        // The backup is sound: what fails from here on (a full disk, a
        // folder that cannot be written) is the database's side.
        work->run(
            [&] {
                FileSteps::checkpoint("copy chosen file");
                FileReplace::copyFile(*chosen, copy);
            },
            FileWork::sizeAgainst(copy, *chosen));
        work->run([&] {
            FileSteps::checkpoint("check copy");
            // A backup of an earlier version is brought up to date in the copy.
            upgrade =
                SchemaUpgrade::requireSoundAndUpToDate(copy, DatabaseCheck::Kind::Data, *chosen);
        });
    } catch (...) {
        refuse(unchanged, DatabaseFailure::currentText(target));
        return;
    }

    try {
        // Another program holding the database is waited for before any
        // connection is closed: one that still holds it refuses the restore
        // with the window's connections open and working.
        work->run([&] {
            FileSteps::checkpoint("wait for database");
            jet::ReplacementHold::waitUntilFree(target);
        });
    } catch (...) {
        if (local) {
            refuse(unchanged, DatabaseFailure::currentText(target));
            return;
        }
        letGo();
        showSharedRestoreRefused(f, host, QString());
        return;
    }
    ConnectionPause pause;
    QString failure;
    try {
        FileSteps::checkpoint("close connections");
        closeFor(pause, local, target);
        FileSteps::checkpoint("lock database");
        const std::unique_ptr<jet::FileLock> alone = jet::FileLock::exclusive(target);
        // A program that keeps no lock file may be writing it all the same;
        // the file stays taken until it has been replaced.
        const std::unique_ptr<jet::ReplacementHold> taken = jet::ReplacementHold::take(target);
        FileSteps::checkpoint("replace database");
        FileReplace::replace(copy, target);
    } catch (...) {
        failure = DatabaseFailure::currentText(target);
        FileReplace::removeCopy(copy);
    }
    const bool reopened = reopenAndShow(host, pause, work);
    // A database that stayed closed after a refused replacement is told
    // too: every command would fail on it until the program starts again.
    const QString stayedClosed =
        reopened ? QString()
                 : kCrLf + kCrLf + QStringLiteral("Non è stato possibile riaprire il database.") +
                       kCrLf + kCrLf + pause.failure() + kCrLf + kCrLf +
                       QStringLiteral("Riavviare il programma.");
    if (!failure.isEmpty() && !local)
        showSharedRestoreRefused(f, host, stayedClosed);
    else if (!failure.isEmpty())
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Ripristino interrotto"),
                      QStringLiteral("Ripristino non eseguito"),
                      QStringLiteral("Il database non è stato modificato.") + kCrLf + kCrLf +
                          failure + stayedClosed,
                      1, 1);
    else if (!reopened)
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Ripristino interrotto"),
                      QStringLiteral("Database ripristinato ma non riaperto"),
                      notReopened(QStringLiteral("Il backup è stato ripristinato"), pause), 1, 1);
    else if (const QString left = SchemaUpgrade::notCarriedText(*chosen, upgrade); !left.isEmpty())
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                      QStringLiteral("Ripristino eseguito, ma non di tutti i dati"), left, 1, 1);
    else
        f.ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                      QStringLiteral("Ripristino eseguito con successo"),
                      QStringLiteral("Tutti i dati presenti nel buckup sono stati ripristinati."),
                      3, 1);
}

// These operations show no error box: the closing message tells.
template <class Operation> void quietly(Operation operation) {
    ResumeNext skip;
    skip.step(operation);
    if (skip.failed())
        MousePointer::normal();
}

} // namespace

void cFunction::BakupDatabase() {
    quietly([this] { backup(*this, true); });
}

void cFunction::BakupDatabaseCondiviso() {
    quietly([this] { backup(*this, false); });
}

void cFunction::RestoreDatabase() {
    quietly([this] { restore(*this, true); });
}

void cFunction::RestoreDatabaseCondiviso() {
    quietly([this] { restore(*this, false); });
}
