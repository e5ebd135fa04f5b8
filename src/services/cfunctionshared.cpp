// cFunction: attaching a shared database as the default database, and going
// back to the local one. The chosen file is checked before anything changes
// (its path, its tables, that it takes writes); the setting file
// "Layout3D.dll" is replaced whole. The new connections are opened and the
// setting written before the old connections are let go, so a switch that a
// held file, a full disk or any other failure refuses leaves the window on
// the database it had, its rows and commands working.
//
// The check of the chosen file and the reading of the window's rows on the
// reopened connections run on a thread of their own (FileWork) while the
// window answers, held, and shows their progress; what touches the
// long-lived connections (opening them, writing the setting, the main
// window's recordsets) stays on the window's thread.
#include "platform/jet/connection.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/databasecheck.h"
#include "services/databasefailure.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "services/schemaupgrade.h"
#include "services/servicehost.h"
#include "services/textsetting.h"
#include "startup/bmain.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString layoutFile() {
    return bMain::sPathDati + QStringLiteral("Layout3D.dll");
}

jet::Connection& need(const std::shared_ptr<jet::Connection>& cn) {
    if (!cn)
        throw AppError(QStringLiteral("Connessione al database mancante"));
    return *cn;
}

// Runs `step`, one of a switch's steps on the file `file`. A refusal the
// planner can act on or wait out (the file held by another workstation, a
// full disk, a file that cannot be written, a setting file that cannot be
// replaced) is returned in the planner's words; any other failure is passed
// on. Empty when the step ends.
template <class Step>
QString refusalOf(const QString& file, DatabaseFailure::PickedBy picked, Step&& step) {
    try {
        return DatabaseFailure::passingText(file, picked, std::forward<Step>(step));
    } catch (const AppError&) {
        return Procedure::currentExceptionText();
    }
}

// Makes `database` the default database: both connections, the setting
// file and the module state. The new connections are opened beside the ones
// in use and the setting written before anything is closed, so a switch that
// cannot be made changes nothing: the old connections stay open, and the
// window's recordsets on them keep working. Returns why it could not be made
// when a file refused it, throws on any other failure. A read-only setting
// file is refused, or replaced when `readOnly` says so.
QString switchDefault(cFunction& f, const QString& database, DatabaseFailure::PickedBy picked,
                      const QString& settingLine, int shared, FileReplace::ReadOnlyFile readOnly) {
    jet::Connection& locale = need(bMain::cnLocale);
    need(bMain::cnDati);
    jet::Connection dati;
    jet::Connection localeAgain;
    QString refused = refusalOf(database, picked, [&] {
        FileSteps::checkpoint("open default connection");
        dati.Open(f.GetStringConnection(database));
    });
    if (refused.isEmpty())
        refused = refusalOf(locale.DataSource(), DatabaseFailure::PickedBy::Program, [&] {
            FileSteps::checkpoint("open local connection");
            localeAgain.Open(locale.ConnectionString());
        });
    if (refused.isEmpty())
        // A write that fails leaves the old file whole.
        refused = refusalOf(layoutFile(), DatabaseFailure::PickedBy::Program, [&] {
            FileSteps::checkpoint("write setting");
            TextSetting::writeLine(layoutFile(), settingLine, readOnly);
        });
    if (!refused.isEmpty())
        return refused; // the new handles close as they go
    // From here nothing can fail: the new connections take the old ones'
    // place, and the old ones are closed for every copy still holding them.
    jet::Connection oldDati = *bMain::cnDati;
    jet::Connection oldLocale = *bMain::cnLocale;
    *bMain::cnDati = dati;
    *bMain::cnLocale = localeAgain;
    bMain::sDbDefault = database;
    bMain::nDbCondiviso = shared;
    oldDati.Close();
    oldLocale.Close();
    return {};
}

// Throws AppError saying why `chosen` cannot become the shared database:
// a path that the setting file cannot hold on its one line, a file that is
// no sound data database (columns another workstation added of its own
// aside, as the workstations already attached use it) or that another
// program holds, a file that cannot
// take a write (every save would fail on it), a file of an earlier version
// that cannot be brought up to date. What bringing it up to date did.
SchemaUpgrade::Outcome requireAttachable(const QString& chosen) {
    for (const QChar c : chosen)
        if (c.category() == QChar::Other_Control)
            throw AppError(QStringLiteral("Il percorso del file scelto \"") + chosen +
                           QStringLiteral("\" contiene un a capo o un altro carattere di "
                                          "controllo e non può essere registrato. Rinominare il "
                                          "file o la cartella e riprovare."));
    try {
        DatabaseCheck::requireSound(chosen, DatabaseCheck::Kind::Data,
                                    DatabaseCheck::ColumnsOfItsOwn::Kept);
    } catch (...) {
        if (DatabaseFailure::currentIsFileInUse())
            throw AppError(
                DatabaseFailure::currentText(chosen, DatabaseFailure::PickedBy::Planner));
        throw AppError(QStringLiteral("Il file scelto non è un database valido.") + kCrLf + kCrLf +
                       DatabaseFailure::currentText(chosen, DatabaseFailure::PickedBy::Planner));
    }
    jet::Connection cn;
    try {
        cn.Open(cFunction().GetStringConnection(chosen));
        cn.RequireWritable();
    } catch (...) {
        throw AppError(DatabaseFailure::currentText(chosen, DatabaseFailure::PickedBy::Planner));
    }
    cn.Close();
    // A shared database of an earlier version is brought up to date before
    // it is used; every workstation then compares its codes alike.
    try {
        return SchemaUpgrade::bringFileUpToDate(chosen, DatabaseCheck::Kind::Data, {},
                                                DatabaseCheck::ColumnsOfItsOwn::Kept);
    } catch (...) {
        throw AppError(DatabaseFailure::currentText(chosen, DatabaseFailure::PickedBy::Planner));
    }
}

