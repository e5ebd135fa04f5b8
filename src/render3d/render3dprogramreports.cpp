// The program's handlers for the 3D renderer's reports.
#include "render3d/render3dprogramreports.h"

#include "platform/dialogs/taskdialog.h"
#include "render3d/render3dreport.h"
#include "services/errorreport.h"

#include <QApplication>

namespace Render3DProgramReports {

void install() {
    Render3DReport::setErrorHandler([](const QString& routine, const QString& description) {
        ErrorReport::show(routine, 0, description);
    });
    Render3DReport::setMessageHandler([](const QString& title, const QString& text) {
        TaskDialog dialog;
        dialog.setWindowTitle(title);
        dialog.setContent(text);
        // The context's messages are its creation failures: warnings.
        dialog.setMainIcon(TaskDialog::WarningIcon);
        dialog.setCommonButtons(TaskDialog::OkButton);
        dialog.setOwner(QApplication::activeWindow());
        dialog.showDialog();
    });
}

} // namespace Render3DProgramReports
