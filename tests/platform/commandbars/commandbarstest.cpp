// The command bars driven through their widgets: Execute with the control's
// key, the state a click leaves to the handler, combos, popups, the free
// client rectangle, hover selection, layout state and style.
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/commandbarstyle.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/statusbar.h"
#include "support/datafolder.h"
#include "support/patience.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every id is unique across tabs, groups and controls. The combo's selected="1" shows its first
// item, "uno", so a control's list index counts from 1.
const char kDefinition[] = R"(<commandbars>
  <images><image id="50" glyph="A" color="#326ca7"/></images>
  <systemmenu caption="File"><button id="90" key="ID_ESCI" caption="Esci"/></systemmenu>
  <ribbon>
    <tab id="10" caption="Primo">
      <group id="11" caption="Pannelli">
        <button id="21" key="ID_CAMION" caption="Container" image="50" size="large"/>
        <button id="22" key="ID_PALLET" caption="Pallet" size="large"/>
        <checkbox id="23" key="ID_OPZIONE" caption="Opzione"/>
        <combo id="24" key="ID_SCELTA" caption="Scelta" selected="1">
          <item>uno</item><item>due</item><item>tre</item>
        </combo>
        <popup id="25" key="ID_MENU" caption="Menu" size="large">
          <button id="26" key="ID_VOCE" caption="Voce"/>
        </popup>
      </group>
    </tab>
    <tab id="30" caption="Secondo">
      <group id="31" caption="Altro"><button id="32" key="ID_ALTRO" caption="Altro"/></group>
    </tab>
  </ribbon>
</commandbars>)";

// Each test gets a new temporary folder, a 900×600 host window and a CommandBars loaded from
// kDefinition, all shown before the test body runs.
class CommandBarsTest : public ::testing::Test {
protected:
    // loadDesignerBars reads from a path, so the definition text is first written into the
    // temporary folder under the name that NotifiesEachControlAsItIsCreated later reloads.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Layout.dll"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDefinition);
        // Closing flushes the written bytes before loadDesignerBars opens the same path.
        file.close();
        // The host gets its size before the bars are built on it.
        host.resize(900, 600);
        bars = new CommandBars(&host);
        QString error;
        ASSERT_TRUE(bars->loadDesignerBars(path, &error)) << error.toStdString();
        // Only a shown, exposed host gives the widgets real geometry, which the click points and
        // the resizeClient rectangles below rely on.
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kPatienceMs));
    }

    // Type 0 matches a control of any type, as FindControlMatchesIdAndType shows.
    CommandBarControl* control(int id) const { return bars->findControl(0, id); }
    // Goes from the id to the control, then to the widget the ribbon built for that control.
    QWidget* widget(int id) const { return bars->ribbonBar()->widgetOf(control(id)); }

    // Declared before host, so the folder is removed only after the host, and the CommandBars
    // parented to it, have been destroyed.
    QTemporaryDir dir;
    QWidget host;
    // Parented to host, so it is deleted with host and never on its own.
    CommandBars* bars = nullptr;
};

} // namespace

TEST_F(CommandBarsTest, ClickRaisesExecuteWithTheControlAndLeavesItsState) {
    struct Case {
        int id;
        const char* key;
        CommandBarControl::Type type;
    };
    // Two plain buttons and the checkbox. Each click must raise execute exactly once with that
    // control and leave it unchecked, because with no handler connected nothing sets the checked
    // state.
    const Case cases[] = {
        {21, "ID_CAMION", CommandBarControl::Button},
        {22, "ID_PALLET", CommandBarControl::Button},
        {23, "ID_OPZIONE", CommandBarControl::CheckBox},
    };
    for (const Case& c : cases) {
        // A new spy for each case, so one case's emissions are not counted in the next.
        QSignalSpy spy(bars, &CommandBars::execute);
        QWidget* w = widget(c.id);
        ASSERT_NE(w, nullptr) << c.key;
        // The point (8, 8) lies inside the top-left corner of each of these widgets.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_EQ(spy.count(), 1) << c.key;
        // The first argument of execute is the control, carried in a QVariant as a
        // CommandBarControl*.
        auto* executed = spy.at(0).at(0).value<CommandBarControl*>();
        EXPECT_EQ(executed->key(), QLatin1String(c.key));
        EXPECT_EQ(executed->type(), c.type);
        // A QCheckBox toggles itself on a click, so the widget's state is checked as well as the
        // control's.
        EXPECT_FALSE(executed->isChecked()) << c.key;
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            EXPECT_FALSE(button->isChecked()) << c.key;
        }
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            EXPECT_FALSE(box->isChecked()) << c.key;
        }
    }
}

