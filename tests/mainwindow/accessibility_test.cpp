// The main window as the desktop's accessibility layer sees it (screen
// readers, tools that drive the window from outside): ribbon commands are
// buttons whose press runs the command, so are the entries of its menus,
// only the panel on view is showing, and a button that shows only a picture
// is named by its tip.
#include "mainwindowfixture.h"

#include "calculator/fcalcolapezzi.h"
#include "viewer3d/f3d.h"

#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/ribbonbar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSet>

namespace {

class AccessibilityTest : public MainWindowFixture {
protected:
    static QAccessibleInterface* accessible(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    QWidget* widgetOf(const CommandBarControl* control) const {
        return window->CmdBars->ribbonBar()->widgetOf(control);
    }

    // Every node below `root` with the node it was reached from, as a tool
    // that reads the tree finds them (the grids' cells left out).
    struct Reached {
        QAccessibleInterface* node;
        QAccessibleInterface* from;
    };
    static QList<Reached> walk(QAccessibleInterface* root) {
        QList<Reached> reached;
        QList<Reached> pending = {{root, nullptr}};
        QSet<QAccessibleInterface*> seen;
        while (!pending.isEmpty()) {
            const Reached next = pending.takeLast();
            if (!next.node || seen.contains(next.node))
                continue;
            seen.insert(next.node);
            reached.append(next);
            if (next.node->role() == QAccessible::Table)
                continue;
            for (int i = 0; i < next.node->childCount(); ++i)
                pending.append(Reached{next.node->child(i), next.node});
        }
        return reached;
    }
};

// The File menu and the ribbon's popup menus, open or closed: each entry is
// in the tree under its menu and its button, named by its caption, and its
// press runs its command; a combo box placed in a menu is there too, named
// by the caption beside it.
TEST_F(AccessibilityTest, EveryMenuEntryIsInTheTreeNamedByItsCaption) {
    QStringList ran;
    fMain::setCommandRunner(
        [&](fMain&, const fMain::RibbonCommand& command) { ran << command.key; });
    const QList<Reached> tree = walk(accessible(window));
    auto reachedFrom = [&](QObject* object) -> const Reached* {
        for (const Reached& r : tree)
            if (r.node->object() == object)
                return &r;
        return nullptr;
    };

    QList<CommandBarControl*> popups = {nullptr}; // the File menu first
    for (CommandBarControl* c : window->CmdBars->controls())
        if (c->type() == CommandBarControl::Popup)
            popups << c;
    ASSERT_GE(popups.size(), 2);
    int entries = 0;
    int placed = 0;
    for (CommandBarControl* popup : popups) {
        QMenu* menu = window->CmdBars->ribbonBar()->menuOf(popup);
        ASSERT_NE(menu, nullptr);
        const Reached* menuNode = reachedFrom(menu);
        ASSERT_NE(menuNode, nullptr) << "the menu is in the tree";
        EXPECT_EQ(menuNode->node->parent(), menuNode->from);
        EXPECT_EQ(menuNode->from->object(), menu->parentWidget()) << "under its button";
        EXPECT_EQ(menuNode->from->text(QAccessible::Name),
                  popup ? popup->caption() : QStringLiteral("File"));
        const QList<CommandBarControl*> controls =
            popup ? popup->children() : window->CmdBars->systemMenu();
        ASSERT_EQ(menu->actions().size(), controls.size());
        for (int i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(controls[i]->caption().toStdString());
            QAction* action = menu->actions()[i];
            if (controls[i]->type() == CommandBarControl::ComboBox) {
                auto* combo = widgetOf(controls[i]);
                ASSERT_NE(reachedFrom(combo), nullptr);
                QAccessibleInterface* face = accessible(combo);
                EXPECT_EQ(face->role(), QAccessible::ComboBox);
                const auto labels = face->relations(QAccessible::Label);
                ASSERT_EQ(labels.size(), 1);
                EXPECT_EQ(labels[0].first->text(QAccessible::Name), controls[i]->caption());
                ++placed;
                continue;
            }
            const Reached* entry = reachedFrom(action);
            ASSERT_NE(entry, nullptr) << "the entry is in the tree";
            EXPECT_EQ(entry->from, menuNode->node);
            EXPECT_EQ(entry->node->parent(), menuNode->node);
            EXPECT_EQ(menuNode->node->indexOfChild(entry->node), i);
            EXPECT_EQ(entry->node->role(), QAccessible::MenuItem);
            EXPECT_EQ(entry->node->text(QAccessible::Name), controls[i]->caption());
            ASSERT_NE(entry->node->actionInterface(), nullptr);
            EXPECT_EQ(entry->node->actionInterface()->actionNames(),
                      QStringList{QAccessibleActionInterface::pressAction()});
            entry->node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(ran.value(ran.size() - 1), controls[i]->key()) << "the press runs it";
            ++entries;
        }
    }
    EXPECT_EQ(entries, 2) << "Informazioni and Esci";
    EXPECT_EQ(placed, 3) << "the three database choices";
}

TEST_F(AccessibilityTest, RibbonCommandsArePushButtonsWhosePressRunsTheCommand) {
    int commands = 0;
    for (CommandBarControl* c : window->CmdBars->controls()) {
        QWidget* widget = widgetOf(c);
        if (!widget || c->type() != CommandBarControl::Button)
            continue;
        SCOPED_TRACE(c->key().toStdString());
        ++commands;
        QAccessibleInterface* face = accessible(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::PushButton);
        ASSERT_NE(face->actionInterface(), nullptr);
        const QStringList actions = face->actionInterface()->actionNames();
        EXPECT_EQ(actions.value(0), QAccessibleActionInterface::pressAction());
        EXPECT_FALSE(actions.contains(QAccessibleActionInterface::toggleAction()));
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
    }
    EXPECT_GE(commands, 25);

    // A check box stays a check box.
    CommandBarControl* tips = window->CmdBars->findControl(CommandBarControl::CheckBox, 1055);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(accessible(widgetOf(tips))->role(), QAccessible::CheckBox);

    // A press runs the command: the pallets panel comes to the front and its
    // button is the pressed one.
    QAccessibleInterface* pallets = accessible(widgetOf(control("ID_PALLET")));
    pallets->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->PanelInFront(), window->picPallet);
    EXPECT_EQ(window->sPaginaCorrente, QStringLiteral("ID_PALLET"));
    EXPECT_TRUE(control("ID_PALLET")->isChecked());
    EXPECT_TRUE(pallets->state().pressed);
    EXPECT_FALSE(accessible(widgetOf(control("ID_CAMION")))->state().pressed);
}

TEST_F(AccessibilityTest, OnlyThePanelOnViewIsShowing) {
    window->show();
    const struct {
        const char* key;
        QWidget* fMain::*panel;
    } cases[] = {{"ID_PALLET", &fMain::picPallet},
                 {"ID_PIANI_DI_CARICO", &fMain::picPDC},
                 {"ID_OTTIMIZZA", &fMain::picOptim},
                 {"ID_CAMION", &fMain::picCamion}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        execute(QString::fromLatin1(c.key));
        QWidget* onView = window->*c.panel;
        for (QWidget* panel : window->Panels())
            EXPECT_EQ(accessible(panel)->state().invisible, panel != onView)
                << panel->objectName().toStdString();
        // The pallets bar's "Aggiungi" shows only with its panel.
        auto* add = window->navMagazzino->findChild<QAbstractButton*>(QStringLiteral("cmdAdd"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(accessible(add)->state().invisible, onView != window->picPallet);
    }
}

TEST_F(AccessibilityTest, AButtonShowingOnlyAPictureIsNamedByItsTip) {
    // The main window (its colour picker's swatches), the 3D viewer and the
    // calculator of the count per pallet.
    f3D viewer;
    const struct {
        const char* name;
        QWidget* window;
    } windows[] = {
        {"fMain", window}, {"f3D", &viewer}, {"fCalcolaPezzi", fCalcolaPezzi::Instance()}};
    for (const auto& w : windows) {
        int pictureOnly = 0;
        for (QAbstractButton* button : w.window->findChildren<QAbstractButton*>()) {
            if (!button->text().isEmpty() || button->toolTip().isEmpty())
                continue;
            ++pictureOnly;
            EXPECT_EQ(accessible(button)->text(QAccessible::Name), button->toolTip())
                << w.name << " " << button->objectName().toStdString();
        }
        EXPECT_GT(pictureOnly, 0) << w.name;
    }
}

TEST_F(AccessibilityTest, ABarButtonIsNamedByTheCaptionItShows) {
    int captioned = 0;
    for (auto* button : window->findChildren<Trackpane::NavButton*>()) {
        SCOPED_TRACE(button->parentWidget()->objectName().toStdString() + " " +
                     button->objectName().toStdString());
        // The hint names a button that shows no caption, and describes one
        // whose caption says something else.
        const QString name = button->text().isEmpty() ? button->Tag() : button->text();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(accessible(button)->text(QAccessible::Name), name);
        EXPECT_EQ(accessible(button)->text(QAccessible::Description),
                  button->Tag() == name ? QString() : button->Tag());
        captioned += button->text() == QStringLiteral("Sel. tutti");
    }
    EXPECT_GT(captioned, 0) << "the bars' short caption of Seleziona tutti";
}

// The 3D viewer's pictures that act as buttons.
TEST_F(AccessibilityTest, TheViewersPictureButtonsAreNamedByTheirTip) {
    f3D viewer;
    for (QLabel* picture : {viewer.imgCloseMouse, viewer.picMouseMini}) {
        ASSERT_FALSE(picture->toolTip().isEmpty());
        EXPECT_EQ(accessible(picture)->text(QAccessible::Name), picture->toolTip());
    }
}

} // namespace
