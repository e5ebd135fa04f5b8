// The ribbon's keys: the way in (Alt alone, F10, Alt with a key letter), the
// walk along the tab row and among the current tab's controls, the way
// back, and the focus frame and key letters drawn over the ribbon.
#include "platform/commandbars/ribbonkeyboard.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/mnemonic.h"
#include "platform/commandbars/ribbonbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>

#include <utility>

namespace {

// The pen colour of the focus frame; the key letter tips use their own fixed grey outline and pale
// fill in paintEvent.
const QColor kFrameColour(0x1E, 0x64, 0xC8);

// Draws the focus frame and the key letters over the ribbon; the pointer
// passes through to the controls beneath.
class KeyOverlay : public QWidget {
public:
    // Created hidden as a child of the ribbon, so it is deleted with it; updateOverlay sizes it to
    // the ribbon's rect, raises it over the pages and shows it.
    explicit KeyOverlay(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("RibbonKeyOverlay"));
        // Clicks fall through to the controls beneath, and NoFocus keeps the focus from ever
        // landing on the overlay itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // In the ribbon's pixels, since the overlay covers the ribbon's rect from its origin; a null
    // rect (what focusFrame gives when no control holds the focus) draws no frame.
    QRect frame;
    // Each letter with the rectangle of the place it stands for.
    QList<QPair<QRect, QChar>> letters;

protected:
    // The frame is drawn one pixel inside its rectangle so the two-pixel pen lies within it rather
    // than straddling its edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (frame.isValid()) {
            painter.setPen(QPen(kFrameColour, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetrics metrics(bold);
        // Blank entries (the space keyLetters gives when no letter is left) get no tip.
        for (const auto& [place, letter] : letters) {
            if (!letter.isLetter())
                continue;
            // A square one line high plus two, widened when the letter needs more: with a font
            // height of 14 the side is 16, and a letter advance of 9 gives 15, so the tip stays 16
            // by 16.
            const int side = metrics.height() + 2;
            QRect tip(0, 0, qMax(side, metrics.horizontalAdvance(letter) + 6), side);
            // Under the middle of its place, half over its lower edge.
            tip.moveCenter(QPoint(place.center().x(), place.bottom()));
            painter.setPen(QColor(0x40, 0x40, 0x40));
            painter.setBrush(QColor(0xFF, 0xF8, 0xDC));
            painter.drawRect(tip.adjusted(0, 0, -1, -1));
            painter.drawText(tip, Qt::AlignCenter, QString(letter));
        }
    }
};

// Shift+Tab comes as Backtab from the desktop, as Tab with Shift from some
// senders.
int keyOf(const QKeyEvent* event) {
    // Folding Tab with Shift into Backtab lets tabRowKey and controlsKey handle both forms in one
    // case.
    return event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)
               ? int(Qt::Key_Backtab)
               : event->key();
}

} // namespace

// Parented to the ribbon, so it lives exactly as long as the ribbon does.
RibbonKeyboard::RibbonKeyboard(RibbonBar* ribbon)
    : QObject(ribbon), m_ribbon(ribbon), m_overlay(new KeyOverlay(ribbon)) {
    // An application-wide filter sees every event of every widget, including key events as they
    // propagate to parents; eventFilter narrows keys to their first delivery in the ribbon's
    // window.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
    // A pressed command gives the focus back before it runs, so what it
    // does (a dialog, a panel shown) starts where the planner was.
    connect(ribbon, &RibbonBar::executed, this, [this](CommandBarControl* control) {
        // Combos and popups are left out: opening a popup keeps the keyboard on the ribbon while
        // its menu runs.
        if (control->type() != CommandBarControl::Button &&
            control->type() != CommandBarControl::CheckBox)
            return;
        // Read before leave() sets the level to Off.
        const bool fromKeyboard = m_level != Level::Off;
        // Also runs for a pointer click; leave returns at once when the level is already Off.
        leave(true);
        // Queued, so it runs from the event loop after the current emission and its handlers are
        // done, by which time the command may have hidden the widget the focus went back to.
        if (fromKeyboard)
            QMetaObject::invokeMethod(this, &RibbonKeyboard::keepFocusOutside,
                                      Qt::QueuedConnection);
    });
    connect(ribbon->tabBar(), &QTabBar::currentChanged, this, &RibbonKeyboard::updateOverlay);
}

