// The ribbon as the planner uses it: every command key reaches its action
// through the dispatcher, the panel buttons behave as one group, the
// pending grid edits are saved first, and a failed save stops the commands
// that work on the tables.
#include "mainwindowfixture.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "services/keyeddictionary.h"

#include <QGuiApplication>
#include <QPushButton>

namespace {

// The fixture records which action each control reaches instead of running it. Each check that
// uses record() clears m_reached first, then compares the whole list, so a control that reaches no
// action or reaches two fails as clearly as one that reaches the wrong action.
class DispatcherTest : public MainWindowFixture {
protected:
    // Runs the commands through a recorder: which action a control reached.
    void record() {
        // The runner is set on fMain, not on the window, and the lambda captures the fixture. Each
        // command the dispatcher lets through therefore adds exactly one entry to m_reached.
        fMain::setCommandRunner(
            [this](fMain&, const fMain::RibbonCommand& command) { m_reached << command.action; });
    }

    // Holds the actions reached, in order, since the last clear.
    QStringList m_reached;
};

// Pairs a command key and a CommandBarControl type with the action name the runner should receive
// for that pair.
struct RouteCase {
    const char* key;
    int type;
    const char* action;
};

TEST_F(DispatcherTest, EveryRibbonKeyReachesItsAction) {
    // The Popup and CheckBox rows are routed like the others, but the coverage check below leaves
    // them out, because it compares only against button and combo commands.
    const RouteCase cases[] = {
        {"ID_CAMION", CommandBarControl::Button, "picCamion"},
        {"ID_PALLET", CommandBarControl::Button, "picPallet"},
        {"ID_ARTICOLI", CommandBarControl::Button, "picArticoli"},
        {"ID_OTTIMIZZA", CommandBarControl::Button, "picOptim"},
        {"ID_DESTINAZIONI", CommandBarControl::Button, "picProvince"},
        {"ID_NAZIONI", CommandBarControl::Button, "picCountry"},
        {"ID_DEFAULTCOLOR", CommandBarControl::Button, "picColor"},
        {"ID_CLIENTI", CommandBarControl::Button, "picClienti"},
        {"ID_COMPANY", CommandBarControl::Button, "picPosAzienda"},
        {"ID_PIANI_DI_CARICO", CommandBarControl::Button, "picPDC"},
        {"ID_OPTIM_COST", CommandBarControl::Button, "OttimizzaMagazzino with costs"},
        {"ID_OPTIM_CONT", CommandBarControl::Button, "OttimizzaMagazzino"},
        {"ID_VISUAL3D", CommandBarControl::Button, "showViewer3D(0)"},
        {"ID_VISUALIZZA3D", CommandBarControl::Button, "showViewer3D(1)"},
        {"ID_VIEWROUTEMAPS", CommandBarControl::Button, "VisualPercorsoPDC"},
        {"ID_CUSTNEAR", CommandBarControl::Button, "showNearbyCustomers"},
        {"ID_STATISTICHEPIANIDICARICO", CommandBarControl::Button, "StampaStatistichePdC_CUSTOM"},
        {"ID_STATISTICHECONTAINER", CommandBarControl::Button, "StampaStatisticheContainer"},
        {"ID_STAMPALISTADICARICO", CommandBarControl::Button, "StampaListaDiCaricoDaPDC"},
        {"ID_IMPORTDATA", CommandBarControl::Button, "showImport(0)"},
        {"ID_BACKUPDB", CommandBarControl::Button, "cFunction.BakupDatabase"},
        {"ID_RESTOREDB", CommandBarControl::Button, "cFunction.RestoreDatabase"},
        {"ID_IMPOSTAPERCORSODATABASE", CommandBarControl::Button,
         "cFunction.AttachDatabaseAndShare"},
        {"ID_COLLEGATIALDATABASELOCALE", CommandBarControl::Button,
         "cFunction.AttachDatabaseLocal"},
        {"ID_HELP", CommandBarControl::Button, "fHelp"},
        {"ID_INFO", CommandBarControl::Button, "fInfoSu"},
        {"ID_HOMEPAGE", CommandBarControl::Button, "home page"},
        {"ID_EMAIL", CommandBarControl::Button, "support mail"},
        {"ID_ESCI", CommandBarControl::Button, "Form_Unload"},
        {"ID_PDC_FILTER_ANNO", CommandBarControl::ComboBox, "PdcFiltra"},
        {"ID_PDC_FILTER_CLIENTE", CommandBarControl::ComboBox, "PdcFiltra"},
        {"ID_DATABASECONTAINER", CommandBarControl::ComboBox, "SaveComboDatabaseChoose"},
        {"ID_DATABASEPALLET", CommandBarControl::ComboBox, "SaveComboDatabaseChoose"},
        {"ID_DATABASEARTICOLI", CommandBarControl::ComboBox, "SaveComboDatabaseChoose"},
        {"ID_SCELTADATABASE", CommandBarControl::Popup, "SetComboDatabaseChoose"},
        {"ID_SUGGERIMENTI", CommandBarControl::CheckBox, "check box 1055"},
    };
    // The recorder must be in place before the first execute, or the commands would really run.
    record();
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Clearing per case makes each expectation see only what this one control reached.
        m_reached.clear();
        execute(QString::fromLatin1(c.key), c.type);
        EXPECT_EQ(m_reached, QStringList{QString::fromLatin1(c.action)});
    }
    // The table covers every command the dispatcher knows.
    QStringList known;
    // Every button command counts. Combo commands count only when their key starts with "ID_", so
    // other combo keys are outside this check.
    for (const auto& command : fMain::ButtonCommands())
        known << command.key;
    for (const auto& command : fMain::ComboCommands())
        if (command.key.startsWith(QLatin1String("ID_")))
            known << command.key;
    QStringList tested;
    // Only Button and ComboBox rows are counted here, which matches the two sources gathered
    // above.
    for (const RouteCase& c : cases)
        if (c.type == CommandBarControl::Button || c.type == CommandBarControl::ComboBox)
            tested << QString::fromLatin1(c.key);
    // Both lists are sorted so that order does not matter. A key listed twice on one side would
    // still make them differ.
    known.sort();
    tested.sort();
    EXPECT_EQ(known, tested);
}

