// cFunction: attaching a shared database as the default database, and going
// back to the local one. The chosen file is checked before anything changes
// (its path, its tables, that it takes writes); the setting file
// "Layout3D.dll" is replaced whole; a failure puts the setting, the module
// state and the connections back as they were.
//
// The check of the chosen file and the reading of the window's rows on the
// reopened connections run on a thread of their own (FileWork) while the
// window answers, held, and shows their progress; what touches the
// long-lived connections (closing, writing the setting, reopening, the main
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

// What a switch of the default database changes, to put it back.
struct DefaultState {
    std::optional<QByteArray> layout;
    QString sDbDefault;
    int nDbCondiviso;
    QString datiString;
    bool localOpen;
    bool datiOpen;

    static DefaultState capture() {
        return {TextSetting::readAll(layoutFile()),
                bMain::sDbDefault,
                bMain::nDbCondiviso,
                need(bMain::cnDati).ConnectionString(),
                need(bMain::cnLocale).State() == jet::adStateOpen,
                bMain::cnDati->State() == jet::adStateOpen};
    }

    void putBack(bool layoutWritten) const {
        ResumeNext skip;
        if (layoutWritten)
            skip.step([&] { TextSetting::restore(layoutFile(), layout); });
        bMain::sDbDefault = sDbDefault;
        bMain::nDbCondiviso = nDbCondiviso;
        skip.step([&] { bMain::cnDati->Close(); });
        skip.step([&] { bMain::cnDati->setConnectionString(datiString); });
        if (datiOpen)
            skip.step([&] { bMain::cnDati->Open(); });
        if (localOpen)
            skip.step([&] {
                if (bMain::cnLocale->State() != jet::adStateOpen)
                    bMain::cnLocale->Open();
            });
    }
};

// Makes `database` the default database: setting file, module state and
// both connections. Throws after putting everything back. A read-only
// setting file is refused, or replaced when `readOnly` says so.
void switchDefault(cFunction& f, const QString& database, const QString& settingLine, int shared,
                   FileReplace::ReadOnlyFile readOnly) {
    const DefaultState before = DefaultState::capture();
    bool layoutWritten = false;
    try {
        FileSteps::checkpoint("close connections");
        bMain::cnLocale->Close();
        bMain::cnDati->Close();
        FileSteps::checkpoint("write setting");
        // A write that fails leaves the old file whole: nothing to put back.
        TextSetting::writeLine(layoutFile(), settingLine, readOnly);
        layoutWritten = true;
        bMain::sDbDefault = database;
        bMain::nDbCondiviso = shared;
        bMain::cnDati->setConnectionString(f.GetStringConnection(database));
        FileSteps::checkpoint("open default connection");
        bMain::cnDati->Open();
        FileSteps::checkpoint("open local connection");
        bMain::cnLocale->Open();
    } catch (...) {
        before.putBack(layoutWritten);
        throw;
    }
}

// Throws AppError saying why `chosen` cannot become the shared database:
// a path that the setting file cannot hold on its one line, a file that is
// no sound data database or that another program holds, a file that cannot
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
        DatabaseCheck::requireSound(chosen, DatabaseCheck::Kind::Data);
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
        return SchemaUpgrade::bringFileUpToDate(chosen, DatabaseCheck::Kind::Data);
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
                switchDefault(*this, *chosen, *chosen, 1, FileReplace::ReadOnlyFile::Refuse);
            } catch (...) {
                failure = DatabaseFailure::currentText(*chosen, DatabaseFailure::PickedBy::Planner);
            }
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
        std::exception_ptr failure;
        try {
            // Going back to the local database replaces even a read-only
            // setting file, so a shared database that is gone can always be
            // left.
            switchDefault(*this, bMain::sDbLocale, QStringLiteral("XXX"), 0,
                          FileReplace::ReadOnlyFile::Replace);
        } catch (...) {
            failure = std::current_exception();
        }
        proc.at(1010);
        // Also after a failure: the connections are then open again as they
        // were, but anew, and the window's recordsets on the closed ones
        // would fail at every use.
        readAheadAndShowAgain(host, work);
        if (failure) {
            proc.at(1005);
            std::rethrow_exception(failure);
        }
        proc.at(1015);
        ShowMessage(host.mainWindow(), host.taskDialog(), QStringLiteral("Processo terminato"),
                    QStringLiteral("Nuovo database collegato con successo."),
                    QStringLiteral("Da questo momento il database di default collegato alla tua "
                                   "potazione sarà quello locale."),
                    3, 1);
    });
}
