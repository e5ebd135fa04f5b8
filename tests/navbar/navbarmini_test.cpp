// NavBarMini: the layout with its separators, one event per button, icons
// without captions, pointer reports and the saved design.
#include "bartesting.h"

#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "support/patience.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Trackpane::NavBarMini;
using Trackpane::NavButton;
using namespace BarTesting;

namespace {

// Sets each listed property by name through the meta-object system; the result of setProperty is
// ignored, so a name the bar does not declare passes silently.
void setFlags(NavBarMini& bar, std::initializer_list<const char*> flags, bool value) {
    for (const char* flag : flags)
        bar.setProperty(flag, value);
}

} // namespace

// The expected lefts step by 2 after each separator (Ln0 at 100, picSelAll at 102) and by 25 from
// button to button (cmdAdd 154, cmdDel 179). The width is the last left plus a 24-pixel button, so
// the defaults give 258 + 24 = 282.
TEST(NavBarMini, LaysOutWhatItShowsWithSeparators) {
    struct Case {
        const char* name;
        std::function<void(NavBarMini&)> setup;
        int width;
        // Object name and expected left edge inside the bar, for each child that must be shown.
        std::vector<std::pair<QString, int>> lefts;
        // Object names that must not be shown, separators included.
        std::vector<QString> hidden;
    };
    const Case cases[] = {
        {"defaults",
         [](NavBarMini&) {},
         282,
         {{"picNavigator", 0},
          {"Ln0", 100},
          {"picSelAll", 102},
          {"Ln1", 152},
          {"cmdAdd", 154},
          {"cmdDel", 179},
          {"cmdDelAll", 204},
          {"Ln2", 229},
          {"cmdDelFilter", 231},
          {"Ln3", 256},
          {"cmdExportExcel", 258}},
         {}},
        {"no add, no selection",
         [](NavBarMini& bar) {
             // Hiding the selection block also hides its separator Ln0, so Ln1 moves up to 100 and
             // the width drops from 282 to 205.
             setFlags(bar, {"DisplayAggiungi", "DisplaySelTutti"}, false);
         },
         205,
         {{"Ln1", 100},
          {"cmdDel", 102},
          {"cmdDelAll", 127},
          {"Ln2", 152},
          {"cmdDelFilter", 154},
          {"Ln3", 179},
          {"cmdExportExcel", 181}},
         {"picSelAll", "Ln0", "cmdAdd"}},
        {"add and delete block hidden takes no room",
         [](NavBarMini& bar) {
             // With the whole add and delete block hidden, its leading separator Ln1 goes too.
             // picSelAll keeps 102 and Ln2 moves from 229 to 152.
             setFlags(bar, {"DisplayAggiungi", "DisplayElimina", "DisplayEliminaTutti"}, false);
         },
         205,
         {{"picSelAll", 102}, {"Ln2", 152}, {"cmdDelFilter", 154}, {"cmdExportExcel", 181}},
         {"Ln1", "cmdAdd", "cmdDel", "cmdDelAll"}},
        {"loaded without the navigation group",
         [](NavBarMini& bar) {
             // The same flag, read through ReadProperties instead of setProperty, shifts
             // everything left by 99: Ln0 moves from 100 to 1 and the width from 282 to 183.
             bar.ReadProperties({{"DisplayNavigator", false}});
         },
         183,
         {{"Ln0", 1}, {"picSelAll", 3}, {"cmdAdd", 55}},
         {"picNavigator"}},
        {"navigation group alone",
         [](NavBarMini& bar) {
             // A group shown alone has no separator on either side.
             setFlags(bar,
                      {"DisplaySelTutti", "DisplayAggiungi", "DisplayElimina",
                       "DisplayEliminaTutti", "DisplayNoFiltro", "DisplayEsportaExcel"},
                      false);
         },
         99,
         {{"picNavigator", 0}},
         {"Ln0", "Ln1", "Ln2", "Ln3"}},
        {"nothing shown",
         [](NavBarMini& bar) {
             // Every flag off leaves a bar 0 pixels wide, although its height is still checked as
             // 24 below.
             setFlags(bar,
                      {"DisplayNavigator", "DisplaySelTutti", "DisplayAggiungi", "DisplayElimina",
                       "DisplayEliminaTutti", "DisplayNoFiltro", "DisplayEsportaExcel"},
                      false);
         },
         0,
         {},
         {"picNavigator", "picSelAll", "cmdExportExcel"}},
    };
    // Each case builds a fresh host, so no flag carries over; the bar is parented to the host and
    // goes with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* bar = new NavBarMini(&host);
        // The flags are set before the host is shown.
        c.setup(*bar);
        host.show();
        EXPECT_EQ(bar->width(), c.width);
        EXPECT_EQ(bar->height(), 24);
        for (const auto& [name, left] : c.lefts) {
            EXPECT_TRUE(shownIn(*bar, name)) << name.toStdString();
            EXPECT_EQ(leftIn(*bar, name), left) << name.toStdString();
        }
        for (const QString& name : c.hidden)
            EXPECT_FALSE(shownIn(*bar, name)) << name.toStdString();
    }
}

