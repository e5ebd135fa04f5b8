// The window while a long command works: the ribbon and the File menu show
// disabled every command that cannot run meanwhile, and a click on one does
// nothing; help, the about box and the web links run all the same; and once
// the command has ended every control has its state back.
#include "enginehold.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "routesfixture.h"

#include "import/fimport.h"
#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/commandbars/ribbonbar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

namespace {

// Each case runs one long command in the real main window and, while it works, checks every
// command-bar control from inside the message loop that the command lets run. Only help, the about
// box, the two web links and exit may then be enabled, and each control's widget must agree with
// it. Presses on the disabled controls must reach no command and change no list choice, tick or
// front panel. Where the main window takes clicks, help, the home page and the about box must
// reach the dispatcher. SetUp's command runner notes what is pressed only while `m_pressing` is
// set, and the test finally requires that the checks ran and that every control's enabled state is
// back.
class LongCommands;
struct LongCase {
    const char* name;
    // Lays out what the command needs and starts it, having whileItWorks()
    // called once while it works.
    std::function<void(LongCommands& test)> run;
    // Whether the command did its work to the end.
    std::function<bool(LongCommands& test)> done;
    // False when a window of the command's own stands modal in front of the
    // main window, which then takes no click at all.
    bool windowAnswers = true;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const LongCase& c, std::ostream* os) {
    *os << c.name;
}

class LongCommands : public RoutesFixture, public ::testing::WithParamInterface<LongCase> {
public:
    void SetUp() override {
        RoutesFixture::SetUp();
        // Points the run engine at this fixture's engine and clock, leaving the other two members
        // empty; TearDown resets the whole set.
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
        // A command that reaches the dispatcher while the long one works is
        // noted instead of run: help and the about box are modal.
        fMain::setCommandRunner([this](fMain& w, const fMain::RibbonCommand& command) {
            // True only during the presses in whileItWorks; at any other time commands run as
            // usual, so the long command itself and the preparing commands still work.
            if (m_pressing)
                reached << command.key;
            else
                command.run(w);
        });
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        OptimisationRunEngine::services() = {};
        RoutesFixture::TearDown();
    }

    // The moments a case stops the command at.
    void atTheNextEvent(const std::function<void()>& then = {}) {
        // A queued call runs only at a later turn of the message loop. Posted before the command
        // starts, it fires while the command is still working if that command spins the loop, and
        // after that the optional `then` runs inside the same turn.
        QMetaObject::invokeMethod(
            window,
            [this, then] {
                whileItWorks();
                if (then)
                    then();
            },
            Qt::QueuedConnection);
    }
    void whileTheEngineWorks() {
        // The checks run only on the first engine turn, because whileItWorks sets `held`. Every
        // turn, that first one included, then releases the hold so the engine can go on.
        hold.holdNext();
        clock.onEngineTurn = [this] {
            if (!held)
                whileItWorks();
            hold.release();
        };
    }

    void optimise() { execute(QStringLiteral("ID_OPTIM_CONT")); }
    bool optimised() const { return endedAsARun(dialogs.shown); }
    long loadPlans() const { return storedLoadPlans(); }

    // Whether each control is enabled, by control.
    std::map<CommandBarControl*, bool> enabledStates() const {
        std::map<CommandBarControl*, bool> states;
        for (CommandBarControl* c : window->CmdBars->controls())
            states[c] = c->isEnabled();
        return states;
    }

