// Builds the ribbon's widgets from the tabs and keeps them in step with the
// controls.
#include "platform/commandbars/ribbonbar.h"

#include "platform/commandbars/ribbonbutton.h"
#include "platform/commandbars/ribbonkeyboard.h"
#include "platform/commandbars/ribbonmenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Icon edges in pixels for large and small ribbon buttons.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// Small controls stack in columns of this many, as on any ribbon.
constexpr int kRowsPerColumn = 3;

} // namespace

// A row with the system button, the tab bar and a stretch sits above a stack of pages, one page
// per tab, kept at the same index as its tab.
RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RibbonBar"));
    setAttribute(Qt::WA_StyledBackground);

    m_systemButton = new RibbonMenuButton(this);
    m_systemButton->setObjectName(QStringLiteral("RibbonSystemButton"));
    m_systemButton->setPopupMode(QToolButton::InstantPopup);
    m_systemButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_systemMenu = new RibbonMenu(m_systemButton);
    m_systemButton->setMenu(m_systemMenu);
    m_systemButton->setText(QStringLiteral("File"));

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("RibbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(4);
    tabRow->addWidget(m_systemButton);
    tabRow->addWidget(m_tabBar);
    tabRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tabRow);
    layout->addWidget(m_pages);

    // Pages follow the tab bar by index, which holds because build() adds each page and its tab
    // together.
    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // A double click on a tab toggles the minimised ribbon; a single click on a tab while
    // minimised shows the pages again.
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, [this] { setMinimized(!m_minimized); });
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this] {
        if (m_minimized)
            setMinimized(false);
    });
    m_keyboard = new RibbonKeyboard(this);
}

RibbonBar::~RibbonBar() {
    // The keyboard goes first: the focus leaving the controls destroyed
    // below must not reach it.
    delete m_keyboard;
}

// Throws away everything built before (maps, tabs, pages with all their group widgets, and the
// system menu's items), then rebuilds from the lists given. The tabs and controls themselves are
// not deleted here.
void RibbonBar::build(const QList<RibbonTab*>& tabs, const QList<CommandBarControl*>& systemMenu,
                      const ImageSource& images) {
    m_images = images;
    m_widgets.clear();
    m_menus.clear();
    m_watched.clear();
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    // widget(0) is null once the stack is empty, which ends the loop. Pages are deleted, not just
    // removed, so connections that use their widgets as context go with them.
    while (QWidget* page = m_pages->widget(0)) {
        m_pages->removeWidget(page);
        delete page;
    }
    m_systemMenu->clear();
    fillMenu(m_systemMenu, systemMenu);

    m_tabs = tabs;
    for (RibbonTab* tab : tabs) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("RibbonPage"));
        page->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 3, 4, 3);
        row->setSpacing(2);
        for (RibbonGroup* group : tab->groups())
            row->addWidget(makeGroup(group));
        row->addStretch();
        m_pages->addWidget(page);
        const int index = m_tabBar->addTab(tab->caption());
        m_tabBar->setTabVisible(index, tab->isVisible());
        // Keeps the tab's visibility in step later; the tab's position in m_tabs is its index in
        // the bar.
        connect(tab, &RibbonTab::changed, this, [this, tab] {
            m_tabBar->setTabVisible(int(m_tabs.indexOf(tab)), tab->isVisible());
        });
    }
    // Selects the first tab only when it is visible; otherwise the selection is left to the tab
    // bar.
    if (!m_tabs.isEmpty())
        selectTab(0);
}

// Large controls stand alone, and small ones fill top-aligned columns of three; a large control
// ends the column in progress. Example: small, small, large, then four small give a column of 2,
// the large one, a column of 3 and a column of 1.
QWidget* RibbonBar::makeGroup(RibbonGroup* group) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("RibbonGroup"));
    // A group keeps the width of its controls: the stretch that lines up the
    // combo boxes of a column must not widen the group across the ribbon.
    frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 2, 4, 0);
    controls->setSpacing(2);
    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    for (CommandBarControl* control : group->controls()) {
        QWidget* widget = makeControl(control);
        if (control->isLarge()) {
            controls->addWidget(widget);
            column = nullptr;
            continue;
        }
        if (!column || inColumn == kRowsPerColumn) {
            column = new QVBoxLayout;
            column->setSpacing(1);
            column->setAlignment(Qt::AlignTop);
            controls->addLayout(column);
            inColumn = 0;
        }
        column->addWidget(widget);
        ++inColumn;
    }
    // The caption sits under the controls, which take the remaining height through stretch 1.
    auto* caption = new QLabel(group->caption());
    caption->setObjectName(QStringLiteral("RibbonGroupCaption"));
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(controls, 1);
    layout->addWidget(caption);
    return frame;
}

// Check boxes and combo boxes get their own widgets, and every other type, popups included,
// becomes a button. created is emitted after the widget exists, once per widget built.
QWidget* RibbonBar::makeControl(CommandBarControl* control) {
    QWidget* widget = nullptr;
    switch (control->type()) {
    case CommandBarControl::CheckBox:
        widget = makeCheckBox(control);
        break;
    case CommandBarControl::ComboBox:
        widget = makeCombo(control);
        break;
    default:
        widget = makeButton(control);
        break;
    }
    emit created(control);
    return widget;
}

