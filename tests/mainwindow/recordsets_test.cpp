// What the window's recordsets show once opened: the company card, the
// details of the newest load plan, the connection each master table is
// opened on, the run number, also while another workstation reads the data
// file; and the colour picker writing into the field it was opened for.
#include "mainwindowfixture.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "support/patience.h"
#include "support/refusedcommit.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class RecordsetsTest : public MainWindowFixture {
protected:
    void run(const QString& sql, const std::shared_ptr<jet::Connection>& on = bMain::cnDati) {
        on->Execute(sql);
    }
};

TEST_F(RecordsetsTest, AnEmptyCompanyTableGetsItsRowAndTheCardShowsItTrimmed) {
    // The first start created the company row with code 1.
    auto rs = bMain::cnDati->Execute(QStringLiteral("select count(*) as N from AN05_AZIENDE"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toInt(), 1);
    EXPECT_TRUE(window->txtDestRagSoc->text().isEmpty());
    EXPECT_TRUE(window->optCalcoloPercorso[0]->isChecked());

    const struct {
        const char* route;
        int checked;
    } cases[] = {{"NULL", 0}, {"0", 0}, {"1", 1}, {"7", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        run(QStringLiteral("update AN05_AZIENDE set AN05_RAGSOC = '  Trasporti Rossi  ', "
                           "AN05_LOCALITA = 'Verona ', AN05_LAT = 45.5, AN05_TIPOPERCORSO = ") +
            QString::fromLatin1(c.route));
        window->InizialieRecordset();
        EXPECT_EQ(window->txtDestRagSoc->text(), QStringLiteral("Trasporti Rossi"));
        EXPECT_EQ(window->txtDestCity->text(), QStringLiteral("Verona"));
        EXPECT_EQ(window->txtDestLat->text(), QStringLiteral("45,5"));
        EXPECT_TRUE(window->optCalcoloPercorso[c.checked]->isChecked());
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RecordsetsTest, TheLoadPlanDetailsShowTheNewestPlanAndItsFirstContainer) {
    run("INSERT INTO PC01_HEAD (PC01_ID, PC01_NUM, PC01_ANNO) VALUES (1, 1, 2025), (2, 2, 2025)");
    run("INSERT INTO PC02_CONTAINERS (PC02_ID, PC02_ID_PC01, PC02_CONTCOUNT) VALUES "
        "(10, 1, 1), (20, 2, 2), (21, 2, 1)");
    run("INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_ORDER, PC03_BOXCODE) VALUES "
        "(1, 10, 1, 'A'), (2, 20, 1, 'B'), (2, 21, 1, 'C'), (2, 21, 2, 'D')");
    window->InizialieRecordset();
    EXPECT_EQ(window->rstPdc->Fields(QStringLiteral("PC01_ID")).Value().toInt(), 2);
    EXPECT_EQ(window->rstPdcC->RecordCount(), 2);
    EXPECT_EQ(window->rstPdcC->Fields(QStringLiteral("PC02_ID")).Value().toInt(), 21);
    EXPECT_EQ(window->rstPdcB->RecordCount(), 2);
    EXPECT_EQ(window->gridPdcB->rowCountShown(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RecordsetsTest, EmptyDetailTablesAreLeftWithoutAFilter) {
    EXPECT_TRUE(window->rstPdcC->Filter().isEmpty());
    EXPECT_TRUE(window->rstPdcB->Filter().isEmpty());
    EXPECT_TRUE(window->rstOptim->Filter().isEmpty());
}

// Customers and destinations may be a million rows each: the start reads
// neither, a command leaves them unread, and each panel reads its own rows
// when it is first shown, or opened again while on view.
TEST_F(RecordsetsTest, CustomersAndDestinationsAreReadWhenTheirPanelIsFirstShown) {
    run("INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY) VALUES ('VR', 'Verona')");
    run("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) VALUES ('C1', 'VR'), "
        "('C2', 'VR')");
    window->InizialieRecordset();
    EXPECT_FALSE(window->rstClienti->rowsRead());
    EXPECT_FALSE(window->rstProvince->rowsRead());

    execute(QStringLiteral("ID_PALLET"));
    EXPECT_FALSE(window->rstClienti->rowsRead());
    EXPECT_FALSE(window->rstProvince->rowsRead());

    execute(QStringLiteral("ID_CLIENTI"));
    EXPECT_TRUE(window->rstClienti->rowsRead());
    EXPECT_EQ(window->gridClienti->rowCountShown(), 2);
    EXPECT_EQ(window->rstClienti->Fields(QStringLiteral("AN04_CODICE")).Value().toString(),
              QStringLiteral("C1"));
    EXPECT_FALSE(window->rstProvince->rowsRead());

    execute(QStringLiteral("ID_DESTINAZIONI"));
    EXPECT_TRUE(window->rstProvince->rowsRead());
    EXPECT_EQ(window->gridProvince->rowCountShown(), 1);

    // Opened again while its panel is on view, a table shows its rows at once.
    window->InizialieRecordset();
    EXPECT_TRUE(window->rstProvince->rowsRead());
    EXPECT_EQ(window->gridProvince->rowCountShown(), 1);
    EXPECT_FALSE(window->rstClienti->rowsRead());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RecordsetsTest, OnlyChoiceOneOpensAMasterTableOnTheLocalDatabase) {
    // In local mode both connections reach one file: the connection object
    // tells which one the table was opened on.
    const struct {
        qint16 choice;
        bool local;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        bMain::nDatabaseContainer = bMain::nDatabasePallet = bMain::nDatabaseArticoli = c.choice;
        window->InizialieRecordset();
        const auto expected = c.local ? bMain::cnLocale : bMain::cnDati;
        EXPECT_EQ(window->ConnectionOf(window->rstContainers.get()), expected);
        EXPECT_EQ(window->ConnectionOf(window->rstBoxes.get()), expected);
        EXPECT_EQ(window->ConnectionOf(window->rstArticoli.get()), expected);
    }
}

TEST_F(RecordsetsTest, AReopeningChecksTheContainersButtonAndStartsOnTheContainersKey) {
    execute("ID_CLIENTI");
    window->InizialieRecordset();
    EXPECT_EQ(window->sPaginaCorrente, QStringLiteral("ID_CAMION"));
    EXPECT_TRUE(window->CmdBars->findControl(0, 1021)->isChecked());
    // The panel on view does not change.
    EXPECT_EQ(window->PanelInFront(), window->picClienti);
}

TEST_F(RecordsetsTest, ThePickedColourGoesIntoTheFieldThePickerWasOpenedFor) {
    run("INSERT INTO MG02_BOXES (MG02_CODE, MG02_COLOR) VALUES ('P1', 5)", bMain::cnLocale);
    window->InizialieRecordset();
    window->rstColor->MoveFirst();
    const QVariant colourBefore = window->rstColor->Fields(QStringLiteral("AN03_COLOR")).Value();
    const struct {
        short kind;
        int pallet;
        QVariant defaultColour;
    } cases[] = {{0, 1234, colourBefore}, {1, 1234, 4321}, {2, 1234, 4321}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        window->nTipoColore = c.kind;
        window->cboColor->show();
        window->cboColor->setColor(c.kind == 0 ? 1234 : 4321);
        window->cboColor_Click();
        EXPECT_EQ(window->rstBoxes->Fields(QStringLiteral("MG02_COLOR")).Value().toInt(), c.pallet);
        EXPECT_EQ(window->rstColor->Fields(QStringLiteral("AN03_COLOR")).Value(), c.defaultColour);
        EXPECT_TRUE(window->cboColor->isHidden());
    }
    // The pick stays pending until the next command saves it.
    auto stored = bMain::cnLocale->Execute(
        QStringLiteral("select MG02_COLOR from MG02_BOXES where MG02_CODE = 'P1'"));
    EXPECT_EQ(stored->Fields(QStringLiteral("MG02_COLOR")).Value().toInt(), 5);
    execute("ID_PALLET");
    stored = bMain::cnLocale->Execute(
        QStringLiteral("select MG02_COLOR from MG02_BOXES where MG02_CODE = 'P1'"));
    EXPECT_EQ(stored->Fields(QStringLiteral("MG02_COLOR")).Value().toInt(), 1234);
}

TEST_F(RecordsetsTest, APickWithoutACurrentRowKeepsThePickerOnView) {
    // No pallet at all: the write fails and the picker stays.
    window->nTipoColore = 0;
    window->cboColor->show();
    window->cboColor_Click();
    EXPECT_FALSE(window->cboColor->isHidden());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].content.contains("Routine: fMain.cboColor_Click()"));
}

TEST_F(RecordsetsTest, TheRibbonControlUnderThePointerIsNamedInTheHintsPane) {
    StatusBarPane* hints = window->stBar->pane(0);
    window->CmdBars_ControlSelected(control("ID_PALLET"));
    EXPECT_EQ(hints->text(), control("ID_PALLET")->caption());
    // Leaving the controls keeps the last hint.
    window->CmdBars_ControlSelected(nullptr);
    EXPECT_EQ(hints->text(), control("ID_PALLET")->caption());
}

// Another workstation reads the data file from before the start, past the
// layer's wait. The run number the window reads at the start and after an
// attachment needs no write: no box tells of it, and the window's run
// number is the file's. A backup leaves the window's number as it was.
class RunNumberWhileTheFileIsInUse : public MainWindowFixture {
protected:
    void prepare() override {
        const QString data = dataFolder() + QStringLiteral("BrimloData.mdb");
        jet::Connection(cFunction().GetStringConnection(data))
            .Execute(QStringLiteral("UPDATE CT01_CONTATORI SET CT01_OPTIM = 41"));
        refused.arm(data, RefusedCommit::FileInUse);
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        refused.clear();
        MainWindowFixture::TearDown();
    }

    RefusedCommit refused; // watches the connections start-up opens
};

TEST_F(RunNumberWhileTheFileIsInUse, IsTheFilesWithNoBox) {
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(bMain::nContatoreOptim, 41) << "at the start";

    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString shared = files.filePath(QStringLiteral("condiviso.bkopt"));
    ASSERT_TRUE(QFile::copy(bMain::sDbLocale, shared));
    const struct {
        const char* key;
        QString chosen;
        const char* done;
        bool readsAgain;
    } commands[] = {
        {"ID_BACKUPDB", files.filePath(QStringLiteral("copia.bkopt")),
         "Backup eseguito con successo", false},
        {"ID_IMPOSTAPERCORSODATABASE", shared, "Nuovo database collegato con successo.", true},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.key);
        FileDialog::setAnswerer([&](const FileDialog::Request&) { return c.chosen; });
        dialogs.shown.clear();
        // A number that only a new read can put right.
        if (c.readsAgain)
            bMain::nContatoreOptim = 0;
        execute(QString::fromLatin1(c.key));
        ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.value(0).content.toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.done))
            << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(bMain::nContatoreOptim, 41);
    }
}

