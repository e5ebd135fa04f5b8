// The result panel from the keyboard, in the real window after an
// optimisation: Ctrl+Tab in a result grid leads into the toolbar and on to
// the other grid, Ctrl+Shift+Tab walks the same round backwards, Tab and
// the arrows walk round the toolbar's buttons, Space and Enter press the
// focused one, and a frame shows which one that is. A load plan is made
// from the keys alone, and the keys stay on its button for the next.
#include "mainwindowfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"
#include "support/patience.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key kCtrlTab{Qt::Key_Tab, Qt::ControlModifier};
const Key kCtrlBacktab{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier};
const Key kTab{Qt::Key_Tab};
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier};

class ResultKeys : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        OptimisationRunEngine::services().engine = &engine;
        FileDialog::setAnswerer([this](const FileDialog::Request&) {
            ++filesAskedFor;
            return QString();
        });
        window->Show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
        optimise();
        ASSERT_EQ(window->PanelInFront(), window->picOptim);
        ASSERT_GT(window->gridOptimCont->rowCountShown(), 0);
        ASSERT_GT(window->gridOptim->rowCountShown(), 0);
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        OptimisationRunEngine::services() = {};
        MainWindowFixture::TearDown();
    }

    // The run on offer, packed by the program's engine.
    void optimise() {
        offerARun();
        execute(QStringLiteral("ID_OPTIM_CONT"));
    }

    void key(const Key& k) { QTest::keyClick(window->windowHandle(), k.key, k.modifiers); }

    // A click in the grid's first cell, as the planner starts.
    static void clickIn(DataGrid* grid) {
        QTableView* view = grid->view();
        const QModelIndex cell = grid->model()->index(0, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }

    // The control with the keys, by name (a grid's cells carry the grid's).
    static QString keysOn() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // From a click in the containers' grid to "Crea PDC": Ctrl+Tab to the
    // result panel's buttons, then two Tabs.
    void walkToCreaPDC() {
        clickIn(window->gridOptimCont);
        key(kCtrlTab);
        key(kTab);
        key(kTab);
        ASSERT_EQ(keysOn(), QStringLiteral("btnOptimCreaPDC"));
    }

    // The load plans stored on the data database.
    static long storedLoadPlans() {
        auto rs = bMain::cnDati->Execute(QStringLiteral("SELECT COUNT(*) FROM PC01_HEAD"));
        return rs->Fields(0).Value().toLongLong();
    }

    // The program's own engine, from the program's folder.
    EngineLibrary engine{QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad")};
    int filesAskedFor = 0;
};

// Each case starts with a click in a grid's cell and names, after each key,
// the control that has the keys.
TEST_F(ResultKeys, CtrlTabWalksRoundTheGridsAndTheToolbar) {
    const struct {
        const char* name;
        DataGrid* fMain::*start;
        QList<std::pair<Key, const char*>> steps;
    } cases[] = {
        {"forward from the containers",
         &fMain::gridOptimCont,
         {{kCtrlTab, "btnOptimSalva"},
          {kCtrlTab, "gridOptim"},
          {kCtrlTab, "btnOptimSalva"},
          {kCtrlTab, "gridOptimCont"}}},
        {"backward from the containers",
         &fMain::gridOptimCont,
         {{kCtrlBacktab, "btnOptimSalva"},
          {kCtrlBacktab, "gridOptim"},
          {kCtrlBacktab, "btnOptimSalva"},
          {kCtrlBacktab, "gridOptimCont"}}},
        {"forward from the pallets",
         &fMain::gridOptim,
         {{kCtrlTab, "btnOptimSalva"}, {kCtrlTab, "gridOptimCont"}}},
        {"back where the keys came from",
         &fMain::gridOptim,
         {{kCtrlTab, "btnOptimSalva"}, {kCtrlBacktab, "gridOptim"}}},
        {"back again after going on",
         &fMain::gridOptimCont,
         {{kCtrlTab, "btnOptimSalva"},
          {kCtrlTab, "gridOptim"},
          {kCtrlBacktab, "btnOptimSalva"},
          {kCtrlBacktab, "gridOptimCont"}}},
        {"from a button reached by Tab",
         &fMain::gridOptim,
         {{kCtrlTab, "btnOptimSalva"},
          {kTab, "btnOptimApri"},
          {kTab, "btnOptimCreaPDC"},
          {kCtrlTab, "gridOptimCont"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickIn(window->*c.start);
        ASSERT_EQ(keysOn(), (window->*c.start)->objectName());
        for (const auto& [k, to] : c.steps) {
            key(k);
            ASSERT_EQ(keysOn(), QString::fromLatin1(to));
        }
    }
}

// The grid reached by Ctrl+Tab, never clicked, takes the arrows: Down
// moves to the next pallet and Up back.
TEST_F(ResultKeys, TheArrowsMoveAlongTheRowsOfAGridReachedByTheKeys) {
    clickIn(window->gridOptimCont);
    key(kCtrlTab);
    key(kCtrlTab);
    ASSERT_EQ(keysOn(), QStringLiteral("gridOptim"));
    const int first = window->gridOptim->row();
    key({Qt::Key_Down});
    EXPECT_EQ(window->gridOptim->row(), first + 1);
    key({Qt::Key_Up});
    EXPECT_EQ(window->gridOptim->row(), first);
}

TEST_F(ResultKeys, TabAndTheArrowsWalkRoundTheButtons) {
    const struct {
        const char* name;
        std::function<void(fMain&)> setup;
        QPushButton* fMain::*from;
        Key key;
        const char* to;
    } cases[] = {
        {"Tab", {}, &fMain::btnOptimSalva, kTab, "btnOptimApri"},
        {"Tab from the last goes round", {}, &fMain::btnOptimStampa, kTab, "btnOptimSalva"},
        {"Shift+Tab from the first goes round",
         {},
         &fMain::btnOptimSalva,
         kBacktab,
         "btnOptimStampa"},
        {"Right", {}, &fMain::btnOptimApri, {Qt::Key_Right}, "btnOptimCreaPDC"},
        {"Down", {}, &fMain::btnOptimApri, {Qt::Key_Down}, "btnOptimCreaPDC"},
        {"Left", {}, &fMain::btnOptimApri, {Qt::Key_Left}, "btnOptimSalva"},
        {"Up", {}, &fMain::btnOptimApri, {Qt::Key_Up}, "btnOptimSalva"},
        {"a disabled button is passed over", [](fMain& w) { w.btnOptimCreaPDC->setEnabled(false); },
         &fMain::btnOptimApri, kTab, "btnOptimStampa"},
    };
    const long plans = storedLoadPlans();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (QPushButton* button : {window->btnOptimSalva, window->btnOptimApri,
                                    window->btnOptimCreaPDC, window->btnOptimStampa})
            button->setEnabled(true);
        if (c.setup)
            c.setup(*window);
        (window->*c.from)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE((window->*c.from)->hasFocus());
        key(c.key);
        EXPECT_EQ(keysOn(), QString::fromLatin1(c.to));
    }
    // Walking pressed nothing: no file was asked for, no plan made.
    EXPECT_EQ(filesAskedFor, 0);
    EXPECT_EQ(storedLoadPlans(), plans);
}

// "Crea PDC" reached from the keys: the key makes a load plan of the result.
TEST_F(ResultKeys, SpaceAndEnterPressTheFocusedButton) {
    for (const Qt::Key pressing : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QTest::toString(pressing));
        const long plans = storedLoadPlans();
        ASSERT_NO_FATAL_FAILURE(walkToCreaPDC());
        key({pressing});
        EXPECT_EQ(storedLoadPlans(), plans + 1);
    }
}

// "Crea PDC" is disabled while it makes the plan, which moves the keys on
// to "Stampa lista carico": once the plan is made they are back on "Crea
// PDC", and the next Space makes one more plan instead of printing.
TEST_F(ResultKeys, TheKeysComeBackToAButtonEnabledAgainAfterItsCommand) {
    const long plans = storedLoadPlans();
    ASSERT_NO_FATAL_FAILURE(walkToCreaPDC());
    key({Qt::Key_Space});
    ASSERT_EQ(storedLoadPlans(), plans + 1);
    ASSERT_TRUE(window->btnOptimCreaPDC->isEnabled());
    ASSERT_EQ(keysOn(), QStringLiteral("btnOptimCreaPDC"));
    key({Qt::Key_Space});
    EXPECT_EQ(storedLoadPlans(), plans + 2);
    EXPECT_EQ(keysOn(), QStringLiteral("btnOptimCreaPDC"));
}

// The button with the keys wears a frame in the ribbon's keyboard blue all
// round; the same button without the keys has none.
TEST_F(ResultKeys, TheButtonWithTheKeysIsFramed) {
    const QColor frame(0x1E, 0x64, 0xC8);
    QPushButton* button = window->btnOptimApri;
    const auto edges = [button] {
        const QImage image = button->grab().toImage();
        const int midX = image.width() / 2;
        const int midY = image.height() / 2;
        return QList<QColor>{image.pixelColor(0, midY), image.pixelColor(image.width() - 1, midY),
                             image.pixelColor(midX, 0), image.pixelColor(midX, image.height() - 1)};
    };
    clickIn(window->gridOptim);
    for (const QColor& colour : edges())
        EXPECT_NE(colour, frame);
    key(kCtrlTab);
    key(kTab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(edges(), QList<QColor>(4, frame));
}

} // namespace
