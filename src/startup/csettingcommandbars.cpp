// The command-bar layout and the theme name of a window, kept by the
// command-bar control and in the window's registry section.
#include "startup/csetting.h"

#include "platform/commandbars/commandbars.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "startup/apptitle.h"

#include <QWidget>

namespace {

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

void cSetting::SaveSettingCommandBars(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.SaveSettingCommandBars"));
    proc.run([&] {
        proc.at(1000);
        commandBarsOf(frm).saveCommandBars(QStringLiteral("OrvantoWorks"), AppTitle::title(),
                                           layoutName(frm));
    });
}

void cSetting::LoadSettingCommandBars(QWidget* frm) {
    Procedure proc(QStringLiteral("cSetting.LoadSettingCommandBars"));
    proc.run([&] {
        proc.at(1000);
        commandBarsOf(frm).loadCommandBars(QStringLiteral("OrvantoWorks"), AppTitle::title(),
                                           layoutName(frm));
    });
}
