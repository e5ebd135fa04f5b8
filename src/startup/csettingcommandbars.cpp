// The command-bar layout and the theme name of a window, kept by the
// command-bar control and in the window's registry section.
#include "startup/csetting.h"

#include "platform/commandbars/commandbars.h"
#include "services/apperror.h"
#include "services/filereplace.h"
#include "services/procedure.h"
#include "startup/apptitle.h"
#include "startup/windowsettings.h"

#include <QWidget>

namespace {

// The word that heads the layout's names, as it heads the settings' key path.
const QString kKey = QStringLiteral("OrvantoWorks");

CommandBars& commandBarsOf(QWidget* frm) {
    auto* bars = frm ? frm->findChild<CommandBars*>(QStringLiteral("CmdBars")) : nullptr;
    if (!bars)
        throw AppError(QStringLiteral("Method or data member not found"));
    return *bars;
}

QString layoutName(const QWidget* frm) {
    return QStringLiteral("Layout_") + frm->objectName();
}

} // namespace

void cSetting::SaveSettingCommandBars(QWidget* frm, QStringList* unsaved) {
    Procedure proc(QStringLiteral("cSetting.SaveSettingCommandBars"));
    proc.run([&] {
        proc.at(1000);
        CommandBars& bars = commandBarsOf(frm);
        proc.at(1005);
        // A file the user made read-only would be replaced all the same.
        const QString file = CommandBars::layoutFile(kKey, AppTitle::title());
        QString why;
        if (FileReplace::isReadOnly(file)) {
            why = QStringLiteral("è in sola lettura e non è stato modificato");
        } else {
            // Written beside the window, as the window's other settings are.
            const QByteArray state = bars.saveState();
            const QString title = AppTitle::title();
            const QString name = layoutName(frm);
            bool stored = false;
            WindowSettings::writeBeside(
                [&] { stored = CommandBars::storeLayout(kKey, title, name, state); });
            if (!stored)
                why = QStringLiteral("non può essere scritto");
        }
        const QString item =
            QStringLiteral("la disposizione della barra multifunzione: il file \"") + file +
            QStringLiteral("\" ") + why;
        if (why.isEmpty() || !WindowSettings::firstTimeThisRun(item))
            return;
        if (unsaved)
            *unsaved << item;
        else
            WindowSettings::sayUnsaved({item}, frm);
    });
}

void cSetting::LoadSettingCommandBars(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.LoadSettingCommandBars"));
    proc.run([&] {
        proc.at(1000);
        commandBarsOf(frm).loadCommandBars(kKey, AppTitle::title(), layoutName(frm));
    });
}
