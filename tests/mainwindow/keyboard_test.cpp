// The ribbon from the keyboard, in the real window with its real ribbon:
// Alt alone or F10 puts the focus on the tab row with a frame and the key
// letters, the arrows and Tab walk the row and the current tab's controls,
// Enter or Space presses one, Esc gives the focus back to the grid it came
// from, the ribbon's menus open from the keyboard, and Alt held for a
// chord is left to the grid. The control the keyboard is on is named in the
// hints pane. Keys go to the window as the desktop sends them, to whatever
// has the focus.
#include "mainwindowfixture.h"

#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/ribbonkeyboard.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "support/patience.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using Level = RibbonKeyboard::Level;

// One thing the planner does: a key pressed and released, a key only
// pressed or only released (Alt held over other keys), or a click in the
// grid.
struct Step {
    enum Kind { Click, Press, Release, GridClick } kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Step key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {Step::Click, k, modifiers};
}
const Step kAlt = key(Qt::Key_Alt);
const Step kAltDown{Step::Press, Qt::Key_Alt};
const Step kAltUp{Step::Release, Qt::Key_Alt};
const Step kGridClick{Step::GridClick};

// Where the focus is expected: the grid it started in, the File button, a
// tab of the row (by caption) or a control of the ribbon (by key).
struct Where {
    enum Kind { Grid, File, Tab, Control } kind;
    const char* name = "";
};

class RibbonKeyboardTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        fMain::setCommandRunner(
            [this](fMain&, const fMain::RibbonCommand& command) { m_ran << command.key; });
        window->Show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
        grid = window->gridCamion->view();
        ASSERT_GE(window->gridCamion->rowCountShown(), 2);
    }

    RibbonBar* ribbon() const { return window->CmdBars->ribbonBar(); }
    RibbonKeyboard* keyboard() const { return ribbon()->keyboard(); }

    // Starts every sequence as the planner would: in the containers grid,
    // on its first row, with the first tab shown and the ribbon let go.
    void startInTheGrid() {
        if (keyboard()->level() != Level::Off)
            press(key(Qt::Key_Escape));
        ribbon()->selectTab(0);
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        m_ran.clear();
    }

    void press(const Step& step) {
        QWindow* handle = window->windowHandle();
        switch (step.kind) {
        case Step::Click:
            QTest::keyClick(handle, step.key, step.modifiers);
            break;
        case Step::Press:
            QTest::keyPress(handle, step.key, step.modifiers);
            break;
        case Step::Release:
            QTest::keyRelease(handle, step.key, step.modifiers);
            break;
        case Step::GridClick:
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 1)).center());
            break;
        }
    }

    QWidget* widgetOf(const char* key) const {
        return ribbon()->widgetOf(control(QString::fromLatin1(key)));
    }

    // The widget that must have the focus, and the frame the planner must
    // see around it (in the ribbon's pixels; none outside the ribbon).
    QWidget* expectedFocus(const Where& where) const {
        switch (where.kind) {
        case Where::Grid:
            return grid;
        case Where::File:
            return ribbon()->systemButton();
        case Where::Tab:
            return ribbon()->tabBar();
        case Where::Control:
            return widgetOf(where.name);
        }
        return nullptr;
    }
    QRect expectedFrame(const Where& where) const {
        if (where.kind == Where::Grid)
            return {};
        QWidget* widget = expectedFocus(where);
        const QPoint origin = widget->mapTo(ribbon(), QPoint(0, 0));
        if (where.kind == Where::Tab)
            return ribbon()->tabBar()->tabRect(ribbon()->selectedIndex()).translated(origin);
        return {origin, widget->size()};
    }
    QString selectedCaption() const {
        return ribbon()->tabBar()->tabText(ribbon()->selectedIndex());
    }

    QTableView* grid = nullptr;
    QStringList m_ran;
};