    fMain& w() { return *window; }
    // A ribbon command that asks for nothing.
    void runCommand(const char* key) { execute(QString::fromLatin1(key)); }
    // A command on the file copia.bkopt of the documents folder, chosen in
    // the file dialog: the backup of the local database into it, its
    // restore, its attach as the shared database.
    void onTheBackupFile(const char* key) {
        // The answerer returns the path with no dialog shown; TearDown clears it, so later cases
        // are not answered by this lambda.
        FileDialog::setAnswerer(
            [this](const FileDialog::Request&) { return path("documents/copia.bkopt"); });
        execute(QString::fromLatin1(key));
    }
    // "Esporta su Excel" of the pallets into the documents folder.
    void exportPallets() {
        FileDialog::setAnswerer(
            [this](const FileDialog::Request&) { return path("documents/pallet.htm"); });
        // Called directly on the window rather than through the ribbon, so it does not pass the
        // command runner.
        window->navMagazzino_EsportaExcel();
    }
    bool exported() const { return QFileInfo::exists(path("documents/pallet.htm")); }
    bool lastSaid(const char* instruction) const {
        return !dialogs.shown.isEmpty() &&
               dialogs.shown.last().mainInstruction == QString::fromUtf8(instruction);
    }
    // Whether the pallets grid and its bar take clicks.
    bool palletsTakeClicks() const {
        return window->gridPallet->isEnabled() && window->navMagazzino->isEnabled();
    }
    void openImportWindow() { execute(QStringLiteral("ID_IMPORTDATA")); }
    // Closes the import window once it is open in front of the main window.
    void closeTheImportWindow() {
        QMetaObject::invokeMethod(
            window,
            [this] {
                // Until the import window is the active modal widget, the lambda queues itself
                // again (through the event queue, not the stack) and tries at the next turn.
                auto* import = qobject_cast<fImport*>(QApplication::activeModalWidget());
                if (import == nullptr) {
                    closeTheImportWindow();
                    return;
                }
                // Set before closing, so the case's done() can tell that the window appeared at
                // all.
                importWindowShown = true;
                import->close();
            },
            Qt::QueuedConnection);
    }

    // Set by whileItWorks; the test asserts it to prove the mid-command checks ran at least once.
    bool held = false;
    // The count of stored load plans taken just before the create click, so that done() can expect
    // exactly one more.
    long plansBefore = 0;
    bool importWindowShown = false;
    using RoutesFixture::companyGeolocated;
    using RoutesFixture::customerGeolocated;
    using RoutesFixture::destinationGeolocated;
    using RoutesFixture::offerARun;
    using RoutesFixture::roadDistancesFetched;
    using RoutesFixture::routeOrdered;
    using RoutesFixture::startCompanyGeolocation;
    using RoutesFixture::startCustomerGeolocation;
    using RoutesFixture::startDestinationGeolocation;
    using RoutesFixture::startRoadDistances;
    using RoutesFixture::startRouteOrdering;

private:
    RibbonBar* ribbon() const { return window->CmdBars->ribbonBar(); }

    // A click on the control's widget, as the planner's: on a button or a
    // check box (its tab brought up first), the arrow down on a combo box,
    // the entry of the File menu.
    void press(CommandBarControl* control) {
        // A control without a ribbon widget is treated as a File menu entry. Every entry of that
        // menu whose text equals the control's caption is triggered.
        QWidget* widget = ribbon()->widgetOf(control);
        if (widget == nullptr) {
            for (QAction* entry : ribbon()->menuOf(nullptr)->actions())
                if (entry->text() == control->caption())
                    entry->trigger();
            return;
        }
        // The arrow down would move the combo's choice, which the listIndex snapshot in
        // whileItWorks then catches.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(combo, &down);
            return;
        }
        // The control's owning RibbonTab is selected first, so the click lands on a widget that is
        // on view.
        for (QObject* owner = control; owner != nullptr; owner = owner->parent())
            if (auto* tab = qobject_cast<RibbonTab*>(owner))
                ribbon()->setSelectedTab(tab);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    CommandBarControl* fileEntry(const char* key) const {
        // Yields the File menu control with the key, or nullptr when no entry has it.
        for (CommandBarControl* c : window->CmdBars->systemMenu())
            if (c->key() == QLatin1String(key))
                return c;
        return nullptr;
    }

