// The main window from opening to closing: the status bar, a ribbon file
// that cannot be read, the database choice kept across a restart, the
// pending edits saved on close (also when the file refuses them), the help
// viewer and the about box.
#include "mainwindowfixture.h"

#include "mainwindow/databasechoicefile.h"
#include "mainwindow/fhelp.h"
#include "mainwindow/finfosu.h"
#include "mainwindow/statuspictures.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "startup/apptitle.h"
#include "startup/fsplash.h"
#include "support/faultydisk.h"
#include "support/refusedcommit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Closes the modal window that the next command opens.
void closeNextModal() {
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

class WindowTest : public MainWindowFixture {
protected:
    // Closes the window and starts the program again on the same folders.
    void restart() {
        window->close();
        useFolders(m_base);
        ASSERT_TRUE(bMain::Main());
        window = fMain::Existing();
        ASSERT_NE(window, nullptr);
    }

    QString choiceFile() const { return dataFolder() + "LayoutDataChoose.dll"; }
};

TEST_F(WindowTest, TheStatusBarHasItsPanesInOrder) {
    StatusBar* bar = window->stBar;
    ASSERT_NE(bar, nullptr);
    const struct {
        int id;
        const char* text;
        int width;
    } panes[] = {
        {0, "", 50},        {1, "Database Locale", 130}, {2, "", 30},         {103, "", 150},
        {4, "", 10},        {5, "Nessun percorso", 230}, {59137, nullptr, 0}, {59138, nullptr, 0},
        {59139, nullptr, 0}};
    ASSERT_EQ(bar->paneCount(), 9);
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        StatusBarPane* pane = bar->pane(index);
        EXPECT_EQ(pane->id(), panes[index].id);
        if (panes[index].text) {
            EXPECT_EQ(pane->text(), QString::fromUtf8(panes[index].text));
            EXPECT_EQ(pane->paneWidth(), panes[index].width);
        }
    }
    EXPECT_EQ(window->prgPane, bar->pane(3));
    EXPECT_EQ(bar->pane(1)->tipText(), bMain::sDbLocale);
    EXPECT_EQ(bar->pane(1)->iconId(), 1074);
    EXPECT_EQ(bar->pane(5)->iconId(), 1084);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The splash window was taken through every step up to 100.
    EXPECT_EQ(fSplash::ProgressTrail().last(), 100);
}

// Every picture the program asks of the installed ribbon definition by its
// number is there: those of the status panes and those of the controls.
TEST_F(WindowTest, EveryPictureTheProgramAsksIsInTheRibbonDefinition) {
    for (int id : StatusPictures::kAll)
        EXPECT_FALSE(window->CmdBars->image(id).isNull()) << id;
    int pictured = 0;
    for (const CommandBarControl* c : window->CmdBars->controls()) {
        if (c->iconId() == 0)
            continue;
        ++pictured;
        EXPECT_FALSE(window->CmdBars->image(c->iconId()).isNull())
            << c->key().toStdString() << " " << c->iconId();
    }
    EXPECT_GE(pictured, 25);
}

TEST_F(WindowTest, TheWindowOpensOnTheContainersWithTheFirstTabAndEveryGridBound) {
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    EXPECT_EQ(checkedPanelButtons(), QList<int>{1021});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brimlo Desk"));
    for (DataGrid* grid :
         {window->gridCamion, window->gridPallet, window->gridArticoli, window->gridClienti,
          window->gridProvince, window->gridCountry, window->gridColor, window->gridOptimCont,
          window->gridOptim, window->gridPdc, window->gridPdcC, window->gridPdcB}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_NE(grid->dataSource(), nullptr);
        EXPECT_GT(grid->columnCount(), 0);
        EXPECT_EQ(grid->rowHeight(), 20);
    }
    EXPECT_EQ(window->gridColor->rowCountShown(), 12);
    EXPECT_FALSE(window->bCaricamentoRecordset);
}

class SharedDatabaseTest : public WindowTest {
protected:
    void prepare() override {
        ASSERT_TRUE(QFile::copy(dataFolder() + "BrimloData.mdb", path("shared.mdb")));
        writeFile(dataFolder() + "Layout3D.dll", path("shared.mdb").toUtf8() + "\r\n");
    }
};