// On the tab row the frame is the place's rect; among the controls it is the whole control holding
// the focus, such as a combo box when its text field has it.
QRect RibbonKeyboard::focusFrame() const {
    if (m_level == Level::Off)
        return {};
    if (m_level == Level::TabRow)
        return placeRect(m_place);
    QWidget* control = controlOf(m_ribbon->window()->focusWidget());
    return control ? QRect(control->mapTo(m_ribbon, QPoint(0, 0)), control->size()) : QRect();
}

// For captions "File", "Home" and "Fill" the letters are F, H and I: Fill's F is taken, so its
// next letter is used. The string has one character per entry of places(), in the same order.
QString RibbonKeyboard::keyLetters() const {
    QString letters;
    for (const int place : places()) {
        const QString caption =
            withoutMnemonic(place == kSystemButton ? m_ribbon->systemButton()->text()
                                                   : m_ribbon->tabBar()->tabText(place));
        QChar letter = QLatin1Char(' ');
        for (const QChar c : caption) {
            // Comparing upper case only, since the string holds only upper-case letters and
            // blanks.
            if (c.isLetter() && !letters.contains(c.toUpper())) {
                letter = c.toUpper();
                break;
            }
        }
        letters.append(letter);
    }
    return letters;
}

// Only keyPress can consume an event; every other event passes on after being looked at.
bool RibbonKeyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* target = qobject_cast<QWidget*>(watched);
        // Skips propagated copies of a key and keys of other windows, so each key is handled once.
        if (!target || !isFirstDelivery(target))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress)
            return keyPress(target, key);
        // Alt released with nothing pressed since: the way in, or out.
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && m_altAlone) {
            m_altAlone = false;
            if (m_level == Level::Off)
                enter(m_ribbon->selectedIndex());
            else
                leave(true);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    // Any of these cancels the tap, so releasing Alt afterwards does nothing.
    case QEvent::WindowDeactivate:
        // Alt held for a click or a drag, or taken by the desktop (Alt+Tab).
        m_altAlone = false;
        break;
    // The ribbon's own resizes reach this filter through the application-wide install, and the
    // overlay follows the new size.
    case QEvent::Resize:
        if (watched == m_ribbon)
            updateOverlay();
        break;
    default:
        break;
    }
    return false;
}

