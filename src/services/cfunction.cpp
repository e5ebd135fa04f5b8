// cFunction: messages and connection strings.
#include "services/cfunction.h"

#include "platform/dialogs/taskdialog.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "startup/apptitle.h"

#include <QWidget>

// The at() calls mark each step reached inside proc.run; a missing control throws before reset, so
// no earlier dialog is touched.
void cFunction::ShowMessage(QWidget* Win, TaskDialog* TSK, const QString& WinTitle,
                            const QString& MainText, const QString& ContentText, int xIcon,
                            int xButton) {
    Procedure proc(QStringLiteral("cFunction.ShowMessage"));
    proc.run([&] {
        proc.at(1000);
        if (TSK == nullptr)
            throw AppError(QStringLiteral("Controllo finestra di dialogo mancante"));
        TSK->reset();
        proc.at(1005);
        TSK->setWindowTitle(WinTitle);
        TSK->setMainInstruction(MainText);
        TSK->setContent(ContentText);
        proc.at(1010);
        TSK->setFooter(AppTitle::title());
        proc.at(1015);
        // The owner is set even when Win is null; the icon is copied only from a real owner.
        TSK->setOwner(Win);
        if (Win != nullptr)
            TSK->setWindowIcon(Win->windowIcon());
        proc.at(1020);
        TSK->setMainIcon(xIcon);
        TSK->setCommonButtons(xButton);
        proc.at(1025);
        // Shown only after every property is set, so the dialog opens complete.
        TSK->showDialog();
    });
}

// For example, "C:\dati\a.mdb" gives "Provider=Microsoft.Jet.OLEDB.4.0;Data
// Source=C:\dati\a.mdb;".
QString cFunction::GetStringConnection(const QString& DatabasePath) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabasePath +
           QStringLiteral(";");
}
