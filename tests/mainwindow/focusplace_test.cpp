// Where the keys are in the real window, with a window manager and
// without: at start in the grid of the panel on view; after the ribbon was
// reached with F10 or Alt and let go, back where they were; after a message
// box or a second window closed with Escape (a print preview, the nearby
// customers), back on the control the planner was in; and after the 3D
// viewer was closed, in a main window that is restored, active and in
// front, also when the minimised viewer had taken the main window down
// with it.
#include "mainwindowfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/ribbonkeyboard.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialogwindow.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "support/patience.h"
#include "support/serverinput.h"
#include "support/windowmanager.h"
#include "viewer3d/f3d.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

class FocusPlace : public MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            m_manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(m_manager->running()) << m_manager->output().toStdString();
        }
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        m_manager.reset();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }

    // The main window is up (not minimised), active, and the keys are on
    // `widget`; or where things are instead.
    ::testing::AssertionResult keysOn(QWidget* widget) {
        const auto usable = [&] {
            return !window->isMinimized() && window->isActiveWindow() &&
                   QApplication::focusWidget() == widget;
        };
        if (QTest::qWaitFor(usable, kPatienceMs))
            return ::testing::AssertionSuccess();
        QWidget* focus = QApplication::focusWidget();
        return ::testing::AssertionFailure()
               << "active: " << window->isActiveWindow() << ", minimised: " << window->isMinimized()
               << ", keys on: "
               << (focus ? focus->metaObject()->className() + std::string(" ") +
                               focus->objectName().toStdString()
                         : std::string("nothing"));
    }

    // The next message box, on screen, is answered with Enter once it has
    // the keys.
    static void answerTheNextBoxWithEnter(bool* answered) {
        QTimer::singleShot(0, qApp, [answered] {
            QWidget* box = nullptr;
            QTest::qWaitFor(
                [&] {
                    box = qobject_cast<TaskDialogWindow*>(QApplication::activeModalWidget());
                    return box && box->isActiveWindow();
                },
                kPatienceMs);
            if (!box)
                return;
            *answered = true;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
    }

    std::unique_ptr<WindowManager> m_manager;
};

std::string managerName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "openbox" : "no_window_manager";
}

TEST_P(FocusPlace, TheKeysStartInTheGridOfThePanelOnView) {
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    EXPECT_TRUE(keysOn(window->gridCamion->view()));
}

