// The window while an optimisation or a load plan is under way: the progress
// pane follows the rows written and moves while the engine works, the window
// answers all along, and a close that arrives meanwhile waits for the command
// to end and then closes the window as usual.
#include "standinrun.h"

#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "support/paintcount.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class RunWhileBusy : public StandInRun {
protected:
    QPushButton* resultButtons(int i) const {
        QPushButton* buttons[] = {window->btnOptimSalva, window->btnOptimApri,
                                  window->btnOptimCreaPDC, window->btnOptimStampa};
        return buttons[i];
    }
    bool anyResultButtonEnabled() const {
        for (int i = 0; i < 4; ++i)
            if (resultButtons(i)->isEnabled())
                return true;
        return false;
    }
};

TEST_F(RunWhileBusy, TheProgressFollowsEveryRowAndMovesWhileTheEngineWorks) {
    selectPallets(20);
    QProgressBar* bar = window->prgPane->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    PaintCount paints(bar);
    // A load plan leaves the pane on its own scale.
    window->prgPane->setMaximum(7);
    for (int i = 0; i < 4; ++i)
        resultButtons(i)->setEnabled(resultButtons(i) != window->btnOptimStampa);

    QList<int> atYields;
    clock.onYield = [&] {
        atYields.append(window->prgPane->value());
    };
    int turns = 0;
    int paintsAtFirstTurn = -1;
    bool busyAtEveryTurn = true;
    bool buttonsLockedAtEveryTurn = true;
    clock.onEngineTurn = [&] {
        ++turns;
        busyAtEveryTurn = busyAtEveryTurn && window->prgPane->isBusy();
        buttonsLockedAtEveryTurn = buttonsLockedAtEveryTurn && !anyResultButtonEnabled();
        if (paintsAtFirstTurn < 0)
            paintsAtFirstTurn = paints.count;
        // The bar is seen to move a few times before the engine answers.
        if (paints.count >= paintsAtFirstTurn + 3)
            hold.release();
    };
    hold.holdNext();

    window->OttimizzaMagazzino(0);

    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Ottimizzazione terminata."));
    // Each pallet row written moves the pane on between 30 and 40.
    for (int value = 31; value <= 39; ++value)
        EXPECT_TRUE(atYields.contains(value)) << value;
    // The whole run lies on one bar: the end of the run is the bar's end.
    EXPECT_TRUE(atYields.contains(150));
    // The message loop turned while the engine worked, and the bar moved.
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(busyAtEveryTurn);
    EXPECT_GE(paints.count, paintsAtFirstTurn + 3);
    EXPECT_TRUE(buttonsLockedAtEveryTurn) << "the result's buttons wait for the new result";
    // Afterwards: the pane back on the run's scale at 0, the buttons as they
    // were but for the two the run sets by its (empty) result.
    EXPECT_FALSE(window->prgPane->isBusy());
    EXPECT_EQ(window->prgPane->maximum(), 150);
    EXPECT_EQ(window->prgPane->value(), 0);
    EXPECT_TRUE(window->btnOptimApri->isEnabled());
    EXPECT_FALSE(window->btnOptimStampa->isEnabled());
    EXPECT_FALSE(window->btnOptimSalva->isEnabled());
    EXPECT_FALSE(window->btnOptimCreaPDC->isEnabled());
}

// The warehouse snapshot is copied on a thread of its own while the window
// answers: the progress pane shows the run busy, and the road distances'
// countdown, which writes through the work database, waits meanwhile and
// then counts on.
TEST_F(RunWhileBusy, TheSnapshotIsCopiedWhileTheCountdownWaits) {
    selectPallets(3);
    window->TimerFunction->start(1000);
    int turns = 0;
    bool heldAtEveryTurn = true;
    bool busyAtEveryTurn = true;
    clock.onIdle = [&] {
        ++turns;
        heldAtEveryTurn = heldAtEveryTurn && !window->TimerFunction->isActive();
        busyAtEveryTurn = busyAtEveryTurn && window->prgPane->isBusy();
    };

    window->OttimizzaMagazzino(0);

    EXPECT_TRUE(endedAsARun(dialogs.shown));
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(heldAtEveryTurn);
    EXPECT_TRUE(busyAtEveryTurn);
    EXPECT_TRUE(window->TimerFunction->isActive()) << "the countdown counts on";
    EXPECT_FALSE(window->prgPane->isBusy());
    window->TimerFunction->stop();
}

