// Where the keys are in the real window, with a window manager and
// without: at start in the grid of the panel on view; after the ribbon was
// reached with F10 or Alt and let go, back where they were; after a message
// box or a second window closed with Escape (a print preview, the nearby
// customers, the help, the import, a dialog), back on the control the
// planner was in, also in a second window a window was opened from (Qt's
// own windows over the print dialog too, however they close); and
// after the 3D viewer was closed, in a main window that is restored, active
// and in front, also when the minimised viewer had taken the main window
// down with it.
#include "mainwindowfixture.h"

#include "calculator/fcalcolapezzi.h"
#include "import/fimport.h"
#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/ribbonkeyboard.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialogwindow.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportpreviewdialog.h"
#include "services/cfunction.h"
#include "support/patience.h"
#include "support/serverinput.h"
#include "support/windowmanager.h"
#include "viewer3d/f3d.h"
#include "warehouse/warehousecolumns.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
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
        OptimisationRunEngine::services() = {};
        MainWindowFixture::TearDown();
        m_engine.reset();
        m_manager.reset();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }

    // The window of `widget` (the main window or a second one) is up (not
    // minimised), active, and the keys are on `widget`; or where things are
    // instead.
    ::testing::AssertionResult keysOn(QWidget* widget) {
        QWidget* top = widget->window();
        const auto usable = [&] {
            return !top->isMinimized() && top->isActiveWindow() &&
                   QApplication::focusWidget() == widget;
        };
        if (QTest::qWaitFor(usable, kPatienceMs))
            return ::testing::AssertionSuccess();
        QWidget* focus = QApplication::focusWidget();
        return ::testing::AssertionFailure()
               << "active: " << top->isActiveWindow() << ", minimised: " << top->isMinimized()
               << ", keys on: "
               << (focus ? focus->metaObject()->className() + std::string(" ") +
                               focus->objectName().toStdString()
                         : std::string("nothing"));
    }

    // The next message box, on screen, is answered with Enter once it has
    // the keys.
    static void answerTheNextBoxWithEnter(bool* answered) {
        // Looked for at every turn of the event loop, without waiting in one
        // turn: the loop also turns inside a command that works beside the
        // window (a backup), which could not end while a turn waited.
        auto* look = new QTimer(qApp);
        look->setInterval(5);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(look, &QTimer::timeout, [look, since, answered] {
            auto* box = qobject_cast<TaskDialogWindow*>(QApplication::activeModalWidget());
            const bool ready = box && box->isActiveWindow();
            if (!ready && !since->hasExpired(kPatienceMs))
                return;
            look->stop();
            look->deleteLater();
            if (!ready)
                return;
            *answered = true;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        look->start();
    }

    // How the planner closes a second window, through the X server: a key,
    // the close box, or a button of the window's row of buttons.
    enum class Closing { Escape, CloseBox, Cancel, Ok };

    // The window `open` shows, closed as `closing` says once it has the keys
    // and `inside` ran in it: its class; nothing when no window took the
    // keys or the window stayed open (it is then closed from here, and the
    // case fails instead of waiting for ever).
    QString closeOnce(const std::function<void()>& open, Closing closing,
                      const std::function<void(QWidget&)>& inside = {}) {
        // The window the new one opens over, a second window itself, is
        // not the new one.
        const QWidget* over = QApplication::activeModalWidget();
        QString opened;
        bool sent = false;
        QPointer<QWidget> shown;
        QDeadlineTimer patience(kPatienceMs);
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* second = sent ? shown.data() : QApplication::activeModalWidget();
            if (!second || second == over)
                return;
            if (!sent && second->isActiveWindow()) {
                closer.stop();
                if (inside)
                    inside(*second);
                ServerInput input(second);
                if (closing == Closing::Escape)
                    input.press(Qt::Key_Escape);
                else if (closing == Closing::CloseBox)
                    input.pressCloseBox();
                else
                    input.click(second->findChild<QDialogButtonBox*>()->button(
                        closing == Closing::Ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
                opened = QString::fromLatin1(second->metaObject()->className());
                sent = true;
                shown = second;
                patience.setRemainingTime(kPatienceMs);
                closer.start();
            } else if (patience.hasExpired()) {
                closer.stop();
                opened.clear();
                second->close();
            }
        });
        closer.start();
        open();
        return opened;
    }

    // A window opened over the one before it (the main window, for the
    // first): how, its control the planner is in when the next one opens,
    // how the planner closes it and its class.
    struct Link {
        std::function<void(QWidget&)> open;
        QWidget* (*from)(QWidget&);
        Closing closing;
        const char* opened;
    };

    // Opens the windows of `chain` from `at` on, each over the one before
    // and over its control with the keys, and closes them in turn, the last
    // first; the keys must be back on each control once the window over it
    // has closed. The classes of the windows that took the keys, in order.
    QStringList openInTurn(const QList<Link>& chain, qsizetype at, QWidget& under) {
        const Link& link = chain[at];
        QStringList above;
        const QString shown = closeOnce([&] { link.open(under); }, link.closing,
                                        [&](QWidget& opened) {
                                            if (at + 1 == chain.size())
                                                return;
                                            QWidget* from = link.from(opened);
                                            from->setFocus(Qt::OtherFocusReason);
                                            ASSERT_TRUE(keysOn(from));
                                            above = openInTurn(chain, at + 1, opened);
                                            EXPECT_TRUE(keysOn(from));
                                        });
        return QStringList{shown} + above;
    }

    // What the second windows show: a run packed by the program's engine
    // and kept as a load plan, and an article added from the articles' bar.
    void planALoadAndAnArticle() {
        m_engine = std::make_unique<EngineLibrary>(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral("BrimloLoad"));
        OptimisationRunEngine::services().engine = m_engine.get();
        offerARun();
        execute(QStringLiteral("ID_OPTIM_CONT"));
        ASSERT_TRUE(window->btnOptimCreaPDC->isEnabled());
        window->btnOptimCreaPDC->click();
        ASSERT_EQ(window->PanelInFront(), window->picOptim);
        window->navArticoli_Aggiungi();
    }

    std::unique_ptr<WindowManager> m_manager;
    std::unique_ptr<EngineLibrary> m_engine;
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
        if (minimised && GetParam()) {
            EXPECT_TRUE(wentDown) << "the window manager left the main window up";
        }
        EXPECT_TRUE(keysOn(grid));
    }
}

