// The ribbon: a row of tabs with the system button ("File") at its left,
// and under it the page of the selected tab with its groups of controls.
// It shows the controls' state and reports what the user does with them;
// it never changes a control's state on a click (the window's handler does).
#pragma once

#include "platform/commandbars/ribbontab.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class RibbonKeyboard;

class RibbonBar : public QWidget {
    Q_OBJECT

public:
    using ImageSource = std::function<QIcon(int imageId)>;

    explicit RibbonBar(QWidget* parent = nullptr);
    ~RibbonBar() override;

    // Shows the tabs and the system menu; replaces whatever was shown. The
    // objects stay owned by the caller. images gives the picture of an id.
    void build(const QList<RibbonTab*>& tabs, const QList<CommandBarControl*>& systemMenu,
               const ImageSource& images);

    int tabCount() const { return int(m_tabs.size()); }
    RibbonTab* tab(int index) const;
    RibbonTab* findTab(int id) const;
    RibbonTab* selectedTab() const;
    int selectedIndex() const;
    // Selects a tab; a hidden tab or an index out of range changes nothing.
    void setSelectedTab(RibbonTab* tab);
    void selectTab(int index);

    // The row of tabs; it takes the focus from the keyboard only.
    QTabBar* tabBar() const { return m_tabBar; }
    // The keys that reach the ribbon (see RibbonKeyboard).
    RibbonKeyboard* keyboard() const { return m_keyboard; }

    // The system button at the left of the tab row, and its settings.
    QToolButton* systemButton() const { return m_systemButton; }
    void setSystemCaption(const QString& caption);
    QString systemCaption() const;

    // A minimised ribbon shows its tab row only.
    bool isMinimized() const { return m_minimized; }
    void setMinimized(bool minimized);

    // The widget that shows a control (a tool button, a check box, the combo
    // box of a combo), or null when the control has none (a control inside
    // a popup menu).
    QWidget* widgetOf(const CommandBarControl* control) const;
    // The menu of a popup control (or of the system button when null).
    QMenu* menuOf(const CommandBarControl* popup) const;
    // The widgets of the controls of the tab at `index`, in the order of
    // the definition.
    QList<QWidget*> controlWidgets(int index) const;

signals:
    // The user executed a control: pressed a button, clicked a check box,
    // chose a combo item or opened a popup.
    void executed(CommandBarControl* control);
    // The pointer or keyboard selection entered a control (null: left it).
    void selected(CommandBarControl* control);
    // A control's widget was created.
    void created(CommandBarControl* control);
    // The ribbon's height changed (minimised or restored).
    void heightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGroup(RibbonGroup* group);
    QWidget* makeControl(CommandBarControl* control);
    QWidget* makeButton(CommandBarControl* control);
    QWidget* makeCheckBox(CommandBarControl* control);
    QWidget* makeCombo(CommandBarControl* control);
    void fillMenu(QMenu* menu, const QList<CommandBarControl*>& controls);
    void watch(QWidget* widget, CommandBarControl* control);

    QToolButton* m_systemButton = nullptr;
    QMenu* m_systemMenu = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<RibbonTab*> m_tabs;
    QHash<const CommandBarControl*, QWidget*> m_widgets;
    QHash<const CommandBarControl*, QMenu*> m_menus;
    QHash<QObject*, CommandBarControl*> m_watched;
    ImageSource m_images;
    bool m_minimized = false;
    RibbonKeyboard* m_keyboard = nullptr;
};