// The pallets and containers the run was given stay as they are while it
// works: their grids and the bars under them take no click, and both come
// back once the run has ended.
TEST_F(RunWhileBusy, ThePalletAndContainerBarsWaitForTheRun) {
    selectPallets(3);
    // Every confirmation is answered Yes, so a delete that got through would
    // be carried out.
    ScopedTaskDialogAnswerer yes([this](const TaskDialog::Message& m) {
        dialogs.shown.append(m);
        return int(TaskDialog::YesButton);
    });
    Trackpane::NavBar* bars[] = {window->navMagazzino, window->navContainer};
    bool lockedAtEveryTurn = true;
    int turns = 0;
    clock.onEngineTurn = [&] {
        ++turns;
        for (Trackpane::NavBar* bar : bars) {
            lockedAtEveryTurn = lockedAtEveryTurn && !bar->isEnabled();
            auto* deleteAll = bar->findChild<Trackpane::NavButton*>("cmdDelAll");
            ASSERT_NE(deleteAll, nullptr);
            QTest::mouseClick(deleteAll, Qt::LeftButton);
        }
        hold.release();
    };
    hold.holdNext();

    window->OttimizzaMagazzino(0);

    ASSERT_GT(turns, 0);
    EXPECT_TRUE(lockedAtEveryTurn);
    EXPECT_TRUE(endedAsARun(dialogs.shown));
    auto pallets = bMain::cnLocale->Execute(QStringLiteral("SELECT COUNT(*) FROM MG02_BOXES"));
    EXPECT_EQ(pallets->Fields(0).Value().toInt(), 3) << "no delete reached the pallets";
    for (Trackpane::NavBar* bar : bars)
        EXPECT_TRUE(bar->isEnabled());
}

// A close that arrives while a command lets the message loop run.
class CloseWhileBusy;
struct CloseCase {
    const char* name;
    // Starts the command and has the close arrive at the moment named.
    std::function<void(CloseWhileBusy& test)> run;
    // Whether the command did its work to the end.
    std::function<bool(CloseWhileBusy& test)> done;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseWhileBusy : public RunWhileBusy, public ::testing::WithParamInterface<CloseCase> {
public:
    // The window's close box, now or as the next event of the message loop.
    void closeNow() {
        window->close();
        noteClose();
    }
    void closeAtTheNextEvent() {
        QMetaObject::invokeMethod(
            window, [this] { closeNow(); }, Qt::QueuedConnection);
    }
    // The ribbon's exit command.
    void exitNow() {
        execute(QStringLiteral("ID_ESCI"));
        noteClose();
    }
    void optimise(const char* key) { execute(QString::fromLatin1(key)); }
    void createLoadPlan() { window->btnOptimCreaPDC_Click(); }
    void onYield(int yield, const std::function<void()>& act) {
        clock.onYield = [this, yield, act] {
            if (++yields == yield)
                act();
        };
    }
    // Acts once the engine is at work, then lets it answer.
    void whileTheEngineWorks(const std::function<void()>& act) {
        hold.holdNext();
        clock.onEngineTurn = [this, act] {
            if (!closeSent)
                act();
            hold.release();
        };
    }
    bool optimised() const { return endedAsARun(dialogs.shown); }
    long loadPlans() const { return storedLoadPlans(); }

    bool closeSent = false;
    QString hintAfterClose;
    long plansBefore = 0;

private:
    void noteClose() {
        closeSent = true;
        hintAfterClose = window->stBar->pane(0)->text();
    }
    int yields = 0;
};

TEST_P(CloseWhileBusy, TheCommandEndsAndThenTheWindowCloses) {
    const CloseCase& c = GetParam();
    selectPallets(3);
    plansBefore = loadPlans();

    c.run(*this);

    ASSERT_TRUE(closeSent);
    EXPECT_FALSE(window->Terminated()) << "the close waits for the command";
    EXPECT_EQ(hintAfterClose,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    EXPECT_TRUE(c.done(*this));

    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Terminated()) << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseWhileBusy,
    ::testing::Values(CloseCase{"the_wait_before_an_optimisation",
                                [](CloseWhileBusy& t) {
                                    t.closeAtTheNextEvent();
                                    t.optimise("ID_OPTIM_CONT");
                                },
                                [](CloseWhileBusy& t) {
                                    return t.optimised();
                                }},
                      CloseCase{"a_yield_of_the_run",
                                [](CloseWhileBusy& t) {
                                    t.onYield(3, [&t] { t.closeAtTheNextEvent(); });
                                    t.optimise("ID_OPTIM_COST");
                                },
                                [](CloseWhileBusy& t) {
                                    return t.optimised();
                                }},
                      CloseCase{"the_engines_work",
                                [](CloseWhileBusy& t) {
                                    t.whileTheEngineWorks([&t] { t.closeNow(); });
                                    t.optimise("ID_OPTIM_CONT");
                                },
                                [](CloseWhileBusy& t) {
                                    return t.optimised();
                                }},
                      CloseCase{"the_exit_command_during_the_run",
                                [](CloseWhileBusy& t) {
                                    t.whileTheEngineWorks([&t] { t.exitNow(); });
                                    t.optimise("ID_OPTIM_CONT");
                                },
                                [](CloseWhileBusy& t) {
                                    return t.optimised();
                                }},
                      CloseCase{"a_load_plan_being_made",
                                [](CloseWhileBusy& t) {
                                    t.optimise("ID_OPTIM_CONT");
                                    t.closeAtTheNextEvent();
                                    t.createLoadPlan();
                                },
                                [](CloseWhileBusy& t) {
                                    return t.loadPlans() == t.plansBefore + 1;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