TEST_F(DispatcherTest, ControlsWithoutACommandDoNothingMore) {
    record();
    // ID_NESSUNO appears in no command table, so a Button with that key reaches nothing.
    CommandBarControl unknownButton(CommandBarControl::Button, 9001, QStringLiteral("ID_NESSUNO"));
    // ID_CAMION does route as a Button, so this line shows that the control type is part of the
    // match, not just the key.
    CommandBarControl otherType(CommandBarControl::NoType, 9002, QStringLiteral("ID_CAMION"));
    window->CmdBars_Execute(&unknownButton);
    window->CmdBars_Execute(&otherType);
    // ID_STATS_ANNO is a control execute can reach, but it has no command behind it.
    execute(QStringLiteral("ID_STATS_ANNO"));
    // Nothing was recorded from any of the three controls.
    EXPECT_TRUE(m_reached.isEmpty());
}

struct PanelCase {
    const char* key;
    const char* panel;
    int button;
    const char* helpPage;
};

// No recorder is set here, so panel switching really runs. ID_CAMION comes last, so the loop ends
// with the same panel in front as at the start. ID_COMPANY expects the same help page as
// ID_PALLET.
TEST_F(DispatcherTest, APanelCommandShowsItsPanelAndChecksOnlyItsButton) {
    const PanelCase cases[] = {
        {"ID_PALLET", "picPallet", 1022, "Pallet.htm"},
        {"ID_ARTICOLI", "picArticoli", 1024, "Articoli.htm"},
        {"ID_OTTIMIZZA", "picOptim", 1025, "RisultatoCorrente.htm"},
        {"ID_DESTINAZIONI", "picProvince", 1026, "Destinazioni.htm"},
        {"ID_NAZIONI", "picCountry", 1027, "Nazioni.htm"},
        {"ID_DEFAULTCOLOR", "picColor", 1031, "ColoriDiDefault.htm"},
        {"ID_CLIENTI", "picClienti", 1032, "Clienti.htm"},
        {"ID_COMPANY", "picPosAzienda", 1034, "Pallet.htm"},
        {"ID_PIANI_DI_CARICO", "picPDC", 1058, "PianiDiCarico.htm"},
        {"ID_CAMION", "picCamion", 1021, "Container.htm"},
    };
    // Before any command, the camion panel is in front and the current page is ID_CAMION.
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    EXPECT_EQ(window->sPaginaCorrente, QStringLiteral("ID_CAMION"));
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.key);
        execute(QString::fromLatin1(c.key));
        EXPECT_EQ(window->PanelInFront()->objectName(), QString::fromLatin1(c.panel));
        // A one-element list means exactly one panel button is checked after each switch.
        EXPECT_EQ(checkedPanelButtons(), QList<int>{c.button});
        EXPECT_EQ(window->sPaginaCorrente, QString::fromLatin1(c.key));
        // The help page is derived only from the current page key, so it follows the last panel
        // command.
        EXPECT_EQ(fMain::HelpPageOf(window->sPaginaCorrente), QString::fromLatin1(c.helpPage));
        // Only the panel in front is shown; the others are hidden.
        for (QWidget* panel : window->Panels())
            EXPECT_EQ(panel->isHidden(), panel != window->PanelInFront())
                << panel->objectName().toStdString();
    }
    // Switching panels shows no message at all.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DispatcherTest, TheResultPanelEnablesItsButtonsOnlyWithPlacedPallets) {
    // With the optimisation tables still empty, both result buttons stay disabled.
    execute(QStringLiteral("ID_OTTIMIZZA"));
    EXPECT_FALSE(window->btnOptimSalva->isEnabled());
    EXPECT_FALSE(window->btnOptimCreaPDC->isEnabled());

    // These two rows share container id 1, number 1 and count 1, which makes the pallet 'P1'
    // placed in a container.
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNUM, MG07_CONTCOUNT) "
        "VALUES (1, 1, 1)"));
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_BOXCODE, MG04_CONTID_MG01, MG04_CONTNUM, "
                       "MG04_CONTCOUNT, MG04_ORDER) VALUES ('P1', 1, 1, 1, 1)"));
    // The recordset is reloaded and the panel shown again. The buttons are only checked after this
    // second ID_OTTIMIZZA, once the placed pallet is visible to the window.
    window->InizialieRecordsetOptim();
    execute(QStringLiteral("ID_OTTIMIZZA"));
    EXPECT_TRUE(window->btnOptimSalva->isEnabled());
    EXPECT_TRUE(window->btnOptimCreaPDC->isEnabled());
}

