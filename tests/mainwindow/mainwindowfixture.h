// The main window as start-up leaves it, on a freshly installed data folder:
// every dialog is recorded and answered instead of shown.
#pragma once

#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/dialogrecorder.h"
#include "startupfixture.h"

#include <QCoreApplication>

class MainWindowFixture : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        install(dataFolder(applicationTitle()));
        prepare();
        ASSERT_TRUE(bMain::Main());
        window = fMain::Existing();
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        fMain::setCommandRunner(nullptr);
        window = nullptr;
        StartupFixture::TearDown();
    }

    // Runs before start-up: files a case writes into the data folder.
    virtual void prepare() {}
    // The title the program will run under, which names its data folder.
    virtual QString applicationTitle() const { return QStringLiteral("Brimlo Desk"); }

    // The ribbon control with the key (and the type, when given).
    CommandBarControl* control(const QString& key, int type = 0) const {
        for (CommandBarControl* c : window->CmdBars->controls())
            if (c->key() == key && (type == 0 || c->type() == type))
                return c;
        return nullptr;
    }

    // Executes the control as a click on the ribbon does.
    void execute(const QString& key, int type = 0) {
        CommandBarControl* c = control(key, type);
        ASSERT_NE(c, nullptr) << key.toStdString();
        window->CmdBars_Execute(c);
    }

    // Three pallets of 1200 x 800 x 1000, all selected, and the 20-foot
    // container the only one on offer: a run for the engine to pack.
    void offerARun() {
        for (const char* code : {"P1", "P2", "P3"})
            bMain::cnLocale->Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, "
                                                    "MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
                                                    "MG02_QTA) VALUES ('%1', 1200, 800, 1000, 1)")
                                         .arg(QLatin1String(code)));
        bMain::cnLocale->Execute(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = "
                                                "(MG01_NAME = 'Container 20''')"));
        window->InizialieRecordset();
        window->navMagazzino_SelezionaTutti();
    }

    // Ids of the checked panel buttons.
    QList<int> checkedPanelButtons() const {
        QList<int> checked;
        for (int id : {1021, 1022, 1024, 1025, 1029, 1058, 1034, 1032, 1026, 1027, 1031})
            if (CommandBarControl* c = window->CmdBars->findControl(0, id); c && c->isChecked())
                checked.append(id);
        return checked;
    }

    fMain* window = nullptr;
    DialogRecorder dialogs;
};