TEST(NavBarMini, EveryButtonRaisesItsOwnEventAndShowsNoCaption) {
    const std::pair<const char*, void (NavBarMini::*)()> cases[] = {
        {"cmdInizio", &NavBarMini::Inizio},
        {"cmdIndietro", &NavBarMini::Indietro},
        {"cmdAvanti", &NavBarMini::Avanti},
        {"cmdFine", &NavBarMini::Ultimo},
        {"cmdSelAll", &NavBarMini::SelezionaTutti},
        {"cmdDeselAll", &NavBarMini::DeselezionaTutti},
        {"cmdAdd", &NavBarMini::Aggiungi},
        {"cmdDel", &NavBarMini::Elimina},
        {"cmdDelAll", &NavBarMini::EliminaTutti},
        {"cmdDelFilter", &NavBarMini::NoFilter},
        {"cmdExportExcel", &NavBarMini::EsportaExcel},
    };
    QWidget window;
    auto* bar = new NavBarMini(&window);
    window.show();
    // The clicks below need a window that is exposed on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    // QSignalSpy can be neither copied nor moved, so each spy is held by pointer.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto& entry : cases)
        spies.push_back(std::make_unique<QSignalSpy>(bar, entry.second));
    // Buttons are clicked in table order. After click i, every spy up to i holds exactly one
    // emission and every later spy holds none, so a button that raised a neighbour's signal, or
    // its own twice, fails.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        auto* target = bar->findChild<NavButton*>(QString::fromLatin1(cases[i].first));
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->text().isEmpty());
        EXPECT_EQ(target->size(), QSize(24, 24));
        QTest::mouseClick(target, Qt::LeftButton);
        for (size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->size(), j <= i ? 1 : 0) << cases[j].first;
    }
}

// Disabling the clear-filter button neither hides it nor shifts it: it keeps the left of 231 from
// the defaults.
TEST(NavBarMini, DisabledClearFilterStaysShown) {
    QWidget host;
    auto* bar = new NavBarMini(&host);
    bar->setEnableNoFiltro(false);
    host.show();
    auto* filter = bar->findChild<NavButton*>(QStringLiteral("cmdDelFilter"));
    EXPECT_TRUE(filter->isVisible());
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_EQ(leftIn(*bar, QStringLiteral("cmdDelFilter")), 231);
}

// The hint texts are what Tag returns. Each button gets an enter and a move, yet only one report
// is expected per button.
TEST(NavBarMini, ReportsButtonsWithTheirOwnHintTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"cmdFine", "Fine"},
        {"cmdDeselAll", "Deseleziona tutti"},
        {"cmdDelFilter", "No filtro"},
        {"cmdExportExcel", "Esporta su Excel"},
    };
    NavBarMini bar;
    QStringList tags;
    QObject::connect(&bar, &NavBarMini::MouseIn, [&tags](NavButton* ctrl) { tags << ctrl->Tag(); });
    QStringList expected;
    for (const auto& [name, hint] : cases) {
        pointer(bar, QString::fromLatin1(name), QStringLiteral("enter"));
        pointer(bar, QString::fromLatin1(name), QStringLiteral("move"));
        expected << QString::fromUtf8(hint);
    }
    // Leaving the last button and entering it again adds no fifth report.
    pointer(bar, QStringLiteral("cmdExportExcel"), QStringLiteral("leave"));
    pointer(bar, QStringLiteral("cmdExportExcel"), QStringLiteral("enter"));
    EXPECT_EQ(tags, expected);
}

TEST(NavBarMini, SavesAndLoadsEveryPropertyByName) {
    // The bar saves exactly nine properties.
    const QStringList keys = NavBarMini::PersistedKeys();
    ASSERT_EQ(keys.size(), 9);
    NavBarMini fresh;
    QVariantMap bag;
    // A bar with nothing changed writes an empty map, so only values that differ from the defaults
    // are saved.
    fresh.WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        NavBarMini bar;
        QSignalSpy changed(&bar, &NavBarMini::PropertyChanged);
        // otherValue supplies a value of the property's type that differs from its current one, so
        // the set counts as a change.
        const QVariant value = otherValue(bar.property(key.toLatin1()));
        ASSERT_TRUE(bar.setProperty(key.toLatin1(), value));
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.first().first().toString(), key);
        QVariantMap saved;
        bar.WriteProperties(saved);
        // Only the one changed key is saved, and a second bar reads it back to the same value.
        EXPECT_EQ(saved.keys(), QStringList{key});
        NavBarMini loaded;
        loaded.ReadProperties(saved);
        EXPECT_EQ(loaded.property(key.toLatin1()), value);
    }
}

TEST(NavBarMini, SharesAWindowWithANavBarEachKeepingItsOwnPointerState) {
    QWidget window;
    auto* bar = new Trackpane::NavBar(&window);
    auto* mini = new NavBarMini(&window);
    // The mini bar is moved down so that the two bars do not overlap.
    mini->move(0, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    QStringList reported;
    QObject::connect(bar, &Trackpane::NavBar::MouseIn, [&reported](NavButton* ctrl) {
        reported << QStringLiteral("bar ") + ctrl->objectName();
    });
    QObject::connect(mini, &NavBarMini::MouseIn, [&reported](NavButton* ctrl) {
        reported << QStringLiteral("mini ") + ctrl->objectName();
    });
    // Moves go to bar, then mini, then bar again. Only two reports are expected: the mini bar's
    // pointer state does not reset the big bar's, so the second move over bar's cmdAdd reports
    // nothing.
    for (QWidget* host :
         {static_cast<QWidget*>(bar), static_cast<QWidget*>(mini), static_cast<QWidget*>(bar)})
        pointer(*host, QStringLiteral("cmdAdd"), QStringLiteral("move"));
    EXPECT_EQ(reported, (QStringList{"bar cmdAdd", "mini cmdAdd"}));

    QSignalSpy added(bar, &Trackpane::NavBar::Aggiungi);
    QSignalSpy miniAdded(mini, &NavBarMini::Aggiungi);
    // findChild searches only the mini bar, so this click reaches its own cmdAdd and must raise
    // only its own Aggiungi.
    QTest::mouseClick(mini->findChild<NavButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    EXPECT_EQ(added.size(), 0);
    EXPECT_EQ(miniAdded.size(), 1);
}