TEST_F(CommandBarsTest, AMenuCommandIsAnItemWhosePressRunsIt) {
    // The menu that menuOf(nullptr) returns holds a single entry, the button with id 90.
    QAccessibleInterface* menu =
        QAccessible::queryAccessibleInterface(bars->ribbonBar()->menuOf(nullptr));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 1);
    QAccessibleInterface* exit = menu->child(0);
    EXPECT_EQ(exit->role(), QAccessible::MenuItem);
    // A plain button must appear as a menu item that cannot be checked and offers a press action
    // but no toggle action.
    EXPECT_FALSE(exit->state().checkable);
    ASSERT_NE(exit->actionInterface(), nullptr);
    EXPECT_FALSE(exit->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    QSignalSpy spy(bars, &CommandBars::execute);
    // A press through the accessibility interface must reach execute, just as a mouse click does.
    exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CommandBarControl*>(), control(90));
}

TEST_F(CommandBarsTest, ControlStateReachesItsWidget) {
    auto* button = qobject_cast<QToolButton*>(widget(21));
    ASSERT_NE(button, nullptr);
    // A state set on the control in code must reach its widget at once, with no event processing
    // in between.
    control(21)->setChecked(true);
    EXPECT_TRUE(button->isChecked());
    control(21)->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // isVisible can become true again only because the fixture showed the host.
    control(22)->setVisible(false);
    EXPECT_FALSE(widget(22)->isVisible());
    control(22)->setVisible(true);
    EXPECT_TRUE(widget(22)->isVisible());

    // A handler that checks a button on Execute sees it checked afterwards.
    QObject::connect(bars, &CommandBars::execute,
                     [](CommandBarControl* c) { c->setChecked(!c->isChecked()); });
    // The handler was connected before the click, so it runs inside the emission. Unlike in the
    // first test, the checkbox therefore ends up checked.
    QTest::mouseClick(widget(23), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(control(23)->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(widget(23))->isChecked());
}

TEST_F(CommandBarsTest, ComboChoiceIsExecutedAndCodeChangesShow) {
    auto* combo = qobject_cast<QComboBox*>(widget(24));
    ASSERT_NE(combo, nullptr);
    // The definition's selected="1" shows the first item.
    EXPECT_EQ(combo->currentText(), QStringLiteral("uno"));
    QSignalSpy spy(bars, &CommandBars::execute);
    combo->setFocus();
    // Key_Down moves from item 1 to item 2. A change made by the user is an execution, and it
    // leaves listIndex at 2 and the text at "due".
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CommandBarControl*>(), control(24));
    EXPECT_EQ(control(24)->listIndex(), 2);
    EXPECT_EQ(control(24)->text(), QStringLiteral("due"));

    // Index 3 selects "tre". Index 0 selects nothing, so the combo's currentIndex becomes -1.
    control(24)->setListIndex(3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("tre"));
    control(24)->setListIndex(0);
    EXPECT_EQ(combo->currentIndex(), -1);
    // After clearItems and one addItem, index 1 is the only item.
    control(24)->clearItems();
    control(24)->addItem(QStringLiteral("2026"));
    control(24)->setListIndex(1);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(spy.count(), 1) << "changes made by code are not executions";
}

TEST_F(CommandBarsTest, AGroupWithAComboBoxKeepsItsOwnWidth) {
    // The host is far wider than the group: the room left over stays at the
    // ribbon's end instead of pushing the combo box away from its caption.
    QWidget* combo = widget(24);
    ASSERT_NE(combo, nullptr);
    // Climbs from the combo to its nearest ancestor named RibbonGroup, passing any container
    // widgets in between.
    QWidget* group = combo->parentWidget();
    while (group && group->objectName() != QStringLiteral("RibbonGroup"))
        group = group->parentWidget();
    ASSERT_NE(group, nullptr);
    // The group is no wider than its size hint and narrower than 450, half the 900-pixel host.
    EXPECT_LE(group->width(), group->sizeHint().width());
    EXPECT_LT(group->width(), host.width() / 2);
}

TEST_F(CommandBarsTest, OpeningAPopupExecutesIt) {
    QSignalSpy spy(bars, &CommandBars::execute);
    QMenu* menu = bars->ribbonBar()->menuOf(control(25));
    ASSERT_NE(menu, nullptr);
    // The signal is emitted without opening the menu, so no popup window or event loop is needed.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CommandBarControl*>()->type(), CommandBarControl::Popup);
    // Triggering the popup's single action executes its child button, which is the second
    // emission.
    menu->actions().at(0)->trigger();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<CommandBarControl*>()->key(), QStringLiteral("ID_VOCE"));
}