// The main window's recordsets opened again on the connections as they are
// now, the containers panel and the normal pointer, once the work has given
// the window back; their rows are read ahead while it still holds the
// window, off its thread. What is not read ahead, the opening reads.
void readAheadAndShowAgain(ServiceHost& host, std::optional<FileWork>& work) {
    {
        ResumeNext skip;
        skip.step([&] { host.readRecordsetRowsAhead(*work); });
    }
    work.reset();
    host.showDataAgain();
}

} // namespace

void cFunction::AttachDatabaseAndShare() {
    ResumeNext quiet;
    quiet.step([&] {
        ServiceHost& host = ServiceHost::require();
        const std::optional<QString> chosen = host.askFile(
            {ServiceHost::FileRequest::Open, QStringLiteral("Collega un database condiviso"),
             QStringLiteral("File backup dati completo (*.bkopt)|*.bkopt"), std::nullopt});
        if (!chosen)
            return;
        MousePointer::hourglass();
        // Held from the check to the reading of the window's rows; given
        // back before they are shown, or before a refusal is told.
        std::optional<FileWork> work(std::in_place, host);
        QString failure;
        SchemaUpgrade::Outcome upgrade;
        try {
            work->run([&] {
                FileSteps::checkpoint("check chosen file");
                upgrade = requireAttachable(*chosen);
            });
        } catch (...) {
            failure = Procedure::currentExceptionText();
        }
        if (failure.isEmpty()) {
            try {
                failure = switchDefault(*this, *chosen, DatabaseFailure::PickedBy::Planner, *chosen,
                                        1, FileReplace::ReadOnlyFile::Refuse);
            } catch (...) {
                failure = DatabaseFailure::currentText(*chosen, DatabaseFailure::PickedBy::Planner);
            }
            // A switch not made left the window's recordsets on the
            // connections still in use: read again, they would only fail
            // where the file is held.
            if (failure.isEmpty())
                readAheadAndShowAgain(host, work);
        }
        work.reset();
        MousePointer::normal();
        const QString left = SchemaUpgrade::notCarriedText(*chosen, upgrade);
        if (failure.isEmpty())
            ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                        QStringLiteral("Nuovo database collegato con successo."),
                        QStringLiteral("Da questo momento il database di default collegato alla "
                                       "tua potazione sarà quello condiviso che hai appena "
                                       "scelto.") +
                            (left.isEmpty() ? QString() : kCrLf + kCrLf + left),
                        left.isEmpty() ? 3 : 1, 1);
        else
            ShowMessage(
                host.mainWindow(), host.taskDialog(), QStringLiteral("Collegamento interrotto"),
                QStringLiteral("Database non collegato"),
                QStringLiteral("Il database di default non è cambiato.") + kCrLf + kCrLf + failure,
                1, 1);
    });
    if (quiet.failed())
        MousePointer::normal();
}

void cFunction::AttachDatabaseLocal() {
    Procedure proc(QStringLiteral("cFunction.AttachDatabaseLocal"));
    proc.run([&] {
        proc.at(1000);
        ServiceHost& host = ServiceHost::require();
        MousePointer::hourglass();
        proc.at(1005);
        std::optional<FileWork> work(std::in_place, host);
        // Going back to the local database replaces even a read-only
        // setting file, so a shared database that is gone can always be
        // left. A switch not made changed nothing, the window's recordsets
        // included: they are not read again.
        QString refused;
        try {
            refused = switchDefault(*this, bMain::sDbLocale, DatabaseFailure::PickedBy::Program,
                                    QStringLiteral("XXX"), 0, FileReplace::ReadOnlyFile::Replace);
        } catch (...) {
            work.reset();
            MousePointer::normal();
            throw;
        }
        if (!refused.isEmpty()) {
            work.reset();
            MousePointer::normal();
            ShowMessage(
                host.mainWindow(), host.taskDialog(), QStringLiteral("Collegamento interrotto"),
                QStringLiteral("Database non collegato"),
                QStringLiteral("Il database di default non è cambiato.") + kCrLf + kCrLf + refused,
                1, 1);
            return;
        }
        proc.at(1010);
        readAheadAndShowAgain(host, work);
        proc.at(1015);
        ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                    QStringLiteral("Nuovo database collegato con successo."),
                    QStringLiteral("Da questo momento il database di default collegato alla tua "
                                   "potazione sarà quello locale."),
                    3, 1);
    });
}