TEST_F(SharedDatabaseTest, TheDatabasePaneNamesTheSharedFile) {
    StatusBarPane* pane = window->stBar->pane(1);
    EXPECT_EQ(pane->text(), QStringLiteral("Database Condiviso"));
    EXPECT_EQ(pane->tipText(), path("shared.mdb"));
    EXPECT_EQ(pane->iconId(), 1075);
}

TEST_F(SharedDatabaseTest, TheDatabaseChoiceSurvivesACloseAndARestart) {
    // Articles start on the default (shared) database, the others local.
    EXPECT_EQ(window->ConnectionOf(window->rstContainers.get()), bMain::cnLocale);
    EXPECT_EQ(window->ConnectionOf(window->rstArticoli.get()), bMain::cnDati);

    control("ID_DATABASECONTAINER")->setListIndex(2);
    control("ID_DATABASEARTICOLI")->setListIndex(1);
    execute("ID_DATABASECONTAINER");
    EXPECT_EQ(readAll(choiceFile()),
              QByteArray("Container...: 2\r\nPallet......: 1\r\nArticoli....: 1\r\n"));
    // The open recordsets keep their connection until the next opening.
    EXPECT_EQ(window->ConnectionOf(window->rstContainers.get()), bMain::cnLocale);

    restart();
    EXPECT_EQ(bMain::nDbCondiviso, 1);
    EXPECT_EQ(window->ConnectionOf(window->rstContainers.get()), bMain::cnDati);
    EXPECT_EQ(window->ConnectionOf(window->rstArticoli.get()), bMain::cnLocale);
    EXPECT_EQ(control("ID_DATABASECONTAINER")->listIndex(), 2);
    EXPECT_EQ(control("ID_DATABASEARTICOLI")->listIndex(), 1);
    // A close without any change keeps the stored choice.
    restart();
    EXPECT_EQ(readAll(choiceFile()),
              QByteArray("Container...: 2\r\nPallet......: 1\r\nArticoli....: 1\r\n"));
}

TEST_F(WindowTest, TheDatabaseChoiceSurvivesACloseAndARestartInLocalMode) {
    control("ID_DATABASEPALLET")->setListIndex(2);
    window->sAzioneConferma = QStringLiteral("SVUOTA_PALLET");
    execute("ID_DATABASEPALLET");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Riavviare Brimlo Desk."));
    EXPECT_EQ(dialogs.shown[0].content,
              QStringLiteral("Hai modificato la scelta della tipologia del database.\r\n\r\n"
                             "Ti consigliamo di riavviare il programma per rendere effettive le "
                             "modifiche apportate."));
    EXPECT_TRUE(window->sAzioneConferma.isEmpty());
    EXPECT_EQ(bMain::nDatabasePallet, 2);
    EXPECT_EQ(readAll(choiceFile()).size(), 51);

    restart();
    EXPECT_EQ(bMain::nDatabasePallet, 2);
    EXPECT_EQ(window->ConnectionOf(window->rstBoxes.get()), bMain::cnDati);
    EXPECT_EQ(control("ID_DATABASEPALLET")->listIndex(), 2);
}

// The choice is dropped while another command runs (an optimisation waiting
// for the engine); the combo must not go on showing it, nor the close store it.
TEST_F(WindowTest, ADatabaseChoiceMadeWhileACommandRunsIsNeitherTakenNorShown) {
    const qint16 inUse = bMain::nDatabasePallet;
    const int other = inUse == 2 ? 1 : 2;
    fMain::setCommandRunner([&](fMain& w, const fMain::RibbonCommand&) {
        control("ID_DATABASEPALLET")->setListIndex(other);
        w.CmdBars_Execute(control("ID_DATABASEPALLET"));
    });
    execute("ID_STATISTICHECONTAINER");
    fMain::setCommandRunner(nullptr);
    EXPECT_EQ(bMain::nDatabasePallet, inUse);
    EXPECT_EQ(control("ID_DATABASEPALLET")->listIndex(), inUse);
    restart();
    EXPECT_EQ(bMain::nDatabasePallet, inUse) << "the close stores the choice in use";
}

TEST_F(WindowTest, AComboWithoutAChoiceStoresZeroWhichOpensTheDefaultDatabase) {
    control("ID_DATABASECONTAINER")->setListIndex(0);
    execute("ID_DATABASECONTAINER");
    EXPECT_TRUE(readAll(choiceFile()).startsWith("Container...: 0\r\n"));
    restart();
    EXPECT_EQ(bMain::nDatabaseContainer, 0);
    EXPECT_EQ(window->ConnectionOf(window->rstContainers.get()), bMain::cnDati);
    EXPECT_EQ(control("ID_DATABASECONTAINER")->listIndex(), 0);
}