TEST_P(FocusPlace, TheRibbonLetGoGivesTheKeysBackWhereTheyWere) {
    RibbonBar* ribbon = window->CmdBars->ribbonBar();
    struct Case {
        const char* name;
        QWidget* from;
        QList<Qt::Key> keys;
    };
    const Case cases[] = {
        {"F10 and Esc from the grid", window->gridCamion->view(), {Qt::Key_F10, Qt::Key_Escape}},
        {"Alt and Alt from the grid", window->gridCamion->view(), {Qt::Key_Alt, Qt::Key_Alt}},
        {"F10 and Esc from the ribbon", ribbon->systemButton(), {Qt::Key_F10, Qt::Key_Escape}},
        {"Alt and Alt from the ribbon", ribbon->systemButton(), {Qt::Key_Alt, Qt::Key_Alt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.from->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(keysOn(c.from));
        key(c.keys[0]);
        EXPECT_EQ(ribbon->keyboard()->level(), RibbonKeyboard::Level::TabRow);
        key(c.keys[1]);
        EXPECT_EQ(ribbon->keyboard()->level(), RibbonKeyboard::Level::Off);
        EXPECT_TRUE(keysOn(c.from));
    }
}

// A box shown on screen and answered from the keys: a notice over a grid;
// the backup's, after a file was chosen; and one shown, as the
// optimisation's, once its command has brought another panel to the front:
// the keys are back in the grid of the panel on view.
TEST_P(FocusPlace, AfterAMessageBoxTheKeysAreBackInTheGrid) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialog::setAnswerer(
        [&](const FileDialog::Request&) { return folder.filePath(QStringLiteral("copia.bkopt")); });
    const auto noFileDialog = qScopeGuard([] { FileDialog::setAnswerer(nullptr); });
    const auto notice = [this] {
        bMain::oFunction->ShowMessage(window, window->TSK, QStringLiteral("Prova"),
                                      QStringLiteral("Avviso"), QString(), 3, 1);
    };
    const struct {
        const char* name;
        QWidget* fMain::*panel;
        DataGrid* fMain::*from;
        std::function<void()> withABox;
        DataGrid* fMain::*back;
    } cases[] = {
        {"a notice over the pallets", &fMain::picPallet, &fMain::gridPallet, notice,
         &fMain::gridPallet},
        {"the backup's", &fMain::picCamion, &fMain::gridCamion,
         [this] { execute(QStringLiteral("ID_BACKUPDB")); }, &fMain::gridCamion},
        {"after a result was brought to the front", &fMain::picPallet, &fMain::gridPallet,
         [&] {
             window->BringToFront(window->picOptim);
             notice();
         },
         &fMain::gridOptimCont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->BringToFront(window->*c.panel);
        QTableView* from = (window->*c.from)->view();
        from->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(keysOn(from));
        ScopedTaskDialogAnswerer onScreen(nullptr);
        bool answered = false;
        answerTheNextBoxWithEnter(&answered);
        c.withABox();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(keysOn((window->*c.back)->view()));
    }
}

// The viewer opened over the result panel and closed, as it was and after
// it was minimised: a window manager minimises the main window with it.
TEST_P(FocusPlace, TheViewerClosedGivesBackAUsableMainWindow) {
    window->BringToFront(window->picOptim);
    QTableView* grid = window->gridOptimCont->view();
    for (const bool minimised : {true, false}) {
        SCOPED_TRACE(minimised ? "minimised" : "as it was");
        grid->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(keysOn(grid));
        f3D* viewer = f3D::Instance(window);
        viewer->Draw3D1();
        bool wentDown = false;
        // As the program opens it: modal, in a loop of its own, which the
        // planner ends by closing the viewer.
        QTimer::singleShot(0, viewer, [&] {
            if (!QTest::qWaitForWindowActive(viewer, kPatienceMs))
                return;
            if (minimised) {
                // A window manager takes the viewer and the main window down
                // together, whichever is minimised. The main window is, here:
                // a minimised viewer that still has the keys is at once asked
                // back up by the toolkit, which hands them to the modal window.
                window->showMinimized();
                if (GetParam())
                    wentDown = QTest::qWaitFor([&] { return window->isMinimized(); }, kPatienceMs);
            }
            viewer->close();
        });
        viewer->exec();
        f3D::Release();
        if (minimised && GetParam())
            EXPECT_TRUE(wentDown) << "the window manager left the main window up";
        EXPECT_TRUE(keysOn(grid));
    }
}

// A run packed by the program's engine and kept as a load plan, then each
// second window opened over a control with the keys and closed with Escape
// through the X server: the keys are back on that control, in an active
// main window, as after a message box.
TEST_P(FocusPlace, EscapeOnASecondWindowGivesTheKeysBack) {
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    const auto noEngine = qScopeGuard([] { OptimisationRunEngine::services() = {}; });
    offerARun();
    execute(QStringLiteral("ID_OPTIM_CONT"));
    ASSERT_TRUE(window->btnOptimCreaPDC->isEnabled());
    window->btnOptimCreaPDC->click();
    ASSERT_EQ(window->PanelInFront(), window->picOptim);
    ServerInput input(window);
    const struct {
        const char* name;
        QWidget* (*from)(fMain&);
        std::function<void()> open;
        const char* opened;
    } cases[] = {
        {"the load list from its button", [](fMain& w) -> QWidget* { return w.btnOptimStampa; },
         [this] { key(Qt::Key_Space); }, "ReportPreviewDialog"},
        {"the nearby customers", [](fMain& w) -> QWidget* { return w.gridOptimCont->view(); },
         [this] { execute(QStringLiteral("ID_CUSTNEAR")); }, "fClientiVicini"},
        {"the load plans' statistics", [](fMain& w) -> QWidget* { return w.gridOptim->view(); },
         [this] { execute(QStringLiteral("ID_STATISTICHEPIANIDICARICO")); }, "ReportPreviewDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an active main window, whatever the one
        // before left.
        QWidget* from = c.from(*window);
        from->setFocus(Qt::OtherFocusReason);
        window->activateWindow();
        ASSERT_TRUE(keysOn(from));
        // Escape once the window has the keys, from a timer: the command
        // works in between (reads, lays out) and then waits in the
        // window's loop. A window that never takes the keys is closed
        // without them, and the case fails.
        QString opened;
        QDeadlineTimer patience(kPatienceMs);
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* second = QApplication::activeModalWidget();
            if (second && second->isActiveWindow()) {
                opened = second->objectName();
                closer.stop();
                input.press(Qt::Key_Escape);
            } else if (second && patience.hasExpired()) {
                closer.stop();
                second->close();
            }
        });
        closer.start();
        c.open();
        closer.stop();
        EXPECT_EQ(opened, QString::fromLatin1(c.opened));
        EXPECT_TRUE(keysOn(from));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FocusPlace, ::testing::Bool(), managerName);

} // namespace