class ClientModeTest : public RecordsetsTest {
protected:
    void prepare() override { writeFile(path("program") + "/BrimloClient.dll", ""); }
    QString applicationTitle() const override { return QStringLiteral("Lestaro"); }
};

TEST_F(ClientModeTest, ActivationHidesTheSharedDatabaseCommands) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lestaro"));
    for (int id : {1038, 1040})
        window->CmdBars->findControl(0, id)->setVisible(true);
    QApplication::setActiveWindow(window);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window, &activation);
    for (int id : {1038, 1040})
        EXPECT_FALSE(window->CmdBars->findControl(0, id)->isVisible()) << id;
    EXPECT_TRUE(window->CmdBars->findControl(0, 1110)->isVisible());
}

TEST_F(RecordsetsTest, OutsideClientModeActivationLeavesTheCommandsAlone) {
    QApplication::setActiveWindow(window);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window, &activation);
    for (int id : {1038, 1040})
        EXPECT_TRUE(window->CmdBars->findControl(0, id)->isVisible()) << id;
}

TEST_F(RecordsetsTest, TheWindowKeepsItsMinimumSize) {
    const struct {
        QSize asked;
        QSize kept;
    } cases[] = {{QSize(500, 300), QSize(920, 500)},
                 {QSize(1200, 300), QSize(1200, 500)},
                 {QSize(500, 800), QSize(920, 800)},
                 {QSize(1300, 900), QSize(1300, 900)}};
    for (const auto& c : cases) {
        window->showNormal();
        window->resize(c.asked);
        // A shown window takes its size through the window system; the
        // wait ends early only when it is the one kept, which says the rest.
        const bool kept =
            QTest::qWaitFor([&] { return window->frameGeometry().size() == c.kept; }, kPatienceMs);
        EXPECT_TRUE(kept) << c.asked.width() << "x" << c.asked.height();
        EXPECT_EQ(window->frameGeometry().size(), c.kept)
            << c.asked.width() << "x" << c.asked.height();
    }
}

} // namespace
