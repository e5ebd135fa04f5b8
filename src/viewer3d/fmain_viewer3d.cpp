// The main window's 3D members in their least form: the viewer is not
// there yet, so the 3D commands say so and copy nothing.
#include "mainwindow/fmain.h"

#include "platform/dialogs/taskdialog.h"
#include "services/cfunction.h"
#include "startup/bmain.h"

bool fMain::TrasferisciDati3D(short) {
    return false;
}

void fMain::showViewer3D(short) {
    bMain::oFunction->ShowMessage(
        this, TSK, QStringLiteral("Attenzione"), QStringLiteral("Vista 3D non ancora disponibile."),
        QStringLiteral("Questa versione non mostra ancora il carico in 3D."), 3, 1);
}