// Each second window opened over a control with the keys and closed with
// Escape through the X server: the keys are back on that control, in an
// active main window, as after a message box.
TEST_P(FocusPlace, EscapeOnASecondWindowGivesTheKeysBack) {
    planALoadAndAnArticle();
    const struct {
        const char* name;
        QWidget* fMain::*panel;
        QWidget* (*from)(fMain&);
        std::function<void()> open;
        const char* opened;
    } cases[] = {
        {"the load list from its button", &fMain::picOptim,
         [](fMain& w) -> QWidget* { return w.btnOptimStampa; }, [this] { key(Qt::Key_Space); },
         "ReportPreviewDialog"},
        {"the nearby customers", &fMain::picOptim,
         [](fMain& w) -> QWidget* { return w.gridOptimCont->view(); },
         [this] { execute(QStringLiteral("ID_CUSTNEAR")); }, "fClientiVicini"},
        {"the load plans' statistics", &fMain::picOptim,
         [](fMain& w) -> QWidget* { return w.gridOptim->view(); },
         [this] { execute(QStringLiteral("ID_STATISTICHEPIANIDICARICO")); }, "ReportPreviewDialog"},
        {"the help", &fMain::picOptim, [](fMain& w) -> QWidget* { return w.gridOptim->view(); },
         [this] { execute(QStringLiteral("ID_HELP")); }, "fHelp"},
        {"the about box", &fMain::picOptim,
         [](fMain& w) -> QWidget* { return w.gridOptimCont->view(); },
         [this] { execute(QStringLiteral("ID_INFO")); }, "fInfoSu"},
        {"the import", &fMain::picOptim, [](fMain& w) -> QWidget* { return w.gridOptim->view(); },
         [this] { execute(QStringLiteral("ID_IMPORTDATA")); }, "fImport"},
        {"a container's dialog from its cell", &fMain::picCamion,
         [](fMain& w) -> QWidget* { return w.gridCamion->view(); },
         [this] { emit window->gridCamion->buttonClick(WarehouseColumns::Camion::Info); },
         "fContainer"},
        {"the pieces calculator", &fMain::picArticoli,
         [](fMain& w) -> QWidget* { return w.gridArticoli->view(); },
         [this] { window->navArticoli_CalcolaPezzi(); }, "fCalcolaPezzi"},
        // The picker a pallet's colour cell shows has the keys; the colour
        // dialog opens from its pop-up.
        {"the colours from a pallet's picker", &fMain::picPallet,
         [](fMain& w) -> QWidget* {
             emit w.gridPallet->buttonClick(WarehouseColumns::Pallet::Colore);
             return w.cboColor->findChild<QToolButton*>();
         },
         [this] {
             QMenu* popup = window->cboColor->popup();
             QTimer::singleShot(0, popup, [popup] {
                 if (QTest::qWaitFor([&] { return popup->isVisible(); }, kPatienceMs))
                     popup->findChild<QPushButton*>()->click();
             });
             window->cboColor->findChild<QToolButton*>()->click();
         },
         "QColorDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an active main window, whatever the one
        // before left.
        window->BringToFront(window->*c.panel);
        QWidget* from = c.from(*window);
        from->setFocus(Qt::OtherFocusReason);
        window->activateWindow();
        ASSERT_TRUE(keysOn(from));
        EXPECT_EQ(closeOnce(c.open, Closing::Escape), QString::fromLatin1(c.opened));
        EXPECT_TRUE(keysOn(from));
    }
}

// Windows opened one over the other, each over a control with the keys,
// and closed in turn through the X server: once the window over it has
// closed, the keys are back on that control, in its window, active again.
// Qt's own windows over the print dialog (the printer's properties, the file
// chooser) too, however they close; the print dialog then takes Escape. A
// second window under them is closed by its close box: the viewer's view
// takes Escape for its camera.
TEST_P(FocusPlace, AWindowClosedOverASecondWindowGivesItTheKeysBack) {
    planALoadAndAnArticle();
    const Link viewer{[this](QWidget&) { execute(QStringLiteral("ID_VISUAL3D")); },
                      [](QWidget& w) -> QWidget* { return static_cast<f3D&>(w).lst3Dpallet; },
                      Closing::CloseBox, "f3D"};
    const Link calculator{
        [this](QWidget&) { window->navArticoli_CalcolaPezzi(); },
        [](QWidget& w) -> QWidget* { return static_cast<fCalcolaPezzi&>(w).txtLungArt; },
        Closing::CloseBox, "fCalcolaPezzi"};
    const Link import{[this](QWidget&) { execute(QStringLiteral("ID_IMPORTDATA")); },
                      [](QWidget& w) -> QWidget* { return static_cast<fImport&>(w).cmbTable; },
                      Closing::CloseBox, "fImport"};
    const Link loadList{[this](QWidget&) {
                            window->BringToFront(window->picOptim);
                            window->btnOptimStampa->click();
                        },
                        [](QWidget& w) -> QWidget* { return w.findChild<QSpinBox*>(); },
                        Closing::CloseBox, "ReportPreviewDialog"};
    // The print dialog from the preview's button; the planner is in its
    // list of printers.
    const Link print{
        [](QWidget& w) { static_cast<ReportPreviewDialog&>(w).preview()->print(); },
        [](QWidget& w) -> QWidget* { return w.findChild<QComboBox*>(QStringLiteral("printers")); },
        Closing::Escape, "QPrintDialog"};
    const auto properties = [](Closing closing) {
        return Link{
            [](QWidget& w) { w.findChild<QPushButton*>(QStringLiteral("properties"))->click(); },
            nullptr, closing, "QPrintPropertiesDialog"};
    };
    // The file chooser of a print to file.
    const Link fileChooser{[](QWidget& w) {
                               auto* printers = w.findChild<QComboBox*>(QStringLiteral("printers"));
                               printers->setCurrentIndex(printers->findText(
                                   QStringLiteral("Stampa su file"), Qt::MatchStartsWith));
                               w.findChild<QToolButton*>(QStringLiteral("fileBrowser"))->click();
                           },
                           nullptr, Closing::Escape, "QFileDialog"};
    const struct {
        const char* name;
        QList<Link> chain;
    } cases[] = {
        {"the viewer's help",
         {viewer,
          {[](QWidget& w) { static_cast<f3D&>(w).cmdHelp->click(); }, nullptr, Closing::Escape,
           "fHelp"}}},
        {"the viewer's print",
         {viewer,
          {[](QWidget& w) { static_cast<f3D&>(w).cmdStampa->click(); }, nullptr, Closing::Escape,
           "fReport"}}},
        {"the calculator's help",
         {calculator,
          {[](QWidget& w) { static_cast<fCalcolaPezzi&>(w).cmdHelp->click(); }, nullptr,
           Closing::Escape, "fHelp"}}},
        {"the import's help",
         {import,
          {[](QWidget& w) { static_cast<fImport&>(w).cmdHelp_Click(); }, nullptr, Closing::Escape,
           "fHelp"}}},
        {"the import's connection",
         {import,
          {[](QWidget& w) { static_cast<fImport&>(w).cmdSelDatabase->click(); }, nullptr,
           Closing::Escape, "ConnectionDialog"}}},
        {"the load list's print", {loadList, print}},
        {"the printer's properties closed by Annulla",
         {loadList, print, properties(Closing::Cancel)}},
        {"the printer's properties closed by OK", {loadList, print, properties(Closing::Ok)}},
        {"the printer's properties closed by Escape",
         {loadList, print, properties(Closing::Escape)}},
        {"the printer's properties closed by the close box",
         {loadList, print, properties(Closing::CloseBox)}},
        {"the print dialog's file chooser", {loadList, print, fileChooser}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const Link& link : c.chain)
            expected.append(QString::fromLatin1(link.opened));
        EXPECT_EQ(openInTurn(c.chain, 0, *window), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FocusPlace, ::testing::Bool(), managerName);

} // namespace