TEST_F(DispatcherTest, AnOptimisationWithoutSelectedPalletsChangesNothing) {
    // Both optimisation commands must refuse the same way.
    for (const char* key : {"ID_OPTIM_COST", "ID_OPTIM_CONT"}) {
        SCOPED_TRACE(key);
        dialogs.shown.clear();
        execute(QStringLiteral("ID_PALLET"));
        // A selection made and taken back again counts as none.
        window->dicMagSel = std::make_unique<KeyedDictionary>();
        window->dicMagSel->Add(QStringLiteral("K1"), false);
        execute(QString::fromLatin1(key));
        // The refusal is exactly one message, with the wording checked below.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Nessun pallet selezionato."));
        EXPECT_EQ(dialogs.shown[0].content,
                  QStringLiteral("Selezionare almeno un pallet dal magazzino."));
        // The pallet panel stays in front with only its button checked, and no busy cursor is left
        // set.
        EXPECT_EQ(window->PanelInFront(), window->picPallet);
        EXPECT_EQ(checkedPanelButtons(), QList<int>{1022});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Dropping the selection makes the next key, and later tests, start without one.
        window->dicMagSel.reset();
    }
}

// Costs are weighed (kind 1) only when asked for and at least two containers are available. For
// example, (true, 1) gives 0, (true, 2) gives 1, and (false, 9) stays 0.
TEST_F(DispatcherTest, TheOptimisationWeighsCostsOnlyWithTwoContainerTypes) {
    const struct {
        bool withCosts;
        long available;
        short kind;
    } cases[] = {{true, 0, 0},  {true, 1, 0},  {true, 2, 1}, {true, 5, 1},
                 {false, 1, 0}, {false, 2, 0}, {false, 9, 0}};
    // On failure, the message names both inputs of the case.
    for (const auto& c : cases)
        EXPECT_EQ(fMain::OptimisationKind(c.withCosts, c.available), c.kind)
            << c.withCosts << " " << c.available;
}