    void whileItWorks() {
        // Set first, so the engine hook skips later turns even if an expectation below fails.
        held = true;
        const QList<CommandBarControl*> all = window->CmdBars->controls();
        for (CommandBarControl* c : all) {
            SCOPED_TRACE(c->key().toStdString());
            // The only controls allowed to stay enabled while a command works; any other enabled
            // control, or any of these disabled, fails the check.
            const bool alongside = c->key() == u"ID_HELP" || c->key() == u"ID_INFO" ||
                                   c->key() == u"ID_HOMEPAGE" || c->key() == u"ID_EMAIL" ||
                                   c->key() == u"ID_ESCI";
            EXPECT_EQ(c->isEnabled(), alongside);
            if (QWidget* widget = ribbon()->widgetOf(c)) {
                // Catches a control marked disabled while its widget still takes clicks, or the
                // reverse.
                EXPECT_EQ(widget->isEnabled(), c->isEnabled());
            }
        }

        // A press on a disabled control reaches no command and changes no
        // choice, no tick, no panel.
        std::map<CommandBarControl*, std::pair<int, bool>> choices;
        // Each control's list index and tick, taken before the presses, so any change one of them
        // makes shows up in the comparison below.
        for (CommandBarControl* c : all)
            choices[c] = {c->listIndex(), c->isChecked()};
        QWidget* front = window->PanelInFront();
        m_pressing = true;
        for (CommandBarControl* c : all)
            if (!c->isEnabled())
                press(c);
        // Any key here means a press on a disabled control reached the dispatcher.
        EXPECT_EQ(reached, QStringList());
        for (CommandBarControl* c : all)
            EXPECT_EQ(choices[c], std::make_pair(c->listIndex(), c->isChecked()))
                << c->key().toStdString();
        EXPECT_EQ(window->PanelInFront(), front);

        // Help, the web links and the about box of the File menu run.
        if (GetParam().windowAnswers) {
            press(control(QStringLiteral("ID_HELP")));
            press(control(QStringLiteral("ID_HOMEPAGE")));
            press(fileEntry("ID_INFO"));
            // The expected order is the order of the presses above; ID_INFO goes through the File
            // menu entry, because fileEntry looks it up in the system menu.
            EXPECT_EQ(reached, (QStringList{"ID_HELP", "ID_HOMEPAGE", "ID_INFO"}));
        }
        m_pressing = false;
    }

