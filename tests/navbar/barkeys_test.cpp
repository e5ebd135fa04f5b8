// The bars from the keyboard: the keys reach a bar's buttons (a click does
// not take the focus), Tab, Shift+Tab and the arrows walk round the buttons
// the bar shows and can be pressed, Space and Enter press the focused one,
// and a frame shows which one that is. A button disabled while its command
// works gets the keys back once it is enabled again.
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "support/patience.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Trackpane::ButtonBar;
using Trackpane::NavBar;
using Trackpane::NavBarMini;
using Trackpane::NavButton;

namespace {

// A field the focus starts in, and a bar after it, in an active window.
template <class Bar> struct Window {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    Bar* bar = new Bar(&window);
    QStringList pressed;

    explicit Window(const std::function<void(Bar&)>& setup = {}) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(bar);
        if (setup)
            setup(*bar);
        for (NavButton* button : bar->template findChildren<NavButton*>())
            QObject::connect(button, &NavButton::clicked,
                             [this, button] { pressed << button->objectName(); });
        window.show();
        window.activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }

    bool active() { return QTest::qWaitForWindowActive(&window, kPatienceMs); }

    NavButton* button(const char* name) const {
        return bar->template findChild<NavButton*>(QString::fromLatin1(name));
    }
    QString focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), k, modifiers);
    }
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key kTab{Qt::Key_Tab};
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier};

} // namespace

// Tab from the field before the bar reaches the bar's first button; a click
// on a button presses it but leaves the focus in the field.
TEST(BarKeys, TheKeysReachTheButtonsAndAClickLeavesTheFocus) {
    Window<NavBar> w;
    ASSERT_TRUE(w.active());
    QTest::mouseClick(w.button("cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(w.focused(), w.field->objectName());
    EXPECT_EQ(w.pressed, QStringList{QStringLiteral("cmdAdd")});
    w.key(Qt::Key_Tab);
    EXPECT_EQ(w.focused(), QStringLiteral("cmdInizio"));
}

TEST(BarKeys, TabAndTheArrowsWalkRoundTheButtonsThatCanBePressed) {
    struct Case {
        const char* name;
        std::function<void(NavBar&)> setup;
        const char* from;
        QList<Key> keys;
        const char* to;
    };
    const auto withoutFilter = [](NavBar& bar) {
        bar.setEnableNoFiltro(false);
    };
    const auto articles = [](NavBar& bar) {
        bar.setDisplaySelTutti(false);
        bar.setDisplayCaricaMagazzino(true);
        bar.setDisplayCalcolaPezzi(true);
    };
    const Case cases[] = {
        {"Tab", {}, "cmdInizio", {kTab}, "cmdIndietro"},
        {"Tab to the lower row", {}, "cmdFine", {kTab}, "cmdSelAll"},
        {"Tab out of the navigation group", {}, "cmdZero", {kTab}, "cmdAdd"},
        {"Tab from the last goes round", {}, "cmdExportExcel", {kTab}, "cmdInizio"},
        {"Shift+Tab from the first goes round", {}, "cmdInizio", {kBacktab}, "cmdExportExcel"},
        {"Right", {}, "cmdAdd", {{Qt::Key_Right}}, "cmdDel"},
        {"Down", {}, "cmdAdd", {{Qt::Key_Down}}, "cmdDel"},
        {"Left", {}, "cmdAdd", {{Qt::Key_Left}}, "cmdZero"},
        {"Up", {}, "cmdAdd", {{Qt::Key_Up}}, "cmdZero"},
        {"a disabled button is passed over", withoutFilter, "cmdDelAll", {kTab}, "cmdExportExcel"},
        {"hidden buttons are passed over", articles, "cmdFine", {kTab}, "cmdAdd"},
        {"to the calculator", articles, "cmdCaricaMagazzino", {kTab}, "cmdCalcolaPezzi"},
        {"round a bar with the calculator", articles, "cmdCalcolaPezzi", {kTab}, "cmdInizio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window<NavBar> w(c.setup);
        ASSERT_TRUE(w.active());
        w.button(c.from)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w.focused(), QString::fromLatin1(c.from));
        for (const Key& k : c.keys)
            w.key(k.key, k.modifiers);
        EXPECT_EQ(w.focused(), QString::fromLatin1(c.to));
        EXPECT_TRUE(w.pressed.isEmpty());
    }
}

TEST(BarKeys, SpaceAndEnterPressTheFocusedButton) {
    for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QTest::toString(k));
        Window<NavBar> w;
        ASSERT_TRUE(w.active());
        w.key(Qt::Key_Tab);
        for (int i = 0; i < 7; ++i)
            w.key(Qt::Key_Tab);
        ASSERT_EQ(w.focused(), QStringLiteral("cmdAdd"));
        w.key(k);
        EXPECT_EQ(w.pressed, QStringList{QStringLiteral("cmdAdd")});
        EXPECT_EQ(w.focused(), QStringLiteral("cmdAdd"));
    }
}