// A choice the full disk does not take is said alone, naming the file, and
// never followed by the advice to restart: the file, the choice in use and
// the combo stay as they were. Once the disk has room, the same choice is
// saved and the restart advised.
TEST_F(WindowTest, AChoiceThatCannotBeWrittenIsSaidAloneAndChangesNothing) {
    writeFile(choiceFile(), DatabaseChoiceFile::text(1, 1, 2));
    control("ID_DATABASECONTAINER")->setListIndex(2);
    {
        // A full disk makes the write fail.
        FaultyDisk disk;
        disk.addPlainFiles(QFileInfo(choiceFile()).absolutePath() + '/', FaultyDisk::Full);
        execute("ID_DATABASECONTAINER");
    }
    EXPECT_EQ(readAll(choiceFile()), DatabaseChoiceFile::text(1, 1, 2));
    EXPECT_EQ(bMain::nDatabaseContainer, 1);
    EXPECT_EQ(control("ID_DATABASECONTAINER")->listIndex(), 1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Scelta del database non salvata."));
    EXPECT_TRUE(dialogs.shown[0].content.contains(u'"' + choiceFile() + u'"'))
        << dialogs.shown[0].content.toStdString();
    EXPECT_FALSE(dialogs.shown[0].content.contains("Routine:"));

    dialogs.shown.clear();
    control("ID_DATABASECONTAINER")->setListIndex(2);
    execute("ID_DATABASECONTAINER");
    EXPECT_EQ(readAll(choiceFile()), DatabaseChoiceFile::text(2, 1, 2));
    EXPECT_EQ(bMain::nDatabaseContainer, 2);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Riavviare Brimlo Desk."));
}

// The choice file's permissions are the planner's: a read-only one is left
// as it is and the failure is said as for any file that cannot be written;
// a writable one is rewritten and keeps who may read and write it.
TEST_F(WindowTest, TheChoiceFileKeepsItsPermissionsAndAReadOnlyOneIsNotWritten) {
    const struct {
        const char* name;
        mode_t mode;
        bool written;
    } cases[] = {
        {"read-only for everyone", 0444, false},
        {"read-only for its owner", 0464, false},
        {"owner and group only", 0640, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(choiceFile());
        writeFile(choiceFile(), DatabaseChoiceFile::text(1, 1, 2));
        ASSERT_EQ(::chmod(QFile::encodeName(choiceFile()).constData(), c.mode), 0);
        bMain::nDatabaseContainer = 1;
        dialogs.shown.clear();
        control("ID_DATABASECONTAINER")->setListIndex(2);
        execute("ID_DATABASECONTAINER");
        EXPECT_EQ(readAll(choiceFile()), c.written ? DatabaseChoiceFile::text(2, 1, 2)
                                                   : DatabaseChoiceFile::text(1, 1, 2));
        EXPECT_EQ(bMain::nDatabaseContainer, c.written ? 2 : 1);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(choiceFile()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        ASSERT_EQ(dialogs.shown.size(), 1);
        if (!c.written) {
            const QString& said = dialogs.shown[0].content;
            EXPECT_EQ(dialogs.shown[0].mainInstruction,
                      QStringLiteral("Scelta del database non salvata."));
            EXPECT_TRUE(said.contains(choiceFile() + "\" è in sola lettura")) << said.toStdString();
        }
    }
}

TEST_F(WindowTest, TheChoiceFileHoldsThreeLabelledLines) {
    const struct {
        qint16 c, p, a;
        const char* text;
    } cases[] = {
        {1, 1, 2, "Container...: 1\r\nPallet......: 1\r\nArticoli....: 2\r\n"},
        {0, 2, -1, "Container...: 0\r\nPallet......: 2\r\nArticoli....: -1\r\n"},
        {12, 1, 1, "Container...: 12\r\nPallet......: 1\r\nArticoli....: 1\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseChoiceFile::text(c.c, c.p, c.a), QByteArray(c.text));
}

TEST_F(WindowTest, ClosingTheWindowSavesThePendingGridEdits) {
    window->rstColor->MoveFirst();
    window->rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(4242);
    const auto connection = bMain::cnLocale;
    window->close();
    auto rs = connection->Execute(
        QStringLiteral("select count(*) as N from AN03_COLORDEFAULT where AN03_COLOR = 4242"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toInt(), 1);
}

TEST_F(WindowTest, AFailedSaveOnCloseAsksAndNoKeepsTheWindowOpen) {
    for (int answer : {int(TaskDialog::NoButton), int(TaskDialog::YesButton)}) {
        SCOPED_TRACE(answer);
        DialogRecorder asked(answer);
        window->rstContainers->MoveFirst();
        window->rstContainers->Fields(QStringLiteral("MG01_NAME"))
            .setValue(QStringLiteral("Bilico"));
        window->close();
        ASSERT_EQ(asked.shown.size(), 2);
        EXPECT_EQ(asked.shown[1].mainInstruction, QStringLiteral("Modifiche non salvate."));
        EXPECT_EQ(window->isVisible(), answer == TaskDialog::NoButton);
        if (answer == TaskDialog::NoButton)
            window->rstContainers->CancelUpdate();
    }
}

// A way the planner leaves the window, or runs a command, over an edit.
struct Leaving {
    const char* name;
    // The ribbon command, or none for the window's close button.
    const char* command;
    // Whether the window asks before it closes.
    bool closes;
};

void PrintTo(const Leaving& way, std::ostream* os) {
    *os << way.name;
}

const Leaving kLeavings[] = {
    {"CloseButton", nullptr, true},
    {"ExitCommand", "ID_ESCI", true},
    {"PanelCommand", "ID_PALLET", false},
};

using RefusedEditCase = std::tuple<Leaving, RefusedCommit::Cause>;

// An edit of a container that the data file refuses to store: another
// workstation reads it past the layer's wait, or its disk is full. One box
// in the planner's words says which grid's edits were not saved and why,
// naming the file, never the error report; a close asks in that same box,
// and No keeps the window and the edit; the file keeps what it held. Once
// the file takes writes, the next close stores the edit without a word.
class RefusedEdit : public WindowTest, public ::testing::WithParamInterface<RefusedEditCase> {
protected:
    QVariant storedCost(const QVariant& id) {
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        return otherWorkstation
            .Execute(QStringLiteral("select MG01_COSTO from MG01_CONTAINERS where MG01_ID = ") +
                     id.toString())
            ->Fields(0)
            .Value();
    }

    RefusedCommit refused; // watches the connections start-up opens
};

TEST_P(RefusedEdit, IsSaidOnceInThePlannersWordsAndKept) {
    const auto& [way, cause] = GetParam();
    window->rstContainers->MoveFirst();
    const QVariant id = window->rstContainers->Fields(QStringLiteral("MG01_ID")).Value();
    const QVariant costBefore = storedCost(id);
    window->rstContainers->Fields(QStringLiteral("MG01_COSTO")).setValue(1234);
    const QString file = bMain::sDbLocale;

    DialogRecorder asked(TaskDialog::NoButton);
    refused.arm(file, cause, QStringLiteral("MG01_CONTAINERS"));
    if (way.command)
        execute(QString::fromLatin1(way.command));
    else
        window->close();
    ASSERT_TRUE(refused.came());
    refused.clear();

    ASSERT_EQ(asked.shown.size(), 1) << asked.shown.value(0).content.toStdString();
    const TaskDialog::Message& told = asked.shown[0];
    EXPECT_EQ(told.mainInstruction, QStringLiteral("Modifiche non salvate."));
    EXPECT_EQ(told.content.contains(QStringLiteral("Chiudere comunque il programma?")), way.closes);
    for (const QString& words : QStringList{window->gridCamion->name(), u'"' + file + u'"',
                                            cause == RefusedCommit::FileInUse
                                                ? QStringLiteral("è aperto in un altro programma")
                                                : QStringLiteral("è pieno")})
        EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
    EXPECT_FALSE(told.content.contains(QStringLiteral("Routine"))) << told.content.toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(storedCost(id), costBefore);
    EXPECT_EQ(window->rstContainers->Fields(QStringLiteral("MG01_COSTO")).Value().toInt(), 1234);

    asked.shown.clear();
    window->close();
    EXPECT_TRUE(asked.shown.isEmpty()) << asked.shown.value(0).content.toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedCost(id).toInt(), 1234);
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Ways, RefusedEdit,
                         ::testing::Combine(::testing::ValuesIn(kLeavings),
                                            ::testing::Values(RefusedCommit::FileInUse,
                                                              RefusedCommit::DiskFull)),
                         [](const ::testing::TestParamInfo<RefusedEditCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    ::testing::PrintToString(std::get<1>(info.param));
                         });

TEST_F(WindowTest, AFailedOpeningLeavesTheSaveOfTheLiveRecordsetsOn) {
    bMain::cnDati->Close();
    window->InizialieRecordset();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].content.contains("Routine: fMain.InizialieRecordset()"));
    EXPECT_FALSE(window->bCaricamentoRecordset);
    // Recordsets left on the closed connection are skipped without a report;
    // those on a live one are still saved.
    window->rstColor->MoveFirst();
    window->rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(777);
    EXPECT_TRUE(window->AggiornaTuttiRecordset());
    EXPECT_EQ(dialogs.shown.size(), 1);
    auto rs = bMain::cnLocale->Execute(
        QStringLiteral("select count(*) as N from AN03_COLORDEFAULT where AN03_COLOR = 777"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toInt(), 1);
}

TEST_F(WindowTest, TheResultRecordsetsAreNotSavedBeforeACommand) {
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNUM, MG07_CONTCOUNT) "
        "VALUES (1, 1, 1)"));
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_BOXCODE, MG04_CONTID_MG01, MG04_CONTNUM, "
                       "MG04_CONTCOUNT, MG04_ORDER) VALUES ('P1', 1, 1, 1, 1)"));
    window->InizialieRecordsetOptim();
    window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).setValue(QStringLiteral("P9"));
    window->bCaricamentoRecordset = false;
    EXPECT_TRUE(window->AggiornaTuttiRecordset());
    auto rs = bMain::cnTemp->Execute(QStringLiteral("select MG04_BOXCODE from MG04_OPTIMIZED"));
    EXPECT_EQ(rs->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(), QStringLiteral("P1"));
    // While the recordsets are being opened nothing is saved at all.
    window->rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(31337);
    window->bCaricamentoRecordset = true;
    EXPECT_TRUE(window->AggiornaTuttiRecordset());
    window->bCaricamentoRecordset = false;
    rs = bMain::cnLocale->Execute(
        QStringLiteral("select count(*) as N from AN03_COLORDEFAULT where AN03_COLOR = 31337"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toInt(), 0);
    window->rstColor->CancelUpdate();
    window->rstOptim->CancelUpdate();
}