    EngineLibrary engine{QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad")};
    LoopClock clock;
    EngineHold hold;
    bool m_pressing = false;
    QStringList reached;
};

TEST_P(LongCommands, OnlyWhatCanRunMeanwhileIsEnabledAndAllComesBackAfter) {
    const LongCase& c = GetParam();
    // Taken before the case lays anything out, so the comparison at the end covers the state set
    // up by the case as well.
    const std::map<CommandBarControl*, bool> before = enabledStates();

    c.run(*this);

    // Without this, a command that never spun the loop would pass without any of the mid-command
    // checks.
    ASSERT_TRUE(held) << "the command never let the message loop run";
    EXPECT_TRUE(c.done(*this));
    // Every control, the allowed ones included, must have its enabled state from before the
    // command.
    EXPECT_EQ(enabledStates(), before);
}

// The name generator uses each case's name, so names must stay unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, LongCommands,
    ::testing::Values(LongCase{"the_wait_before_an_optimisation",
                               [](LongCommands& t) {
                                   t.offerARun();
                                   // Queued before the optimisation starts, so the checks fall in
                                   // whatever loop the optimisation runs before the engines start.
                                   t.atTheNextEvent();
                                   t.optimise();
                               },
                               [](LongCommands& t) {
                                   return t.optimised();
                               }},
                      LongCase{"the_engines_work",
                               [](LongCommands& t) {
                                   t.offerARun();
                                   // Here the checks are tied to the engine's turn rather than to
                                   // the next event, so they fall while the engines work.
                                   t.whileTheEngineWorks();
                                   t.optimise();
                               },
                               [](LongCommands& t) {
                                   return t.optimised();
                               }},
                      LongCase{"a_load_plan_being_made",
                               [](LongCommands& t) {
                                   t.offerARun();
                                   // A first optimisation gives the window a run to make a load
                                   // plan from; the count is read only after it, so it is not
                                   // counted as the plan made.
                                   t.optimise();
                                   t.plansBefore = t.loadPlans();
                                   t.atTheNextEvent();
                                   t.w().btnOptimCreaPDC_Click();
                               },
                               [](LongCommands& t) {
                                   return t.loadPlans() == t.plansBefore + 1;
                               }},
                      LongCase{"road_distances",
                               [](LongCommands& t) {
                                   t.atTheNextEvent();
                                   // Each of the following cases posts its check, then starts a
                                   // command from the routes fixture.
                                   t.startRoadDistances();
                               },
                               [](LongCommands& t) {
                                   return t.roadDistancesFetched();
                               }},
                      LongCase{"route_ordering",
                               [](LongCommands& t) {
                                   t.atTheNextEvent();
                                   t.startRouteOrdering();
                               },
                               [](LongCommands& t) {
                                   return t.routeOrdered();
                               }},
                      LongCase{"company_geolocation",
                               [](LongCommands& t) {
                                   t.atTheNextEvent();
                                   t.startCompanyGeolocation();
                               },
                               [](LongCommands& t) {
                                   return t.companyGeolocated();
                               }},
                      LongCase{"customer_geolocation",
                               [](LongCommands& t) {
                                   t.atTheNextEvent();
                                   t.startCustomerGeolocation();
                               },
                               [](LongCommands& t) {
                                   return t.customerGeolocated();
                               }},
                      LongCase{"destination_geolocation",
                               [](LongCommands& t) {
                                   t.atTheNextEvent();
                                   t.startDestinationGeolocation();
                               },
                               [](LongCommands& t) {
                                   return t.destinationGeolocated();
                               }},
                      LongCase{"a_backup",
                               [](LongCommands& t) {
                                   // The check also demands that the pallets grid and its bar take
                                   // no click mid-command; done() then demands that both do again.
                                   t.atTheNextEvent([&t] { EXPECT_FALSE(t.palletsTakeClicks()); });
                                   t.onTheBackupFile("ID_BACKUPDB");
                               },
                               [](LongCommands& t) {
                                   return t.lastSaid("Backup eseguito con successo") &&
                                          t.palletsTakeClicks();
                               }},
                      LongCase{"a_restore",
                               [](LongCommands& t) {
                                   // A backup is made first so that the file the restore chooses
                                   // exists; the check is posted only after it, so it falls in the
                                   // restore.
                                   t.onTheBackupFile("ID_BACKUPDB");
                                   t.atTheNextEvent([&t] { EXPECT_FALSE(t.palletsTakeClicks()); });
                                   t.onTheBackupFile("ID_RESTOREDB");
                               },
                               [](LongCommands& t) {
                                   return t.lastSaid("Ripristino eseguito con successo") &&
                                          t.palletsTakeClicks();
                               }},
                      LongCase{"an_export",
                               [](LongCommands& t) {
                                   t.atTheNextEvent([&t] { EXPECT_FALSE(t.palletsTakeClicks()); });
                                   t.exportPallets();
                               },
                               [](LongCommands& t) {
                                   return t.exported() && t.palletsTakeClicks();
                               }},
                      LongCase{"an_attach",
                               [](LongCommands& t) {
                                   // As for the restore, the backup file has to exist before the
                                   // attach chooses it.
                                   t.onTheBackupFile("ID_BACKUPDB");
                                   t.atTheNextEvent([&t] { EXPECT_FALSE(t.palletsTakeClicks()); });
                                   t.onTheBackupFile("ID_IMPOSTAPERCORSODATABASE");
                               },
                               [](LongCommands& t) {
                                   return t.lastSaid("Nuovo database collegato con successo.") &&
                                          t.palletsTakeClicks();
                               }},
                      LongCase{"a_return_to_the_local_database",
                               [](LongCommands& t) {
                                   t.atTheNextEvent([&t] { EXPECT_FALSE(t.palletsTakeClicks()); });
                                   // Needs no file, so it goes through runCommand rather than the
                                   // file dialog's answerer.
                                   t.runCommand("ID_COLLEGATIALDATABASELOCALE");
                               },
                               [](LongCommands& t) {
                                   return t.lastSaid("Nuovo database collegato con successo.") &&
                                          t.palletsTakeClicks();
                               }},
                      LongCase{"the_import_window",
                               [](LongCommands& t) {
                                   // The close is posted from inside the check, so the import
                                   // window is closed only after the controls were checked, and
                                   // that ends the command.
                                   t.atTheNextEvent([&t] { t.closeTheImportWindow(); });
                                   t.openImportWindow();
                               },
                               [](LongCommands& t) { return t.importWindowShown; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
