// The ribbon from the keyboard, the way the desktop's menus are reached.
//
// Alt pressed and released alone, or F10, puts the focus on the ribbon's tab
// row, where the system button ("File") comes first, and shows a focus frame
// and each place's key letter. Left and Right walk the row; Down, Tab or
// Enter go into the current tab's controls, and Down, Enter or Space open
// the File menu. Among the controls Tab, Shift+Tab, Left and Right walk,
// Enter or Space presses a button or a check box (a popup button opens its
// menu, as Down does), and Up goes back to the tab row; a combo box keeps
// its own Up and Down, and an editable one its Left and Right. Esc, Alt or
// F10 give the focus back to the widget that had it, and so does a pressed
// command before it runs. On the tab row a key letter goes to its place;
// anywhere in the window Alt with a key letter does.
//
// Alt held for a chord (Alt+Down in a grid, Alt with a click) is left
// to whoever it was meant for, and only Alt with a key letter is taken.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QKeyEvent;
class QWidget;
class RibbonBar;

class RibbonKeyboard : public QObject {
    Q_OBJECT

public:
    enum class Level { Off, TabRow, Controls };

    // Serves `ribbon` for as long as it lives, watching the keys of its
    // window.
    explicit RibbonKeyboard(RibbonBar* ribbon);

    Level level() const { return m_level; }
    // Where the focus frame stands, in the ribbon's pixels; null when the
    // keyboard is not on the ribbon.
    QRect focusFrame() const;
    // The key letter of each place of the tab row that is shown, the
    // system button first: the first letter of its name that no place
    // before it has (a blank when none is left).
    QString keyLetters() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A place of the tab row: the system button, or a tab by index.
    static constexpr int kSystemButton = -1;

    bool keyPress(QWidget* target, QKeyEvent* event);
    bool tabRowKey(QKeyEvent* event);
    bool controlsKey(QWidget* target, QKeyEvent* event);
    // Alt with a key letter: its place of the tab row. False when the
    // letter is no place's.
    bool accessKey(QKeyEvent* event);

    void enter(int place);
    void leave(bool giveFocusBack);
    // After a command pressed from the keyboard: when the control the
    // planner came from was hidden by it (another panel shown) and the
    // focus fell into the ribbon, it goes on to the first control after
    // the ribbon, so the keys are the panel's again.
    void keepFocusOutside();
    void focusPlace(int place);
    void stepPlace(int step);
    void enterControls();
    void stepControl(QWidget* from, int step);
    void openMenu(QWidget* button);
    void press(QWidget* control);

    // The visible places of the tab row, in order, with their letters.
    QList<int> places() const;
    QWidget* placeWidget(int place) const;
    QRect placeRect(int place) const;
    // The controls of the current tab that the keyboard can reach, in order.
    QList<QWidget*> reachableControls() const;
    // The control that holds `widget` (an editable combo's text field), or
    // null.
    QWidget* controlOf(QWidget* widget) const;
    bool inRibbon(const QWidget* widget) const;
    // Whether the key reaches `target` first: the focus widget of the
    // ribbon's window, or that window when nothing there has the focus.
    bool isFirstDelivery(const QWidget* target) const;

    void focusChanged(QWidget* now);
    void updateOverlay();

    RibbonBar* m_ribbon;
    QWidget* m_overlay;
    Level m_level = Level::Off;
    int m_place = kSystemButton;
    // The widget that had the focus before the ribbon, then its ancestors:
    // an editor closed meanwhile gives the focus back to its grid. When the
    // focus was on a control of the ribbon already, that control alone.
    QList<QPointer<QWidget>> m_cameFrom;
    // Alt is down and nothing else was pressed or clicked since.
    bool m_altAlone = false;
    // The keyboard itself moves the focus: the move is no leaving.
    bool m_moving = false;
};