// What the help viewer showed while it was open.
struct HelpSeen {
    bool shown = false;
    QString title;
    QString page;
    bool found = false;
    bool menuShown = false;
    QString text;
    QSize size;
    bool history = false;
};

// Runs the help command and reads the viewer it opens; `whileOpen` then
// works in the viewer before it is closed.
HelpSeen helpShownBy(const std::function<void()>& command,
                     const std::function<void(fHelp&)>& whileOpen = {}) {
    HelpSeen seen;
    // Polled: the command may run the event loop before the viewer opens.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* help = qobject_cast<fHelp*>(QApplication::activeModalWidget());
        if (!help)
            return;
        poll.stop();
        seen = {true,
                help->windowTitle(),
                help->currentPage(),
                help->pageFound(),
                !help->menuBar()->isHidden(),
                help->webHelp->toPlainText(),
                help->size(),
                help->webHelp->isBackwardAvailable()};
        if (whileOpen)
            whileOpen(*help);
        help->close();
    });
    poll.start(0);
    command();
    return seen;
}

TEST_F(WindowTest, HelpOpensThePageOfThePanelOnViewWithTheTopicMenu) {
    const struct {
        const char* panel;
        const char* page;
    } cases[] = {{"ID_COMPANY", "Pallet.htm"},
                 {"ID_CLIENTI", "Clienti.htm"},
                 {"ID_CAMION", "Container.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        execute(QString::fromLatin1(c.panel));
        const HelpSeen help = helpShownBy([&] { execute("ID_HELP"); });
        ASSERT_TRUE(help.shown);
        EXPECT_EQ(help.title, QStringLiteral("Guida"));
        EXPECT_EQ(help.page, bMain::sPathHelp + QString::fromLatin1(c.page));
        EXPECT_TRUE(help.found);
        EXPECT_TRUE(help.menuShown);
        EXPECT_TRUE(help.text.size() > 100);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(WindowTest, EveryHelpOpeningLoadsAFreshViewer) {
    execute("ID_CLIENTI");
    const HelpSeen first = helpShownBy([&] { execute("ID_HELP"); },
                                       [](fHelp& help) {
                                           help.resize(1200, 700);
                                           help.findChild<QAction*>("mnuNazioni")->trigger();
                                       });
    ASSERT_TRUE(first.shown);
    EXPECT_TRUE(window->findChildren<fHelp*>().isEmpty()) << "the closed viewer is kept";

    const HelpSeen second = helpShownBy([&] { execute("ID_HELP"); });
    ASSERT_TRUE(second.shown);
    EXPECT_EQ(second.size, QSize(900, 500));
    EXPECT_EQ(second.page, bMain::sPathHelp + "Clienti.htm");
    EXPECT_FALSE(second.history);
}

TEST_F(WindowTest, HelpOpensAfterTheWindowWasClosedAndStartedAgain) {
    restart();
    const HelpSeen help = helpShownBy([&] { execute("ID_HELP"); });
    EXPECT_TRUE(help.shown) << "the closed window left something that ends every modal loop";
    EXPECT_EQ(help.page, bMain::sPathHelp + "Container.htm");
}

TEST_F(WindowTest, AMissingHelpPageShowsNotFoundInsideTheViewer) {
    QFile::remove(bMain::sPathHelp + "Nazioni.htm");
    execute("ID_NAZIONI");
    const HelpSeen help = helpShownBy([&] { execute("ID_HELP"); });
    ASSERT_TRUE(help.shown);
    EXPECT_FALSE(help.found);
    EXPECT_TRUE(help.text.contains("Pagina non trovata"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(WindowTest, EveryTopicOfTheHelpMenuHasItsPage) {
    fHelp help;
    for (const fHelp::Topic& topic : fHelp::kTopics) {
        SCOPED_TRACE(topic.page);
        help.findChild<QAction*>(QString::fromLatin1(topic.name))->trigger();
        EXPECT_TRUE(help.pageFound());
        EXPECT_EQ(help.currentPage(), bMain::sPathHelp + QString::fromLatin1(topic.page));
    }
}

TEST_F(WindowTest, TheAboutBoxShowsTheVersionWithTwoMinorDigits) {
    const struct {
        int major, minor;
        const char* text;
    } cases[] = {{4, 5, "4.05"}, {4, 12, "4.12"}, {4, 0, "4.00"}, {1, 117, "1.17"}};
    for (const auto& c : cases)
        EXPECT_EQ(fInfoSu::VersionText(c.major, c.minor), QString::fromLatin1(c.text));
    closeNextModal();
    execute("ID_INFO");
    auto* about = window->findChild<fInfoSu*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->lblVersion->text(), fInfoSu::VersionText(1, 17));
    EXPECT_FALSE(about->Link->isHidden());
    EXPECT_TRUE(about->lblTitleApp->isHidden());
}

// Borderless, the about box still has its title, the program's name among
// the desktop's windows.
TEST_F(WindowTest, TheAboutBoxIsTitledAfterTheProgram) {
    closeNextModal();
    execute("ID_INFO");
    auto* about = window->findChild<fInfoSu*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su Brimlo Desk"));

    AppTitle::setTitle(QString::fromLatin1(AppTitle::kClientTitle));
    const fInfoSu client;
    AppTitle::setTitle(QString::fromLatin1(AppTitle::kNormalTitle));
    EXPECT_EQ(client.windowTitle(), QStringLiteral("Informazioni su Lestaro"));
}

class BrokenRibbonTest : public WindowTest {
protected:
    void prepare() override {
        writeFile(dataFolder() + "Layout.dll", "<commandbars version=\"1\"><ribbon><tab");
    }
};

TEST_F(BrokenRibbonTest, TheWindowStillOpensWithItsStatusBarAndNamesTheFile) {
    ASSERT_GE(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].content.contains("Layout.dll"));
    EXPECT_TRUE(dialogs.shown[0].content.contains("Routine: fMain.Form_Initialize()"));
    ASSERT_NE(window->stBar, nullptr);
    EXPECT_EQ(window->stBar->paneCount(), 9);
    EXPECT_EQ(window->stBar->pane(5)->text(), QStringLiteral("Nessun percorso"));
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    // Without combos the close stores nothing over the choice file.
    writeFile(choiceFile(), DatabaseChoiceFile::text(2, 2, 1));
    window->close();
    EXPECT_EQ(readAll(choiceFile()), DatabaseChoiceFile::text(2, 2, 1));
}

} // namespace