TEST_F(CommandBarsTest, ResizeClientReportsTheFreeRectangle) {
    struct Case {
        QSize size;
        bool statusBar;
    };
    // Three window sizes. The last hides the status bar, so the free area reaches the window's
    // bottom edge.
    const Case cases[] = {{{900, 600}, true}, {{1200, 800}, true}, {{1000, 700}, false}};
    // A pane with text gives the status bar content to show.
    bars->statusBar()->addPane(0)->setText(QStringLiteral("pronto"));
    for (const Case& c : cases) {
        // The four arguments of resizeClient are read by position as left, top, right and bottom.
        QSignalSpy spy(bars, &CommandBars::resizeClient);
        bars->setStatusBarVisible(c.statusBar);
        host.resize(c.size);
        // A shown window learns its new size from the window system.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A shown window is resized asynchronously, so the wait ends only once a signal
                // reports the new width and the host has the new size.
                return !spy.isEmpty() && spy.last().at(2).toInt() == c.size.width() &&
                       host.size() == c.size;
            },
            kPatienceMs));
        const QList<QVariant> last = spy.last();
        // QRect::bottom() is inclusive, so the free area starts one row below it: a ribbon bottom
        // of 119 gives a top of 120.
        const int ribbonBottom = bars->ribbonBar()->geometry().bottom() + 1;
        const int bottom = c.statusBar ? bars->statusBar()->geometry().top() : c.size.height();
        EXPECT_EQ(last.at(0).toInt(), 0);
        EXPECT_EQ(last.at(1).toInt(), ribbonBottom);
        EXPECT_EQ(last.at(2).toInt(), c.size.width());
        EXPECT_EQ(last.at(3).toInt(), bottom);
        EXPECT_GT(ribbonBottom, 40) << "the ribbon takes room";
        if (c.statusBar) {
            EXPECT_LT(bottom, c.size.height());
        }
    }
    // Minimising the ribbon gives the room back to the client.
    QSignalSpy spy(bars, &CommandBars::resizeClient);
    const int before = bars->clientRect().top();
    // Minimising must emit resizeClient right away, with a top above the one clientRect reported
    // before.
    bars->ribbonBar()->setMinimized(true);
    ASSERT_GE(spy.count(), 1);
    EXPECT_LT(spy.last().at(1).toInt(), before);
}

TEST_F(CommandBarsTest, FindControlMatchesIdAndType) {
    // Type 0 also finds a popup's child (26) and the system-menu button (90).
    EXPECT_EQ(bars->findControl(0, 26)->key(), QStringLiteral("ID_VOCE"));
    EXPECT_EQ(bars->findControl(0, 90)->key(), QStringLiteral("ID_ESCI"));
    EXPECT_EQ(bars->findControl(CommandBarControl::CheckBox, 23), control(23));
    // The right id with the wrong type finds nothing.
    EXPECT_EQ(bars->findControl(CommandBarControl::ComboBox, 23), nullptr);
    EXPECT_EQ(bars->findControl(0, 999), nullptr);
    EXPECT_EQ(bars->ribbonBar()->findTab(30)->caption(), QStringLiteral("Secondo"));
    // findTab looks only at tabs, so id 21, a button, gives null.
    EXPECT_EQ(bars->ribbonBar()->findTab(21), nullptr);
}

TEST_F(CommandBarsTest, HoverSelectsTheControlAndLeavingSelectsNone) {
    QSignalSpy spy(bars, &CommandBars::controlSelected);
    // Enter and Leave are sent straight to the widget, with no real mouse. Entering selects the
    // control and leaving selects null.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget(22), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget(22), &leave);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<CommandBarControl*>(), control(22));
    EXPECT_EQ(spy.at(1).at(0).value<CommandBarControl*>(), nullptr);
}

TEST_F(CommandBarsTest, NotifiesEachControlAsItIsCreated) {
    QSignalSpy spy(bars, &CommandBars::controlNotify);
    // The spy was connected before this second load, so it records only the controls that the load
    // creates. The control is the first argument and the kind of notice the second.
    ASSERT_TRUE(bars->loadDesignerBars(dir.filePath(QStringLiteral("Layout.dll"))));
    QList<int> ids;
    for (const QList<QVariant>& args : spy) {
        EXPECT_EQ(args.at(1).toInt(), CommandBars::ControlCreated);
        ids << args.at(0).value<CommandBarControl*>()->id();
    }
    // Sorted because creation order is not under test. Tabs and groups (10, 11, 30, 31) are
    // absent, while the popup's child and the system-menu button are present.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{21, 22, 23, 24, 25, 26, 32, 90}));
}