TEST_F(RibbonKeyboardTest, KeysWalkTheRibbonPressItsCommandsAndGiveTheFocusBack) {
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    struct Case {
        const char* name;
        QList<Step> steps;
        Where focus;
        Level level;
        const char* ran; // the command run, "" for none
    };
    const Case cases[] = {
        {"Alt alone", {kAlt}, {Where::Tab, "Magazzino"}, Level::TabRow, ""},
        {"F10", {key(Qt::Key_F10)}, {Where::Tab, "Magazzino"}, Level::TabRow, ""},
        {"Esc gives the focus back", {kAlt, key(Qt::Key_Escape)}, {Where::Grid}, Level::Off, ""},
        {"Alt again gives it back", {kAlt, kAlt}, {Where::Grid}, Level::Off, ""},
        {"F10 again gives it back",
         {key(Qt::Key_F10), key(Qt::Key_F10)},
         {Where::Grid},
         Level::Off,
         ""},
        {"Right walks the tabs",
         {kAlt, key(Qt::Key_Right)},
         {Where::Tab, "Anagrafiche"},
         Level::TabRow,
         ""},
        {"Left reaches File", {kAlt, key(Qt::Key_Left)}, {Where::File}, Level::TabRow, ""},
        {"Left from File goes round",
         {kAlt, key(Qt::Key_Left), key(Qt::Key_Left)},
         {Where::Tab, "Aiuto"},
         Level::TabRow,
         ""},
        {"a key letter on the row",
         {kAlt, key(Qt::Key_S)},
         {Where::Tab, "Statistiche"},
         Level::TabRow,
         ""},
        {"Alt with a key letter",
         {key(Qt::Key_P, alt)},
         {Where::Tab, "Piani di carico"},
         Level::TabRow,
         ""},
        {"Alt with the second letter of a name",
         {key(Qt::Key_I, alt)},
         {Where::Tab, "Aiuto"},
         Level::TabRow,
         ""},
        {"Down goes into the tab",
         {kAlt, key(Qt::Key_Down)},
         {Where::Control, "ID_CAMION"},
         Level::Controls,
         ""},
        {"Tab goes in and walks",
         {kAlt, key(Qt::Key_Tab), key(Qt::Key_Tab)},
         {Where::Control, "ID_PALLET"},
         Level::Controls,
         ""},
        {"Right walks the controls",
         {kAlt, key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Right)},
         {Where::Control, "ID_ARTICOLI"},
         Level::Controls,
         ""},
        {"Shift+Tab from the first goes round",
         {kAlt, key(Qt::Key_Down), key(Qt::Key_Backtab, Qt::ShiftModifier)},
         {Where::Control, "ID_IMPORTDATA"},
         Level::Controls,
         ""},
        {"Up goes back to the row",
         {kAlt, key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Up)},
         {Where::Tab, "Magazzino"},
         Level::TabRow,
         ""},
        {"Esc among the controls gives the focus back",
         {kAlt, key(Qt::Key_Down), key(Qt::Key_Escape)},
         {Where::Grid},
         Level::Off,
         ""},
        {"Enter presses a button",
         {kAlt, key(Qt::Key_Right), key(Qt::Key_Down), key(Qt::Key_Return)},
         {Where::Grid},
         Level::Off,
         "ID_CLIENTI"},
        {"Space presses a button",
         {kAlt, key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Space)},
         {Where::Grid},
         Level::Off,
         "ID_PALLET"},
        {"Space ticks a check box",
         {key(Qt::Key_D, alt), key(Qt::Key_Down), key(Qt::Key_Backtab, Qt::ShiftModifier),
          key(Qt::Key_Space)},
         {Where::Grid},
         Level::Off,
         "checkbox"},
        {"Alt held for a click is no way in",
         {kAltDown, kGridClick, kAltUp},
         {Where::Grid},
         Level::Off,
         ""},
        {"a click elsewhere lets the ribbon go",
         {kAlt, key(Qt::Key_Down), kGridClick},
         {Where::Grid},
         Level::Off,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startInTheGrid();
        for (const Step& step : c.steps)
            press(step);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), expectedFocus(c.focus));
        EXPECT_EQ(keyboard()->level(), c.level);
        if (c.focus.kind == Where::Tab) {
            EXPECT_EQ(selectedCaption(), QString::fromUtf8(c.focus.name));
        }
        // The keyboard's choice is named in the hints pane, as the pointer's.
        if (c.focus.kind == Where::Control) {
            EXPECT_EQ(window->stBar->pane(0)->text(),
                      control(QString::fromLatin1(c.focus.name))->caption());
        }
        EXPECT_EQ(keyboard()->focusFrame(), expectedFrame(c.focus));
        EXPECT_EQ(m_ran.join(QLatin1Char(',')), QString::fromLatin1(c.ran));
    }
}

// A panel command pressed from the keyboard hides the grid the focus came
// from: the focus goes on to the panel shown, never into the ribbon.
TEST_F(RibbonKeyboardTest, APanelChosenFromTheKeyboardTakesTheKeys) {
    fMain::setCommandRunner(nullptr);
    startInTheGrid();
    for (const Step& step : {kAlt, key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Return)})
        press(step);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->PanelInFront(), window->picPallet);
    EXPECT_EQ(QApplication::focusWidget(), window->gridPallet->view());
    EXPECT_EQ(keyboard()->level(), Level::Off);
}

