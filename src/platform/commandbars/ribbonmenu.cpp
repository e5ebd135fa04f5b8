// The accessible faces of the ribbon's menus, their entries and the buttons
// that open them.
#include "platform/commandbars/ribbonmenu.h"

#include "platform/commandbars/mnemonic.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

namespace {

// The control a menu holds in place of an entry, or null.
QWidget* placedWidget(QAction* action) {
    auto* placed = qobject_cast<QWidgetAction*>(action);
    return placed ? placed->defaultWidget() : nullptr;
}

// One entry of a ribbon menu: named by its caption, pressed to run its
// command, whether the menu is open or not.
class AccessibleMenuEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMenuEntry(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_menu);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? withoutMnemonic(m_action->text()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!m_menu->isVisible())
            return QRect();
        const QRect place = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !m_menu->isVisible() || !m_action->isVisible();
        state.disabled = !m_action->isEnabled();
        state.focusable = !state.disabled;
        state.focused = m_menu->isVisible() && m_menu->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return m_action->isEnabled() && !m_action->isSeparator() ? QStringList{pressAction()}
                                                                 : QStringList();
    }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction() || !m_action->isEnabled())
            return;
        // As a click on the entry: the menu closes, then the command runs.
        m_menu->hide();
        m_action->trigger();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A ribbon menu: a child of the button that opens it, holding its entries
// and the controls placed in it.
class AccessibleRibbonMenu : public QAccessibleWidget {
public:
    explicit AccessibleRibbonMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface* parent() const override {
        // A menu is a window of its own: its place is under its button.
        if (QWidget* button = menu()->parentWidget())
            return QAccessible::queryAccessibleInterface(button);
        return QAccessibleWidget::parent();
    }

    int childCount() const override { return int(menu()->actions().size()); }

    QAccessibleInterface* child(int index) const override {
        QAction* action = menu()->actions().value(index);
        if (!action)
            return nullptr;
        if (QWidget* placed = placedWidget(action))
            return QAccessible::queryAccessibleInterface(placed);
        if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action))
            return known;
        auto* entry = new AccessibleMenuEntry(menu(), action);
        QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const QList<QAction*> actions = menu()->actions();
        for (int i = 0; i < actions.size(); ++i)
            if (child->object() == actions[i] || child->object() == placedWidget(actions[i]))
                return i;
        return -1;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // An untitled menu is named after the button that opens it.
        if (menu()->title().isEmpty() && menu()->parentWidget())
            if (QAccessibleInterface* button =
                    QAccessible::queryAccessibleInterface(menu()->parentWidget()))
                return button->text(t);
        return withoutMnemonic(menu()->title());
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// The button that opens a ribbon menu: pressed, it opens the menu; its one
// child is the menu.
class AccessibleMenuButton : public QAccessibleWidget {
public:
    explicit AccessibleMenuButton(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            for (const QString& name :
                 {widget()->accessibleName(), button()->text(), button()->toolTip()})
                if (!name.isEmpty())
                    return withoutMnemonic(name);
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return button()->menu() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 && button()->menu()
                   ? QAccessible::queryAccessibleInterface(button()->menu())
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && button()->menu() && child->object() == button()->menu() ? 0 : -1;
    }

    QStringList actionNames() const override {
        if (!widget()->isEnabled() || !button()->menu())
            return {};
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& actionName) override {
        if (!widget()->isEnabled() ||
            (actionName != pressAction() && actionName != showMenuAction()))
            return;
        // Later, from the event loop: the menu runs a loop of its own until
        // it closes, and the caller waits for this call to return.
        QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

// Answers for the ribbon's menus and their buttons only; Qt's own interfaces
// serve every other class.
QAccessibleInterface* accessibleRibbonMenu(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("RibbonMenu"))
        return new AccessibleRibbonMenu(static_cast<RibbonMenu*>(object));
    if (className == QLatin1String("RibbonMenuButton"))
        return new AccessibleMenuButton(static_cast<RibbonMenuButton*>(object));
    return nullptr;
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRibbonMenu);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

RibbonMenu::RibbonMenu(QWidget* parent) : QMenu(parent) {
    installFactory();
    // A lit control takes the focus; its keys come here first.
    connect(this, &QMenu::hovered, this, [this](QAction* action) {
        QWidget* placed = placedWidget(action);
        if (!placed)
            return;
        QWidget* control = placed->focusProxy() ? placed->focusProxy() : placed;
        control->installEventFilter(this);
        control->setFocus(Qt::TabFocusReason);
    });
}

bool RibbonMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMenu::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (key->modifiers() & Qt::AltModifier)
            break;
        // The menu walks on, as from any entry.
        keyPressEvent(key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
        if (auto* combo = qobject_cast<QComboBox*>(watched)) {
            combo->showPopup();
            return true;
        }
        break;
    default:
        break;
    }
    return QMenu::eventFilter(watched, event);
}

void RibbonMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    // A lit control's row is lit behind its caption, as the ribbon lights a
    // chosen item.
    QAction* lit = activeAction();
    if (!placedWidget(lit))
        return;
    QPainter painter(this);
    painter.fillRect(actionGeometry(lit), QColor(0xFD, 0xE8, 0xA4));
}

RibbonMenuButton::RibbonMenuButton(QWidget* parent) : QToolButton(parent) {
    installFactory();
}