TEST_F(DispatcherTest, ACheckBoxSetsBox1055ToTheOppositeOfTheExecutedOne) {
    // This is the check box that the key table routes as "check box 1055".
    CommandBarControl* tips = window->CmdBars->findControl(CommandBarControl::CheckBox, 1055);
    ASSERT_NE(tips, nullptr);
    // A second check box that is not part of the ribbon.
    CommandBarControl other(CommandBarControl::CheckBox, 9003, QStringLiteral("ID_ALTRO"));
    const struct {
        CommandBarControl* executed;
        bool executedChecked;
        bool tipsAfter;
    } cases[] = {
        {tips, false, true}, {tips, true, false}, {&other, false, true}, {&other, true, false}};
    for (const auto& c : cases) {
        // The executed box's state is set before the call. Box 1055 must end up opposite to it,
        // whichever box was executed.
        c.executed->setChecked(c.executedChecked);
        window->CmdBars_Execute(c.executed);
        EXPECT_EQ(tips->isChecked(), c.tipsAfter);
        // Executing the other box changes only box 1055, never the other box itself.
        if (c.executed == &other) {
            EXPECT_EQ(other.isChecked(), c.executedChecked);
        }
    }
}

// The stored colour of the default colour at a position.
int storedColour(int position) {
    // Reads straight from the database, not through rstColor, so it sees only what has been saved.
    auto rs = bMain::cnLocale->Execute(
        QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where AN03_POS = ") +
        QString::number(position));
    return rs->Fields(QStringLiteral("AN03_COLOR")).Value().toInt();
}

TEST_F(DispatcherTest, ACommandArrivingWhileAnotherRunsIsIgnored) {
    int runs = 0;
    // Each outer run immediately executes ID_PALLET again from inside the runner.
    fMain::setCommandRunner([&](fMain& w, const fMain::RibbonCommand&) {
        ++runs;
        // The second click arrives while the first command still runs.
        w.CmdBars_Execute(control(QStringLiteral("ID_PALLET")));
    });
    execute(QStringLiteral("ID_STATISTICHECONTAINER"));
    // One run means the nested ID_PALLET was dropped while the first command was still under way.
    EXPECT_EQ(runs, 1);
    // Once the first command ends, the same key runs normally, so the guard is released after it.
    execute(QStringLiteral("ID_PALLET"));
    EXPECT_EQ(runs, 2);
}