// The small bar walks and presses the same way.
TEST(BarKeys, TheSmallBarTakesTheSameKeys) {
    Window<NavBarMini> w([](NavBarMini& bar) {
        bar.setDisplayAggiungi(false);
        bar.setDisplaySelTutti(false);
    });
    ASSERT_TRUE(w.active());
    w.key(Qt::Key_Tab);
    EXPECT_EQ(w.focused(), QStringLiteral("cmdInizio"));
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.focused(), QStringLiteral("cmdExportExcel"));
    w.key(Qt::Key_Left);
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.focused(), QStringLiteral("cmdDelAll"));
    w.key(Qt::Key_Space);
    EXPECT_EQ(w.pressed, QStringList{QStringLiteral("cmdDelAll")});
}

// A command that disables its own button while it works moves the keys off
// it: they come back once the button is enabled again, unless the planner
// has put them elsewhere meanwhile.
TEST(BarKeys, AButtonEnabledAgainAfterItsCommandGetsTheKeysBack) {
    using Buttons = QList<NavButton*>;
    const auto enable = [](const Buttons& buttons, bool enabled) {
        for (NavButton* button : buttons)
            button->setEnabled(enabled);
    };
    const struct {
        const char* name;
        // Which buttons the command disables while it works, and a step in
        // between; the keys end on `to`.
        std::function<Buttons(Window<NavBar>&)> locked;
        std::function<void(Window<NavBar>&)> meanwhile;
        const char* to;
    } cases[] = {
        {"its own button",
         [](Window<NavBar>& w) { return Buttons{w.button("cmdDel")}; },
         {},
         "cmdDel"},
        {"every button of the bar, one by one",
         [](Window<NavBar>& w) { return w.bar->findChildren<NavButton*>(); },
         {},
         "cmdDel"},
        {"the keys put in the field meanwhile",
         [](Window<NavBar>& w) { return Buttons{w.button("cmdDel")}; },
         [](Window<NavBar>& w) { w.field->setFocus(Qt::MouseFocusReason); }, "field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window<NavBar> w;
        w.field->setObjectName(QStringLiteral("field"));
        ASSERT_TRUE(w.active());
        QObject::connect(w.button("cmdDel"), &NavButton::clicked, [&] {
            const Buttons locked = c.locked(w);
            enable(locked, false);
            if (c.meanwhile)
                c.meanwhile(w);
            enable(locked, true);
        });
        w.button("cmdDel")->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w.focused(), QStringLiteral("cmdDel"));
        w.key(Qt::Key_Space);
        EXPECT_EQ(w.pressed, QStringList{QStringLiteral("cmdDel")});
        EXPECT_EQ(w.focused(), QString::fromLatin1(c.to));
    }
}

// The focused button wears a frame in the ribbon's keyboard blue all round;
// the same button without the focus has none.
TEST(BarKeys, TheFocusedButtonIsFramed) {
    const QColor frame(0x1E, 0x64, 0xC8);
    for (const char* name : {"cmdAdd", "cmdSelAll", "cmdInizio"}) {
        SCOPED_TRACE(name);
        Window<NavBar> w;
        ASSERT_TRUE(w.active());
        NavButton* button = w.button(name);
        const auto edges = [button] {
            const QImage image = button->grab().toImage();
            const int right = image.width() - 1;
            const int bottom = image.height() - 1;
            const int midX = image.width() / 2;
            const int midY = image.height() / 2;
            return QList<QColor>{image.pixelColor(0, midY), image.pixelColor(right, midY),
                                 image.pixelColor(midX, 0), image.pixelColor(midX, bottom)};
        };
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(edges(), QList<QColor>(4, frame));
        w.field->setFocus(Qt::TabFocusReason);
        for (const QColor& colour : edges())
            EXPECT_NE(colour, frame);
    }
}
