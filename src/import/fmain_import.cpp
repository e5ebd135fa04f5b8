// The main window's import member in its least form: the import window is
// not there yet, so the command says so.
#include "mainwindow/fmain.h"

#include "platform/dialogs/taskdialog.h"
#include "services/cfunction.h"
#include "startup/bmain.h"

void fMain::showImport(short) {
    bMain::oFunction->ShowMessage(this, TSK, QStringLiteral("Attenzione"),
                                  QStringLiteral("Importazione non ancora disponibile."),
                                  QStringLiteral("Questa versione non importa ancora i dati."), 3,
                                  1);
}