// Alt held for Down is no way in: the key is the grid's, which moves to the
// next row.
TEST_F(RibbonKeyboardTest, AltHeldForAChordLeavesTheKeyToTheGrid) {
    startInTheGrid();
    press(key(Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(keyboard()->level(), Level::Off);
}

// Every place of the tab row has a letter of its own, from its name.
TEST_F(RibbonKeyboardTest, EveryPlaceOfTheRowHasItsOwnKeyLetter) {
    EXPECT_EQ(keyboard()->keyLetters(), QStringLiteral("FMAPSDI"));
}

// The ribbon's menus open from the keyboard with their first entry lit, and
// their keys go to whichever menu or list is open, as the desktop sends
// them. In the File menu Enter runs the lit entry and gives the focus back;
// Esc closes a menu and leaves the focus on its button. In a menu that
// holds combo boxes the arrows walk the combos and Enter opens one's list.
TEST_F(RibbonKeyboardTest, TheRibbonsMenusOpenFromTheKeyboard) {
    struct Case {
        const char* name;
        const char* popup; // the menu's popup control; null: the File menu
        QList<Step> opening;
        QList<Step> inTheMenu;
        Where focus;
        const char* ran;
    };
    const QList<Step> toTheDatabaseChoice = {key(Qt::Key_D, Qt::AltModifier),
                                             key(Qt::Key_Down),
                                             key(Qt::Key_Right),
                                             key(Qt::Key_Right),
                                             key(Qt::Key_Right),
                                             key(Qt::Key_Right)};
    const Case cases[] = {
        {"Enter on File",
         nullptr,
         {kAlt, key(Qt::Key_Left), key(Qt::Key_Return)},
         {key(Qt::Key_Return)},
         {Where::Grid},
         "ID_INFO"},
        {"Down on File, then the next entry",
         nullptr,
         {kAlt, key(Qt::Key_Left), key(Qt::Key_Down)},
         {key(Qt::Key_Down), key(Qt::Key_Return)},
         {Where::Grid},
         "ID_ESCI"},
        {"Alt with F",
         nullptr,
         {key(Qt::Key_F, Qt::AltModifier)},
         {key(Qt::Key_Return)},
         {Where::Grid},
         "ID_INFO"},
        {"Esc closes the menu only",
         nullptr,
         {kAlt, key(Qt::Key_F)},
         {key(Qt::Key_Escape)},
         {Where::File},
         ""},
        {"a combo of a menu chosen from the keyboard",
         "ID_SCELTADATABASE",
         toTheDatabaseChoice + QList<Step>{key(Qt::Key_Return)},
         {key(Qt::Key_Down), key(Qt::Key_Return), key(Qt::Key_Down), key(Qt::Key_Return),
          key(Qt::Key_Escape)},
         {Where::Control, "ID_SCELTADATABASE"},
         "popup,ID_DATABASEPALLET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startInTheGrid();
        QMenu* menu = ribbon()->menuOf(c.popup ? control(QString::fromLatin1(c.popup)) : nullptr);
        ASSERT_NE(menu, nullptr);
        // The menu runs a loop of its own, inside the key that opens it: its
        // keys come from inside that loop, once it is open.
        bool menuLit = false;
        QObject::connect(
            menu, &QMenu::aboutToShow, menu,
            [&] {
                QTimer::singleShot(0, menu, [&] {
                    if (!QTest::qWaitFor([&] { return menu->activeAction() != nullptr; },
                                         kPatienceMs))
                        return;
                    menuLit = menu->activeAction() == menu->actions().value(0);
                    for (const Step& step : c.inTheMenu) {
                        QWidget* open = QApplication::activePopupWidget();
                        if (!open) {
                            ADD_FAILURE() << "no menu or list open for the next key";
                            return;
                        }
                        QTest::keyClick(open->windowHandle(), step.key, step.modifiers);
                    }
                });
            },
            Qt::SingleShotConnection);
        for (const Step& step : c.opening)
            press(step);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menuLit && !menu->isVisible(); }, kPatienceMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), expectedFocus(c.focus));
        EXPECT_EQ(m_ran.join(QLatin1Char(',')), QString::fromLatin1(c.ran));
    }
}

} // namespace