TEST_F(CommandBarsTest, LayoutStateRoundTripsAndGarbageIsRefused) {
    // Test mode points QStandardPaths at test-only locations for the save and load below. It is
    // switched off at the end of the test.
    QStandardPaths::setTestModeEnabled(true);
    bars->ribbonBar()->selectTab(1);
    bars->ribbonBar()->setMinimized(true);
    // Captures tab index 1 (id 30) and the minimised ribbon.
    const QByteArray state = bars->saveState();
    bars->saveCommandBars(QStringLiteral("OrvantoWorks"), QStringLiteral("Prova Test"),
                          QStringLiteral("Layout_fMain"));

    // The layout is changed back so that restoreState has something to undo.
    bars->ribbonBar()->selectTab(0);
    bars->ribbonBar()->setMinimized(false);
    ASSERT_TRUE(bars->restoreState(state));
    EXPECT_EQ(bars->ribbonBar()->selectedTab()->id(), 30);
    EXPECT_TRUE(bars->ribbonBar()->isMinimized());

    bars->ribbonBar()->selectTab(0);
    // Data that is not a layout is refused and leaves the selected tab unchanged.
    EXPECT_FALSE(bars->restoreState(QByteArray("not a layout")));
    EXPECT_EQ(bars->ribbonBar()->selectedIndex(), 0);
    // A name that was never saved loads nothing and changes nothing.
    EXPECT_FALSE(bars->loadCommandBars(QStringLiteral("OrvantoWorks"), QStringLiteral("Prova Test"),
                                       QStringLiteral("Layout_other")));
    EXPECT_EQ(bars->ribbonBar()->selectedIndex(), 0);
    ASSERT_TRUE(bars->loadCommandBars(QStringLiteral("OrvantoWorks"), QStringLiteral("Prova Test"),
                                      QStringLiteral("Layout_fMain")));
    EXPECT_EQ(bars->ribbonBar()->selectedTab()->id(), 30);
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(CommandBarsTest, StyleIsTakenByNameAndAppliedToEveryBar) {
    const QString path = dir.filePath(QStringLiteral("StyleBrimlo.dll"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each section of the style file starts with a marker naming the style. The expected text
    // below shows that only the named section is kept, trimmed.
    file.write("/* @style Other.ini */ #RibbonBar { color: red; }\n"
               "/* @style Office2010Silver.ini */ #RibbonBar { background: #dfe3e9; }\n");
    file.close();

    QString error;
    // An unknown style name fails and appears in the error, and a missing file fails as well.
    EXPECT_FALSE(CommandBars::loadStyle(path, QStringLiteral("Missing.ini"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Missing.ini")));
    EXPECT_FALSE(CommandBars::loadStyle(dir.filePath(QStringLiteral("none.dll")),
                                        QStringLiteral("Office2010Silver.ini")));

    QWidget otherHost;
    // This second bar exists before loadStyle runs, and it must receive the style just as the
    // fixture's bar does.
    CommandBars other(&otherHost);
    ASSERT_TRUE(CommandBars::loadStyle(path, QStringLiteral("Office2010Silver.ini"), &error));
    for (CommandBars* b : {bars, &other}) {
        EXPECT_EQ(b->ribbonBar()->styleSheet(),
                  QStringLiteral("#RibbonBar { background: #dfe3e9; }"));
        EXPECT_EQ(b->statusBar()->styleSheet(), b->ribbonBar()->styleSheet());
    }
}

// The open list of a ribbon combo under the style a data folder ships with:
// the highlighted entry shows its text, not an empty box.
TEST_F(CommandBarsTest, TheHighlightedEntryOfAnOpenComboIsReadable) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    QString error;
    ASSERT_TRUE(CommandBars::loadStyle(folder.file(QStringLiteral("StyleBrimlo.dll")),
                                       QStringLiteral("Office2010Silver.ini"), &error))
        << error.toStdString();
    auto* combo = qobject_cast<QComboBox*>(widget(24));
    ASSERT_NE(combo, nullptr);
    // The list is grabbed only after its window is exposed, so that it has been painted.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), kPatienceMs));
    const QModelIndex highlighted = list->currentIndex();
    ASSERT_EQ(highlighted.data().toString(), QStringLiteral("uno"));
    ASSERT_TRUE(list->selectionModel()->isSelected(highlighted));

    // The text's ink: pixels that stand out from the entry's own background.
    const QImage entry = list->viewport()->grab(list->visualRect(highlighted)).toImage();
    // A pixel at x = 1 at mid-height stands for the entry's background, to the left of where any
    // text is drawn.
    const QColor background = entry.pixelColor(1, entry.height() / 2);
    int ink = 0;
    // Counts the pixels whose grey level differs from the background's by more than 96 of 255.
    // More than 20 such pixels means text was drawn.
    for (int y = 0; y < entry.height(); ++y)
        for (int x = 0; x < entry.width(); ++x)
            ink += qAbs(qGray(entry.pixel(x, y)) - qGray(background.rgb())) > 96;
    EXPECT_GT(ink, 20) << "the highlighted entry shows no text";
    combo->hidePopup();
    CommandBarStyle::setCurrent(QString()); // the style is the whole program's
}