QWidget* RibbonBar::makeButton(CommandBarControl* control) {
    // A popup is a button that holds its menu; a command is a ribbon
    // button, a push button to the accessibility layer.
    QToolButton* button = control->type() == CommandBarControl::Popup
                              ? static_cast<QToolButton*>(new RibbonMenuButton)
                              : new RibbonButton;
    button->setObjectName(control->isLarge() ? QStringLiteral("RibbonLargeButton")
                                             : QStringLiteral("RibbonSmallButton"));
    button->setAutoRaise(true);
    // Only plain buttons are checkable, so popups never show a checked state.
    button->setCheckable(control->type() == CommandBarControl::Button);
    // Large buttons show 32-pixel icons with the caption below and are at least 58 pixels wide;
    // small ones show 16-pixel icons beside the caption.
    const int iconSize = control->isLarge() ? kLargeIcon : kSmallIcon;
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(control->isLarge() ? Qt::ToolButtonTextUnderIcon
                                                  : Qt::ToolButtonTextBesideIcon);
    if (control->isLarge())
        button->setMinimumWidth(58);
    // Copies the control's state onto the button now and on each changed signal. The button is the
    // connection's context, so the link ends when the button is deleted. The tooltip falls back to
    // the caption, and an empty image source gives no icon.
    auto sync = [this, button, control] {
        button->setText(control->caption());
        button->setToolTip(control->description().isEmpty() ? control->caption()
                                                            : control->description());
        button->setIcon(m_images ? m_images(control->iconId()) : QIcon());
        button->setEnabled(control->isEnabled());
        button->setChecked(control->isChecked());
        button->setVisible(control->isVisible());
    };
    sync();
    connect(control, &CommandBarControl::changed, button, sync);
    if (control->type() == CommandBarControl::Popup) {
        auto* menu = new RibbonMenu(button);
        fillMenu(menu, control->children());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        m_menus.insert(control, menu);
        // A popup reports executed as its menu is about to open, so the handler can update the
        // children before they are shown.
        connect(menu, &QMenu::aboutToShow, this, [this, control] { emit executed(control); });
    } else {
        // The click leaves the checked state to the handler: put it back
        // before the handler runs, so the handler sees the state as it was.
        connect(button, &QToolButton::clicked, this, [this, button, control] {
            button->setChecked(control->isChecked());
            emit executed(control);
        });
    }
    watch(button, control);
    return button;
}

QWidget* RibbonBar::makeCheckBox(CommandBarControl* control) {
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("RibbonCheckBox"));
    auto sync = [box, control] {
        box->setText(control->caption());
        box->setToolTip(control->description());
        box->setEnabled(control->isEnabled());
        box->setChecked(control->isChecked());
        box->setVisible(control->isVisible());
    };
    sync();
    connect(control, &CommandBarControl::changed, box, sync);
    connect(box, &QCheckBox::clicked, this, [this, box, control] {
        box->setChecked(control->isChecked());
        emit executed(control);
    });
    watch(box, control);
    return box;
}

// The holder (label plus combo) goes into the layout, but only the combo is recorded as the
// control's widget.
QWidget* RibbonBar::makeCombo(CommandBarControl* control) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("RibbonComboHolder"));
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("RibbonComboCaption"));
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("RibbonCombo"));
    // The caption names the combo box to the accessibility layer.
    label->setBuddy(combo);
    // Focus given to the control (lit in a menu) goes to its combo box.
    holder->setFocusProxy(combo);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(combo);
    if (control->isEditable()) {
        combo->setEditable(true);
        // Typed texts are read where they are used, never offered as items.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // Shows the control's choice; an editable combo shows its text as typed.
    auto showChoice = [combo, control] {
        if (!control->isEditable()) {
            // listIndex is 1-based with 0 for none: 3 selects row 2, and 0 gives -1, an empty
            // choice.
            combo->setCurrentIndex(control->listIndex() - 1);
            return;
        }
        // Left alone while it shows the text, so typing keeps its cursor.
        if (combo->currentText() == control->text())
            return;
        combo->setCurrentIndex(control->listIndex() - 1);
        combo->setEditText(control->text());
    };
    auto syncItems = [combo, control, showChoice] {
        // Blocks the combo's signals while refilling, so the edit text set here does not come back
        // through editTextChanged into the control's text.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(control->items());
        showChoice();
    };
    auto sync = [label, combo, holder, control, showChoice] {
        const QSignalBlocker block(combo);
        label->setText(control->caption());
        label->setVisible(!control->caption().isEmpty());
        combo->setToolTip(control->description());
        combo->setFixedWidth(control->width());
        showChoice();
        holder->setEnabled(control->isEnabled());
        holder->setVisible(control->isVisible());
    };
    syncItems();
    sync();
    connect(control, &CommandBarControl::itemsChanged, combo, syncItems);
    connect(control, &CommandBarControl::changed, combo, sync);
    // The user's pick goes into the control as a 1-based index before executed, so the handler
    // reads the new choice.
    connect(combo, &QComboBox::activated, this, [this, control](int index) {
        control->setListIndex(index + 1);
        emit executed(control);
    });
    // Typed text goes to the control on every keystroke; the programmatic updates above are
    // blocked from doing so.
    if (control->isEditable())
        connect(combo, &QComboBox::editTextChanged, control, &CommandBarControl::setText);
    watch(combo, control);
    // Unlike watch, this replaces an earlier entry, so widgetOf gives the last combo made for the
    // control.
    m_widgets.insert(control, combo);
    return holder;
}

