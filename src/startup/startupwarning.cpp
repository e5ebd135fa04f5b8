#include "startup/startupwarning.h"

#include "platform/dialogs/taskdialog.h"
#include "startup/apptitle.h"
#include "startup/fsplash.h"

namespace StartupWarning {

void show(const QString& mainInstruction, const QString& content, QWidget* owner) {
    TaskDialog warning;
    warning.setWindowTitle(QStringLiteral("Attenzione"));
    warning.setMainInstruction(mainInstruction);
    warning.setContent(content);
    warning.setFooter(AppTitle::title());
    warning.setMainIcon(TaskDialog::WarningIcon);
    warning.setCommonButtons(TaskDialog::OkButton);
    if (QWidget* splash = fSplash::Current())
        owner = splash;
    warning.setOwner(owner);
    warning.showDialog();
}

} // namespace StartupWarning
