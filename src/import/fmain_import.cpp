// The main window's import command: the import window over the window's own
// recordsets, so imported rows show in the grids at once.
#include "import/fimport.h"
#include "mainwindow/fhelp.h"
#include "mainwindow/fmain.h"
#include "platform/jet/connection.h"
#include "services/offwindowthread.h"
#include "services/procedure.h"
#include "startup/bmain.h"

void fMain::showImport(short TipoImport) {
    // The import writes into the window's recordsets whenever it runs: for
    // as long as its window is open, the ribbon shows disabled what may not
    // run meanwhile.
    CommandLock commandLock(*this);
    Procedure proc(QStringLiteral("fMain.showImport"));
    proc.run([&] {
        proc.at(1000);
        ImportTables tables;
        // Read when the import runs: a restore or an attach in between
        // replaces the window's recordsets.
        tables.recordset = [this](int tipo) -> jet::Recordset* {
            switch (tipo) {
            case 0:
                return rstContainers.get();
            case 1:
                return rstBoxes.get();
            case 4:
                return rstClienti.get();
            case 5:
                return rstProvince.get();
            case 7:
                return rstArticoli.get();
            default:
                return nullptr;
            }
        };
        tables.connection = [this, recordset = tables.recordset](int tipo) {
            return ConnectionOf(recordset(tipo));
        };
        tables.openDatabases = [] {
            QStringList files;
            for (const auto& cn : {bMain::cnLocale, bMain::cnDati, bMain::cnTemp})
                if (cn)
                    files.append(cn->DataSource());
            return files;
        };
        // The window's one user of the databases' connections that runs on
        // its own, the countdown to the road distances, waits while a batch
        // is saved beside the window.
        tables.aside = [this](const std::function<void()>& step) {
            const CountdownHold countdown(*this);
            OffWindowThread::runTurningLoop(step);
        };
        tables.showHelp = [](QWidget* owner, const QString& page) {
            fHelp help(owner);
            help.ChangeTitle(QStringLiteral("Guida"));
            help.LoadPage(page);
            help.exec();
        };
        proc.at(1005);
        fImport dialog(std::move(tables), this);
        dialog.selectTarget(TipoImport);
        proc.at(1010);
        dialog.exec();
    });
}
