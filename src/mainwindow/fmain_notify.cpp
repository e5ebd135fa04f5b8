// Ribbon events other than a command, and the colour picker's pick.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/procedure.h"

void fMain::CmdBars_ControlNotify() {
    Procedure proc(QStringLiteral("fMain.CmdBars_ControlNotify"));
    proc.run([&] {
        proc.at(1000);
        // Fills the filter combos once, as soon as the ribbon has made them.
        AddVociPdcFilter();
    });
}

void fMain::CmdBars_ControlSelected(CommandBarControl* Control) {
    Procedure proc(QStringLiteral("fMain.CmdBars_ControlSelected"));
    proc.run([&] {
        proc.at(1000);
        // Leaving the controls keeps the last hint.
        if (Control == nullptr || stBar == nullptr)
            return;
        proc.at(1005);
        if (StatusBarPane* hints = stBar->pane(0))
            hints->setText(Control->caption());
    });
}

void fMain::cboColor_Click() {
    Procedure proc(QStringLiteral("fMain.cboColor_Click"));
    proc.run([&] {
        proc.at(1000);
        const int colour = cboColor->color();
        switch (nTipoColore) {
        case 0:
            if (!rstBoxes)
                throw AppError(QStringLiteral("Object variable or With block variable not set"));
            rstBoxes->Fields(QStringLiteral("MG02_COLOR")).setValue(colour);
            break;
        case 1:
            if (!rstColor)
                throw AppError(QStringLiteral("Object variable or With block variable not set"));
            rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(colour);
            break;
        default:
            break;
        }
        proc.at(1005);
        cboColor->hide();
    });
}