// Combo boxes are embedded whole through QWidgetAction; every other control becomes an action
// whose state follows the control the same way buttons do.
void RibbonBar::fillMenu(QMenu* menu, const QList<CommandBarControl*>& controls) {
    for (CommandBarControl* control : controls) {
        if (control->type() == CommandBarControl::ComboBox) {
            auto* action = new QWidgetAction(menu);
            action->setDefaultWidget(makeControl(control));
            menu->addAction(action);
            continue;
        }
        auto* action = menu->addAction(control->caption());
        // Only a check box is a check item: a command is an item whose press
        // runs it, also for the accessibility layer.
        action->setCheckable(control->type() == CommandBarControl::CheckBox);
        auto sync = [this, action, control] {
            action->setText(control->caption());
            action->setIcon(m_images ? m_images(control->iconId()) : QIcon());
            action->setEnabled(control->isEnabled());
            action->setChecked(control->isChecked());
            action->setVisible(control->isVisible());
        };
        sync();
        connect(control, &CommandBarControl::changed, action, sync);
        connect(action, &QAction::triggered, this, [this, action, control] {
            action->setChecked(control->isChecked());
            emit executed(control);
        });
        // Hovering a menu item reports it as selected, as hovering a ribbon widget does through
        // eventFilter.
        connect(action, &QAction::hovered, this, [this, control] { emit selected(control); });
        emit created(control);
    }
}

// m_widgets keeps the first widget made for a control, and m_watched maps each widget back to its
// control for the event filter.
void RibbonBar::watch(QWidget* widget, CommandBarControl* control) {
    if (!m_widgets.contains(control))
        m_widgets.insert(control, widget);
    m_watched.insert(widget, control);
    // Entries of destroyed widgets go with the next build(); a destroyed
    // widget sends no more events, so they are never looked up before.
    widget->installEventFilter(this);
}

// Enter and focus report the control under the pointer or the focus, and Leave clears it with
// null. The base result is returned so the widget still handles the event.
bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
        if (CommandBarControl* control = m_watched.value(watched))
            emit selected(control);
    } else if (event->type() == QEvent::Leave) {
        if (m_watched.contains(watched))
            emit selected(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

// value() gives null for an index out of range, including the tab bar's -1 when it has no current
// tab.
RibbonTab* RibbonBar::tab(int index) const {
    return m_tabs.value(index);
}

RibbonTab* RibbonBar::findTab(int id) const {
    for (RibbonTab* tab : m_tabs) {
        if (tab->id() == id)
            return tab;
    }
    return nullptr;
}

RibbonTab* RibbonBar::selectedTab() const {
    return tab(m_tabBar->currentIndex());
}

int RibbonBar::selectedIndex() const {
    return m_tabBar->currentIndex();
}

// An unknown tab gives index -1, which selectTab ignores.
void RibbonBar::setSelectedTab(RibbonTab* tab) {
    selectTab(int(m_tabs.indexOf(tab)));
}

// Out-of-range and hidden tabs are ignored. The page is set as well because currentChanged does
// not fire when the index is already current.
void RibbonBar::selectTab(int index) {
    if (index < 0 || index >= m_tabs.size() || !m_tabs.at(index)->isVisible())
        return;
    m_tabBar->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
}

void RibbonBar::setSystemCaption(const QString& caption) {
    m_systemButton->setText(caption);
}

QString RibbonBar::systemCaption() const {
    return m_systemButton->text();
}

// Hiding the pages shrinks the ribbon's size hint. heightChanged is emitted only on a real change,
// so the owner re-places the bars.
void RibbonBar::setMinimized(bool minimized) {
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    m_pages->setVisible(!minimized);
    emit heightChanged();
}

QWidget* RibbonBar::widgetOf(const CommandBarControl* control) const {
    return m_widgets.value(control);
}

// Null asks for the system menu; a control that is not a popup gives null.
QMenu* RibbonBar::menuOf(const CommandBarControl* popup) const {
    return popup ? m_menus.value(popup) : m_systemMenu;
}

// Lists only the top-level controls of the tab's groups, in order; controls inside menus are not
// included. An index with no tab gives an empty list.
QList<QWidget*> RibbonBar::controlWidgets(int index) const {
    QList<QWidget*> widgets;
    if (const RibbonTab* shown = tab(index))
        for (const RibbonGroup* group : shown->groups())
            for (const CommandBarControl* control : group->controls())
                if (QWidget* widget = widgetOf(control))
                    widgets.append(widget);
    return widgets;
}