// Help, the about box and the web links only read and open: they run while
// another command runs, and without saving the pending edits first, which
// belong to the command under way.
TEST_F(DispatcherTest, HelpAboutAndTheWebLinksRunWhileAnotherCommandRuns) {
    const struct {
        const char* key;
        bool runs;
    } cases[] = {{"ID_HELP", true},        {"ID_INFO", true},     {"ID_HOMEPAGE", true},
                 {"ID_EMAIL", true},       {"ID_PALLET", false},  {"ID_BACKUPDB", false},
                 {"ID_OPTIM_CONT", false}, {"ID_VISUAL3D", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QStringList reached;
        // From the second recorded key on, the runner returns at once. Only the outer command
        // edits and nests.
        fMain::setCommandRunner([&](fMain& w, const fMain::RibbonCommand& command) {
            reached << command.key;
            if (reached.size() > 1)
                return;
            // The first colour row is changed in the recordset without being saved, then the
            // case's key is executed while the outer command still runs.
            window->rstColor->MoveFirst();
            const int position =
                window->rstColor->Fields(QStringLiteral("AN03_POS")).Value().toInt();
            window->rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(4242);
            w.CmdBars_Execute(control(QString::fromLatin1(c.key)));
            // The stored colour must be unchanged, showing that the nested control did not save
            // the outer command's edit.
            EXPECT_NE(storedColour(position), 4242) << "saved under the running command";
            // Discarding the edit lets the next case start from the stored value.
            window->rstColor->CancelUpdate();
        });
        execute(QStringLiteral("ID_STATISTICHECONTAINER"));
        QStringList expected{QStringLiteral("ID_STATISTICHECONTAINER")};
        // Only the four read-only commands appear a second time in the expected list.
        if (c.runs)
            expected << QString::fromLatin1(c.key);
        EXPECT_EQ(reached, expected);
    }
}

TEST_F(DispatcherTest, EveryControlFirstSavesThePendingGridEdits) {
    record();
    // Pre-incrementing from 111 writes 112, 113, 114 and 115, so each case sets a value the row
    // did not hold.
    int colour = 111;
    // The key with no command, a check box and a popup are included, so the save cannot depend on
    // a command being found.
    for (const char* key : {"ID_STATS_ANNO", "ID_CAMION", "ID_SUGGERIMENTI", "ID_SCELTADATABASE"}) {
        SCOPED_TRACE(key);
        window->rstColor->MoveFirst();
        const int position = window->rstColor->Fields(QStringLiteral("AN03_POS")).Value().toInt();
        window->rstColor->Fields(QStringLiteral("AN03_COLOR")).setValue(++colour);
        // This precondition makes the check after execute prove that a save happened.
        ASSERT_NE(storedColour(position), colour);
        execute(QString::fromLatin1(key));
        EXPECT_EQ(storedColour(position), colour);
    }
}

TEST_F(DispatcherTest, AFailedSaveStopsTheCommandsThatWorkOnTheTables) {
    const struct {
        const char* key;
        bool goesOn;
    } cases[] = {
        {"ID_STATISTICHECONTAINER", false},
        {"ID_BACKUPDB", false},
        {"ID_OPTIM_CONT", false},
        {"ID_PALLET", true},
        {"ID_HELP", true},
        {"ID_SCELTADATABASE", true},
        // The combos show the new choice already: the list and the choice
        // file follow it.
        {"ID_PDC_FILTER_ANNO", true},
        {"ID_PDC_FILTER_CLIENTE", true},
        {"ID_DATABASECONTAINER", true},
        {"ID_DATABASEPALLET", true},
        {"ID_DATABASEARTICOLI", true},
    };
    record();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A container renamed to the name of another is refused by the table.
        window->rstContainers->MoveFirst();
        // The rename stays pending in the recordset until a control triggers the save.
        window->rstContainers->Fields(QStringLiteral("MG01_NAME"))
            .setValue(QStringLiteral("bilico"));
        m_reached.clear();
        dialogs.shown.clear();
        execute(QString::fromLatin1(c.key));
        // goesOn says whether the recorder was reached after the save failed.
        EXPECT_EQ(!m_reached.isEmpty(), c.goesOn);
        // Whether the command goes on or not, the failed save produces exactly one message naming
        // AggiornaRecordSingolo.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].content.contains(
            QStringLiteral("Routine: fMain.AggiornaRecordSingolo()")));
        // Cancelling the refused rename lets the next case fail the same way, starting again from
        // the stored name.
        window->rstContainers->CancelUpdate();
    }
}

} // namespace