bool RibbonKeyboard::keyPress(QWidget* target, QKeyEvent* event) {
    const int key = event->key();
    // Dropping the keypad modifier makes keypad arrows and Enter compare equal to the plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The Alt press is never consumed, so widgets waiting for an Alt chord still receive it.
    if (key == Qt::Key_Alt) {
        // The Alt key's own press may or may not carry its modifier.
        if (!event->isAutoRepeat())
            m_altAlone = (modifiers & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
    }
    // Any other key after Alt, such as Down in Alt+Down, means the later Alt release will not
    // enter the ribbon.
    m_altAlone = false;
    // Works anywhere in the window, even while Off; accessKey declines non-letters and unmatched
    // letters, so Alt+Down still passes on.
    if (modifiers == Qt::AltModifier)
        return accessKey(event);
    if (key == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        if (m_level == Level::Off)
            enter(m_ribbon->selectedIndex());
        else
            leave(true);
        return true;
    }
    // Keys aimed outside the ribbon are left alone even while the keyboard is on.
    if (m_level == Level::Off || !inRibbon(target))
        return false;
    return m_level == Level::TabRow ? tabRowKey(event) : controlsKey(target, event);
}

bool RibbonKeyboard::tabRowKey(QKeyEvent* event) {
    switch (keyOf(event)) {
    case Qt::Key_Left:
        stepPlace(-1);
        return true;
    case Qt::Key_Right:
        stepPlace(1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        enterControls();
        return true;
    // Swallowed so Shift+Tab cannot move the focus off the tab row.
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Escape:
        leave(true);
        return true;
    default:
        break;
    }
    // Uses the typed text, not the key code, so the letter follows the keyboard layout; the
    // isLetter check keeps any other character from matching a blank entry.
    const QString text = event->text();
    const qsizetype at = text.size() == 1 ? keyLetters().indexOf(text.at(0).toUpper()) : -1;
    if (at < 0 || !text.at(0).isLetter())
        return false;
    // A tab's letter only selects and frames the tab; the system button's letter also opens its
    // menu.
    focusPlace(places().at(at));
    if (m_place == kSystemButton)
        openMenu(m_ribbon->systemButton());
    return true;
}

bool RibbonKeyboard::controlsKey(QWidget* target, QKeyEvent* event) {
    QWidget* control = controlOf(target);
    // Focus on the page itself rather than on a control: the key is not taken.
    if (!control)
        return false;
    const auto* combo = qobject_cast<QComboBox*>(control);
    // An editable combo's text field keeps the keys that move in the text.
    const bool typing = combo && combo->isEditable();
    const auto* button = qobject_cast<QToolButton*>(control);
    switch (keyOf(event)) {
    case Qt::Key_Tab:
        stepControl(control, 1);
        return true;
    case Qt::Key_Backtab:
        stepControl(control, -1);
        return true;
    case Qt::Key_Right:
        if (typing)
            return false;
        stepControl(control, 1);
        return true;
    case Qt::Key_Left:
        if (typing)
            return false;
        stepControl(control, -1);
        return true;
    // Up and Down stay with a combo box so it can change its item.
    case Qt::Key_Up:
        if (combo)
            return false;
        focusPlace(m_ribbon->selectedIndex());
        return true;
    case Qt::Key_Down:
        if (combo)
            return false;
        // Down on a button without a menu is swallowed and does nothing.
        if (button && button->menu())
            openMenu(control);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (combo)
            return false;
        press(control);
        return true;
    case Qt::Key_Escape:
        leave(true);
        return true;
    default:
        return false;
    }
}

bool RibbonKeyboard::accessKey(QKeyEvent* event) {
    const int key = event->key();
    // Qt's key codes for A to Z equal the upper-case ASCII letters, so QChar(key) can be looked up
    // directly in keyLetters.
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return false;
    const qsizetype at = keyLetters().indexOf(QChar(key));
    if (at < 0)
        return false;
    enter(places().at(at));
    if (m_place == kSystemButton)
        openMenu(m_ribbon->systemButton());
    return true;
}

void RibbonKeyboard::enter(int place) {
    // A hidden or disabled ribbon is never entered.
    if (!m_ribbon->isVisible() || !m_ribbon->isEnabled())
        return;
    // Where the focus came from is recorded only on the first entry; a key letter while already on
    // just moves.
    if (m_level == Level::Off) {
        m_cameFrom.clear();
        QWidget* focus = m_ribbon->window()->focusWidget();
        if (inRibbon(focus)) {
            // A control of the ribbon that had the focus before gets it back.
            m_cameFrom.append(focus);
        } else {
            // From the focus widget up to, but not including, its window; with no focus widget the
            // list stays empty.
            for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
                m_cameFrom.append(w);
        }
    }
    // A place that is not shown, such as a hidden selected tab, falls back to the system button.
    focusPlace(places().contains(place) ? place : kSystemButton);
}

void RibbonKeyboard::leave(bool giveFocusBack) {
    if (m_level == Level::Off)
        return;
    // Set before moving the focus, so focusChanged ignores the moves below.
    m_level = Level::Off;
    updateOverlay();
    // Emptied even when the focus is not given back.
    const QList<QPointer<QWidget>> cameFrom = std::exchange(m_cameFrom, {});
    if (!giveFocusBack)
        return;
    m_moving = true;
    QWidget* back = nullptr;
    for (const QPointer<QWidget>& w : cameFrom) {
        // The first entry still alive (QPointer clears on deletion), visible, enabled and
        // focusable wins, so a closed editor's grid takes the focus.
        if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            back = w;
            break;
        }
    }
    if (back) {
        back->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focus = m_ribbon->window()->focusWidget(); focus && inRibbon(focus)) {
        // Nothing to go back to: the ribbon lets the focus go.
        focus->clearFocus();
    }
    m_moving = false;
}

// Does nothing if the keyboard went back onto the ribbon meanwhile or the focus is already outside
// it.
void RibbonKeyboard::keepFocusOutside() {
    QWidget* window = m_ribbon->window();
    if (m_level != Level::Off || !inRibbon(window->focusWidget()))
        return;
    // Walks the focus chain from just after the ribbon, wrapping round until it is back at the
    // ribbon; when no widget qualifies the focus stays where it is.
    for (QWidget* w = m_ribbon->nextInFocusChain(); w && w != m_ribbon; w = w->nextInFocusChain()) {
        if (w->window() == window && !inRibbon(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The level is set and m_moving raised before setFocus, so focusChanged neither leaves nor resets
// m_place for this move.
void RibbonKeyboard::focusPlace(int place) {
    m_level = Level::TabRow;
    m_place = place;
    m_moving = true;
    if (place == kSystemButton) {
        m_ribbon->systemButton()->setFocus(Qt::ShortcutFocusReason);
    } else {
        // Changing the tab also changes the page and fires currentChanged, which refreshes the
        // overlay too.
        m_ribbon->selectTab(place);
        m_ribbon->tabBar()->setFocus(Qt::ShortcutFocusReason);
    }
    m_moving = false;
    updateOverlay();
}

void RibbonKeyboard::stepPlace(int step) {
    const QList<int> row = places();
    if (row.isEmpty())
        return;
    // A place no longer in the row counts as the first. With the row [-1, 0, 1], Right from tab 1
    // gives (2+1+3)%3 = 0, the system button; Left from it gives 2, tab 1.
    const qsizetype at = qMax<qsizetype>(row.indexOf(m_place), 0);
    focusPlace(row.at((at + step + row.size()) % row.size()));
}

void RibbonKeyboard::enterControls() {
    if (m_place == kSystemButton) {
        openMenu(m_ribbon->systemButton());
        return;
    }
    // As a click on a tab, going in shows a minimised ribbon's page.
    m_ribbon->setMinimized(false);
    const QList<QWidget*> controls = reachableControls();
    if (controls.isEmpty())
        return;
    m_level = Level::Controls;
    m_moving = true;
    controls.first()->setFocus(Qt::TabFocusReason);
    m_moving = false;
    updateOverlay();
}

void RibbonKeyboard::stepControl(QWidget* from, int step) {
    const QList<QWidget*> controls = reachableControls();
    if (controls.isEmpty())
        return;
    const qsizetype at = controls.indexOf(from);
    // A control not in the list starts at the first; with four controls, Shift+Tab from index 0
    // gives (0-1+4)%4 = 3.
    const qsizetype next = at < 0 ? 0 : (at + step + controls.size()) % controls.size();
    m_moving = true;
    controls.at(next)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_moving = false;
    updateOverlay();
}

void RibbonKeyboard::openMenu(QWidget* button) {
    auto* holder = qobject_cast<QToolButton*>(button);
    if (!holder || !holder->menu())
        return;
    // A menu opened from the keyboard lights its first entry, so Enter runs
    // it and the arrows start from it.
    QMenu* menu = holder->menu();
    // Single-shot, so the entry is lit for this one opening only.
    connect(
        menu, &QMenu::aboutToShow, menu,
        [menu] {
            for (QAction* action : menu->actions())
                if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                    menu->setActiveAction(action);
                    break;
                }
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Later, from the event loop: the menu runs a loop of its own until it
    // closes, and the key that opened it waits for this call to return.
    QMetaObject::invokeMethod(holder, &QToolButton::showMenu, Qt::QueuedConnection);
}

// A tool button with a menu opens it instead of clicking; a combo box or any other widget is left
// alone.
void RibbonKeyboard::press(QWidget* control) {
    if (auto* button = qobject_cast<QToolButton*>(control)) {
        if (button->menu())
            openMenu(button);
        else
            button->click();
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->click();
    }
}

QList<int> RibbonKeyboard::places() const {
    QList<int> row;
    // Visibility relative to the ribbon, so the row is the same whether or not the window is on
    // screen.
    if (m_ribbon->systemButton()->isVisibleTo(m_ribbon))
        row.append(kSystemButton);
    const QTabBar* tabs = m_ribbon->tabBar();
    // Hidden tabs are skipped, so places hold tab indices, not positions in the row.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            row.append(i);
    return row;
}

QWidget* RibbonKeyboard::placeWidget(int place) const {
    // Every tab shares the one tab bar widget.
    return place == kSystemButton ? static_cast<QWidget*>(m_ribbon->systemButton())
                                  : m_ribbon->tabBar();
}

QRect RibbonKeyboard::placeRect(int place) const {
    const QWidget* widget = placeWidget(place);
    const QPoint origin = widget->mapTo(m_ribbon, QPoint(0, 0));
    // tabRect is in the tab bar's pixels and is moved into the ribbon's.
    return place == kSystemButton ? QRect(origin, widget->size())
                                  : m_ribbon->tabBar()->tabRect(place).translated(origin);
}

QList<QWidget*> RibbonKeyboard::reachableControls() const {
    QList<QWidget*> reachable;
    // In the order of the definition, with hidden and disabled controls skipped.
    for (QWidget* control : m_ribbon->controlWidgets(m_ribbon->selectedIndex()))
        if (control->isVisible() && control->isEnabled())
            reachable.append(control);
    return reachable;
}

QWidget* RibbonKeyboard::controlOf(QWidget* widget) const {
    const QList<QWidget*> controls = m_ribbon->controlWidgets(m_ribbon->selectedIndex());
    // Walks up towards the ribbon, so a widget inside a control maps to that control; only the
    // selected tab's controls match.
    for (QWidget* w = widget; w && w != m_ribbon; w = w->parentWidget())
        if (controls.contains(w))
            return w;
    return nullptr;
}

bool RibbonKeyboard::inRibbon(const QWidget* widget) const {
    return widget && (widget == m_ribbon || m_ribbon->isAncestorOf(widget));
}

bool RibbonKeyboard::isFirstDelivery(const QWidget* target) const {
    const QWidget* window = m_ribbon->window();
    if (target->window() != window)
        return false;
    const QWidget* focus = window->focusWidget();
    // A key goes to the focus widget first and then propagates to its parents, each delivery
    // passing this filter; only the first counts.
    return focus ? target == focus : target == window;
}

void RibbonKeyboard::focusChanged(QWidget* now) {
    // Ignored while Off, during the keyboard's own moves, while a popup such as a menu is open,
    // and for other windows.
    if (m_level == Level::Off || m_moving || QApplication::activePopupWidget() || !now ||
        now->window() != m_ribbon->window())
        return;
    if (!inRibbon(now)) {
        // The planner went elsewhere (a click in a grid): the ribbon lets go.
        leave(false);
        return;
    }
    // A click or a Tab that lands on the ribbon brings the level and place into line with the new
    // focus.
    if (now == m_ribbon->systemButton()) {
        m_level = Level::TabRow;
        m_place = kSystemButton;
    } else if (now == m_ribbon->tabBar()) {
        m_level = Level::TabRow;
        m_place = m_ribbon->selectedIndex();
    } else {
        m_level = Level::Controls;
    }
    updateOverlay();
}

void RibbonKeyboard::updateOverlay() {
    // m_overlay is the KeyOverlay made in the constructor.
    auto* overlay = static_cast<KeyOverlay*>(m_overlay);
    if (m_level == Level::Off) {
        overlay->hide();
        return;
    }
    overlay->frame = focusFrame();
    overlay->letters.clear();
    // Key letters show on the tab row only; among the controls just the frame is drawn.
    if (m_level == Level::TabRow) {
        const QList<int> row = places();
        const QString letters = keyLetters();
        // keyLetters has one character per place, in the order of places().
        for (qsizetype i = 0; i < row.size(); ++i)
            overlay->letters.append({placeRect(row.at(i)), letters.at(i)});
    }
    overlay->setGeometry(m_ribbon->rect());
    overlay->raise();
    overlay->show();
    overlay->update();
}
