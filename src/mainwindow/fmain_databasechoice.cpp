// The database choice of the containers, pallets and articles tables: shown
// in three ribbon combos, kept in the start-up variables and in the choice
// file. A new choice applies the next time the recordsets are opened.
#include "mainwindow/fmain.h"

#include "mainwindow/databasechoicefile.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

void fMain::SetComboDatabaseChoose() {
    ResumeNext skip;
    skip.step([&] {
        if (CommandBarControl* found = CmdBars->findControl(0, 1095))
            cboDatabaseContainer = found;
        if (CommandBarControl* found = CmdBars->findControl(0, 1096))
            cboDatabasePallet = found;
        if (CommandBarControl* found = CmdBars->findControl(0, 1097))
            cboDatabaseArticoli = found;
        if (!cboDatabaseContainer || !cboDatabasePallet || !cboDatabaseArticoli)
            return;
        cboDatabaseContainer->setListIndex(bMain::nDatabaseContainer);
        cboDatabasePallet->setListIndex(bMain::nDatabasePallet);
        cboDatabaseArticoli->setListIndex(bMain::nDatabaseArticoli);
    });
}

bool fMain::SaveComboDatabaseChoose(QStringList* unsaved) {
    Procedure proc(QStringLiteral("fMain.SaveComboDatabaseChoose"));
    return proc.run(false, [&] {
        proc.at(1000);
        cboDatabaseContainer = CmdBars->findControl(0, 1095);
        cboDatabasePallet = CmdBars->findControl(0, 1096);
        cboDatabaseArticoli = CmdBars->findControl(0, 1097);
        if (!cboDatabaseContainer || !cboDatabasePallet || !cboDatabaseArticoli)
            return true;
        proc.at(1005);
        const auto container = qint16(cboDatabaseContainer->listIndex());
        const auto pallet = qint16(cboDatabasePallet->listIndex());
        const auto articoli = qint16(cboDatabaseArticoli->listIndex());
        proc.at(1010);
        // The choice changes only once the file holds it, so the variables
        // and the file never disagree after a failed write.
        QString error;
        if (!DatabaseChoiceFile::write(bMain::sPathDati +
                                           QString::fromLatin1(DatabaseChoiceFile::kFileName),
                                       container, pallet, articoli, &error)) {
            if (!unsaved)
                throw AppError(error);
            *unsaved << QStringLiteral("la scelta dei database (") + error + u')';
            return false;
        }
        proc.at(1015);
        bMain::nDatabaseContainer = container;
        bMain::nDatabasePallet = pallet;
        bMain::nDatabaseArticoli = articoli;
        return true;
    });
}
