// NavBar: the layout's widths and positions, one event per button, the
// pointer reports with their hint texts, captions that follow
// DisplaySelTutti, and the saved design.
#include "bartesting.h"

#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "support/patience.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Trackpane::NavBar;
using Trackpane::NavButton;
using namespace BarTesting;

namespace {

// One row of the layout table: setup configures a fresh bar, width is the expected bar width,
// lefts pairs child names with their expected left edges in bar coordinates, hidden lists children
// that must not be shown, and filterEnabled is the expected enabled state of cmdDelFilter.
struct LayoutCase {
    const char* name;
    std::function<void(NavBar&)> setup;
    int width;
    std::vector<std::pair<QString, int>> lefts;
    std::vector<QString> hidden;
    bool filterEnabled = true;
};

// Returns null when no NavButton has that name; callers that dereference the result rely on the
// name existing.
NavButton* button(const NavBar& bar, const char* name) {
    return bar.findChild<NavButton*>(QString::fromLatin1(name));
}

// Records every event of the bar by name, in the order raised.
QStringList* recordEvents(NavBar& bar) {
    // The log lives on the heap and is deleted when the bar is destroyed, so the returned pointer
    // is valid exactly as long as the bar and callers must not delete it.
    auto* log = new QStringList;
    QObject::connect(&bar, &QObject::destroyed, [log] { delete log; });
    // Every parameterless signal of NavBar with the name logged for it; OrdinaConGMaps is listed
    // too, so a click that raised it would show in the log.
    const std::pair<const char*, void (NavBar::*)()> events[] = {
        {"Aggiungi", &NavBar::Aggiungi},
        {"Elimina", &NavBar::Elimina},
        {"EliminaTutti", &NavBar::EliminaTutti},
        {"NoFilter", &NavBar::NoFilter},
        {"EsportaExcel", &NavBar::EsportaExcel},
        {"CaricaMagazzino", &NavBar::CaricaMagazzino},
        {"CalcolaPezzi", &NavBar::CalcolaPezzi},
        {"AzzeraOrdinamento", &NavBar::AzzeraOrdinamento},
        {"OrdinaDestinazioni", &NavBar::OrdinaDestinazioni},
        {"PercorsoSuMappa", &NavBar::PercorsoSuMappa},
        {"OrdinaConGMaps", &NavBar::OrdinaConGMaps},
        {"Inizio", &NavBar::Inizio},
        {"Indietro", &NavBar::Indietro},
        {"Avanti", &NavBar::Avanti},
        {"Ultimo", &NavBar::Ultimo},
        {"SelezionaTutti", &NavBar::SelezionaTutti},
        {"DeselezionaTutti", &NavBar::DeselezionaTutti},
        {"AzzeraQuantita", &NavBar::AzzeraQuantita},
    };
    // Each name is converted once and captured by value, so every connection appends its own
    // signal's name.
    for (const auto& [name, signal] : events)
        QObject::connect(&bar, signal, [log, name = QString::fromLatin1(name)] { *log << name; });
    return log;
}

} // namespace

TEST(NavBar, LaysOutWhatItShowsFromLeftToRight) {
    // In the defaults row cmdAdd starts at 202 and the next buttons follow 65 apart (267, 332);
    // the separator Ln2 at 397 takes two pixels, so cmdDelFilter starts at 399, and the bar ends
    // at 528 after cmdExportExcel at 464. The optional groups then start at 529, past that width.
    const LayoutCase cases[] = {
        {"defaults",
         [](NavBar&) {},
         528,
         {{"picNavigator", 0},
          {"cmdAdd", 202},
          {"cmdDel", 267},
          {"cmdDelAll", 332},
          {"Ln2", 397},
          {"cmdDelFilter", 399},
          {"cmdExportExcel", 464}},
         {"picMaps", "cmdCaricaMagazzino", "cmdCalcolaPezzi", "Ln3"}},
        {"route group",
         [](NavBar& bar) { bar.setDisplayOrderMaps(true); },
         725,
         {{"picMaps", 529}, {"cmdAzzeraOrdinamento", 531}, {"cmdPercorsoSuMappa", 661}},
         {}},
        {"warehouse and pieces without the lower row",
         [](NavBar& bar) {
             bar.setDisplayCaricaMagazzino(true);
             bar.setDisplayCalcolaPezzi(true);
             bar.setDisplaySelTutti(false);
         },
         670,
         {{"Ln3", 529}, {"cmdCaricaMagazzino", 531}, {"cmdCalcolaPezzi", 596}},
         {"cmdSelAll", "cmdDeselAll", "cmdZero"}},
        {"no delete-all, no lower row",
         [](NavBar& bar) {
             bar.setDisplayEliminaTutti(false);
             bar.setDisplaySelTutti(false);
         },
         463,
         {{"Ln2", 332}, {"cmdDelFilter", 334}, {"cmdExportExcel", 399}},
         {"cmdDelAll"}},
        {"clear filter disabled stays in place",
         [](NavBar& bar) {
             bar.setDisplayEliminaTutti(false);
             bar.setDisplaySelTutti(false);
             bar.setEnableNoFiltro(false);
         },
         463,
         {{"Ln2", 332}, {"cmdDelFilter", 334}},
         {},
         false},
        {"navigation group alone",
         [](NavBar& bar) {
             // The five display flags are set by name through the property system; with all of
             // them off only picNavigator remains, and the bar is 201 wide.
             for (const char* flag : {"DisplayAggiungi", "DisplayElimina", "DisplayEliminaTutti",
                                      "DisplayNoFiltro", "DisplayEsportaExcel"})
                 bar.setProperty(flag, false);
         },
         201,
         {{"picNavigator", 0}},
         {"cmdAdd", "cmdDel", "cmdDelAll", "cmdDelFilter", "Ln2", "cmdExportExcel"}},
        {"loaded without the navigation group",
         [](NavBar& bar) {
             // ReadProperties only stores the value, so the navigation group disappears and cmdAdd
             // moves to 0 only once show() below lays the bar out.
             bar.ReadProperties({{"DisplayNavigator", false}});
         },
         326,
         {{"cmdAdd", 0}, {"cmdDel", 65}},
         {"picNavigator"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is a child of host, which deletes it at the end of each iteration.
        QWidget host;
        auto* bar = new NavBar(&host);
        c.setup(*bar);
        // Showing runs the pending layout; checks made before this would still see the bar as it
        // was before setup, as LoadingOnlyStoresUntilTheNextLayout shows.
        host.show();
        EXPECT_EQ(bar->width(), c.width);
        EXPECT_EQ(bar->height(), 70);
        for (const auto& [name, left] : c.lefts) {
            EXPECT_TRUE(shownIn(*bar, name)) << name.toStdString();
            EXPECT_EQ(leftIn(*bar, name), left) << name.toStdString();
        }
        for (const QString& name : c.hidden)
            EXPECT_FALSE(shownIn(*bar, name)) << name.toStdString();
        // Disabling the clear-filter button keeps it shown and in place at 334; only its enabled
        // state differs from the other rows.
        EXPECT_EQ(button(*bar, "cmdDelFilter")->isEnabled(), c.filterEnabled);
    }
}

TEST(NavBar, KeepsItsOwnSizeWhateverTheHostGives) {
    // Resize requests are undone: the bar keeps its content width and a height of 70, also after a
    // display change widens it to 725.
    NavBar bar;
    bar.resize(300, 200);
    EXPECT_EQ(bar.size(), QSize(528, 70));
    bar.setDisplayOrderMaps(true);
    bar.resize(10, 10);
    EXPECT_EQ(bar.size(), QSize(725, 70));
}

TEST(NavBar, EveryButtonRaisesItsOwnEvent) {
    const std::pair<const char*, const char*> cases[] = {
        {"cmdInizio", "Inizio"},
        {"cmdIndietro", "Indietro"},
        {"cmdAvanti", "Avanti"},
        {"cmdFine", "Ultimo"},
        {"cmdSelAll", "SelezionaTutti"},
        {"cmdDeselAll", "DeselezionaTutti"},
        {"cmdZero", "AzzeraQuantita"},
        {"cmdAdd", "Aggiungi"},
        {"cmdDel", "Elimina"},
        {"cmdDelAll", "EliminaTutti"},
        {"cmdDelFilter", "NoFilter"},
        {"cmdExportExcel", "EsportaExcel"},
        {"cmdCaricaMagazzino", "CaricaMagazzino"},
        {"cmdCalcolaPezzi", "CalcolaPezzi"},
        {"cmdAzzeraOrdinamento", "AzzeraOrdinamento"},
        {"cmdOrdinaDestinazioni", "OrdinaDestinazioni"},
        {"cmdPercorsoSuMappa", "PercorsoSuMappa"},
    };
    QWidget window;
    auto* bar = new NavBar(&window);
    // Every optional group is switched on so that all 17 buttons are visible and can be clicked.
    bar->setDisplayOrderMaps(true);
    bar->setDisplayCaricaMagazzino(true);
    bar->setDisplayCalcolaPezzi(true);
    window.show();
    // Mouse clicks need an exposed window, so the test waits for it before clicking.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    QStringList* log = recordEvents(*bar);
    for (const auto& [name, event] : cases) {
        SCOPED_TRACE(name);
        // Cleared before each click so the check sees only that click's events, which must be
        // exactly the one signal paired with the button.
        log->clear();
        NavButton* target = button(*bar, name);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(*log, QStringList{QString::fromLatin1(event)});
    }
    // OrdinaConGMaps belongs to no button: no click above raised it.
    EXPECT_EQ(bar->findChildren<NavButton*>().size(), std::size(cases));
}

TEST(NavBar, ReportsEachNewButtonUnderThePointerOnce) {
    struct Case {
        const char* name;
        // Each step is the event word followed by the button name, such as "move cmdAdd".
        QStringList steps; // "<event> <button>"
        QStringList reported;
    };
    const Case cases[] = {
        {"across add, delete and add again",
         {"enter cmdAdd", "move cmdAdd", "leave cmdAdd", "enter cmdDel", "move cmdDel",
          "leave cmdDel", "enter cmdAdd", "move cmdAdd"},
         {"cmdAdd", "cmdDel", "cmdAdd"}},
        {"moving within one button", {"enter cmdAdd", "move cmdAdd", "move cmdAdd"}, {"cmdAdd"}},
        {"leaving the bar and coming back to the same button",
         {"enter cmdAdd", "leave cmdAdd", "enter cmdAdd", "move cmdAdd"},
         {"cmdAdd"}},
        {"buttons inside the groups",
         {"move cmdZero", "move cmdFine", "move cmdPercorsoSuMappa"},
         {"cmdZero", "cmdFine", "cmdPercorsoSuMappa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is never shown: events are sent straight to its buttons, so what MouseIn reports
        // depends on those events alone and not on a real pointer.
        NavBar bar;
        bar.setDisplayOrderMaps(true);
        QStringList reported;
        // MouseIn must fire once per change of button: further moves within one button add
        // nothing, and leaving and entering the same button again reports nothing new, while
        // entering a different button reports it.
        QObject::connect(&bar, &NavBar::MouseIn,
                         [&reported](NavButton* ctrl) { reported << ctrl->objectName(); });
        for (const QString& step : c.steps)
            pointer(bar, step.section(' ', 1), step.section(' ', 0, 0));
        EXPECT_EQ(reported, c.reported);
    }
}

TEST(NavBar, PassesTheFixedHintTextWithTheButton) {
    const std::pair<const char*, const char*> cases[] = {
        {"cmdInizio", "Inizio"},
        {"cmdIndietro", "Indietro"},
        {"cmdAvanti", "Avanti"},
        {"cmdFine", "Fine"},
        {"cmdSelAll", "Seleziona tutti"},
        {"cmdDeselAll", "Deselez. tutti"},
        {"cmdZero", ""},
        {"cmdAdd", "Aggiungi"},
        {"cmdDel", "Elimina"},
        {"cmdDelAll", "Elimina tutti"},
        {"cmdDelFilter", "No Filtro"},
        {"cmdExportExcel", "Esporta su Excel"},
        {"cmdCaricaMagazzino", "Carica in Magazzino"},
        {"cmdCalcolaPezzi", "Calcola Pezzi per Pallet"},
        {"cmdAzzeraOrdinamento", "Azzera percorso"},
        {"cmdOrdinaDestinazioni", "Ordina destinazioni"},
        {"cmdPercorsoSuMappa", "Percorso su mappa"},
    };
    // Captions changed by the host never reach the hint texts.
    NavBar bar;
    // The host changes three captions before the checks, to show that the hint passed with MouseIn
    // does not follow them.
    bar.setTextSelTutti(QStringLiteral("Sel. tutti"));
    bar.setTextDeselTutti(QStringLiteral("Desel. tutti"));
    bar.setTextAggiungi(QStringLiteral("Nuovo"));
    // tag is reset to a marker before each move, so a move that reports nothing leaves "(none)"
    // and fails the check, also for cmdZero, whose hint is empty.
    QString tag = QStringLiteral("(none)");
    QObject::connect(&bar, &NavBar::MouseIn, [&tag](NavButton* ctrl) { tag = ctrl->Tag(); });
    for (const auto& [name, hint] : cases) {
        SCOPED_TRACE(name);
        tag = QStringLiteral("(none)");
        pointer(bar, QString::fromLatin1(name), QStringLiteral("move"));
        EXPECT_EQ(tag, QString::fromUtf8(hint));
    }
    // The caption itself did change, so the unchanged hint is not due to the setter having no
    // effect.
    EXPECT_EQ(button(bar, "cmdSelAll")->text(), QStringLiteral("Sel. tutti"));
}

TEST(NavBar, NavigationCaptionsFollowTheLowerRow) {
    NavBar bar;
    bar.setTextInizio(QStringLiteral("Primo"));
    bar.setTextZero(QStringLiteral("0"));
    // With the lower row shown, which is the default, the navigation buttons show no caption and
    // are 49 high; hiding the row makes them 70 high with captions, such as the host's "Primo" on
    // cmdInizio and the default "Fine" on cmdFine.
    NavButton* first = button(bar, "cmdInizio");
    EXPECT_EQ(first->text(), QString());
    EXPECT_EQ(first->height(), 49);
    EXPECT_EQ(button(bar, "cmdZero")->text(), QStringLiteral("0"));

    bar.setDisplaySelTutti(false);
    EXPECT_EQ(first->text(), QStringLiteral("Primo"));
    EXPECT_EQ(button(bar, "cmdFine")->text(), QStringLiteral("Fine"));
    EXPECT_EQ(first->height(), 70);
    for (const char* name : {"cmdSelAll", "cmdDeselAll", "cmdZero"})
        EXPECT_FALSE(shownIn(bar, QString::fromLatin1(name))) << name;

    // Written while hidden, shown once the lower row returns.
    bar.setTextSelTutti(QStringLiteral("Tutti"));
    // A caption written while the lower row is hidden is stored but not shown: cmdSelAll keeps its
    // previous text until the row returns.
    EXPECT_EQ(button(bar, "cmdSelAll")->text(), QStringLiteral("Seleziona tutti"));
    bar.setDisplaySelTutti(true);
    EXPECT_EQ(first->text(), QString());
    EXPECT_EQ(first->height(), 49);
    // Only the caption that was written changes; cmdDeselAll returns with its default text.
    EXPECT_EQ(button(bar, "cmdSelAll")->text(), QStringLiteral("Tutti"));
    EXPECT_EQ(button(bar, "cmdDeselAll")->text(), QStringLiteral("Deselez. tutti"));
    for (const char* name : {"cmdSelAll", "cmdDeselAll", "cmdZero"})
        EXPECT_TRUE(shownIn(bar, QString::fromLatin1(name))) << name;
}

// To the desktop's accessibility layer a button is named by the caption it
// shows, so that saying or searching that caption finds it; the hint names
// only a button without a caption, and is otherwise its description.
TEST(NavBar, AButtonIsNamedByTheCaptionItShows) {
    // For example, cmdAdd shows "Nuovo", so that names it and its hint "Aggiungi" describes it;
    // cmdInizio with the lower row shows no caption, so its hint "Inizio" names it and the
    // description is empty.
    const struct {
        const char* button;
        bool lowerRow; // the lower row shown: the navigation buttons lose their captions
        const char* name;
        const char* description;
    } cases[] = {
        {"cmdSelAll", true, "Sel. tutti", "Seleziona tutti"},
        {"cmdDeselAll", true, "Desel. tutti", "Deselez. tutti"},
        {"cmdAdd", true, "Nuovo", "Aggiungi"},
        {"cmdDel", true, "Elimina", ""},
        {"cmdZero", true, "0", ""},
        {"cmdInizio", true, "Inizio", ""},
        {"cmdInizio", false, "Primo", "Inizio"},
        {"cmdFine", false, "Fine", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.lowerRow ? " with" : " without") + " lower row");
        NavBar bar;
        bar.setTextSelTutti(QStringLiteral("Sel. tutti"));
        bar.setTextDeselTutti(QStringLiteral("Desel. tutti"));
        bar.setTextAggiungi(QStringLiteral("Nuovo"));
        bar.setTextZero(QStringLiteral("0"));
        bar.setTextInizio(QStringLiteral("Primo"));
        bar.setDisplaySelTutti(c.lowerRow);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button(bar, c.button));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(face->text(QAccessible::Description).toStdString(), c.description);
        EXPECT_EQ(face->role(), QAccessible::PushButton);
    }
}

// A press through the accessibility layer is a click.
TEST(NavBar, AnAccessiblePressClicksTheButton) {
    NavBar bar;
    QSignalSpy added(&bar, &NavBar::Aggiungi);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button(bar, "cmdAdd"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    // The press action has to be the first action offered.
    EXPECT_EQ(face->actionInterface()->actionNames().value(0),
              QAccessibleActionInterface::pressAction());
    // doAction acts at once, so the spy has already counted the Aggiungi signal when the check
    // runs.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(added.count(), 1);
}

TEST(NavBar, SavesAndLoadsEveryPropertyByName) {
    const QStringList keys = NavBar::PersistedKeys();
    // The count and the first and last keys pin the order of the persisted list.
    ASSERT_EQ(keys.size(), 30);
    EXPECT_EQ(keys.first(), QStringLiteral("BackColor"));
    EXPECT_EQ(keys.last(), QStringLiteral("EnableNoFiltro"));

    NavBar fresh;
    QVariantMap bag;
    fresh.WriteProperties(bag);
    // Only values that differ from their defaults are written, so a fresh bar writes an empty map.
    EXPECT_TRUE(bag.isEmpty()) << "defaults are not written";
    EXPECT_EQ(fresh.BackColor(), 0x8000000Fu);
    EXPECT_EQ(fresh.TextOrdinaConGMaps(), QStringLiteral("Ordina con GMaps"));

    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        NavBar bar;
        QSignalSpy changed(&bar, &NavBar::PropertyChanged);
        // otherValue gives a value that differs from the default, so setting it is a real change:
        // exactly one PropertyChanged naming the key, and a save that holds that key alone.
        const QVariant value = otherValue(bar.property(key.toLatin1()));
        ASSERT_TRUE(bar.setProperty(key.toLatin1(), value));
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.first().first().toString(), key);

        QVariantMap saved;
        bar.WriteProperties(saved);
        EXPECT_EQ(saved.keys(), QStringList{key});
        NavBar loaded;
        loaded.ReadProperties(saved);
        // Loading the saved map into another bar and reading the property back checks the value
        // survives the round trip under the same key.
        EXPECT_EQ(loaded.property(key.toLatin1()), value);
    }
}

TEST(NavBar, LoadingOnlyStoresUntilTheNextLayout) {
    QWidget host;
    auto* bar = new NavBar(&host);
    // BackColor is passed as a signed int, negative here because the top bit is set, and must
    // still read back as the same unsigned colour.
    bar->ReadProperties({{"DisplayOrderMaps", true},
                         {"TextAggiungi", "Nuovo"},
                         {"BackColor", static_cast<int>(0x8000000Fu)}});
    // Before a layout the stored display flag and caption have no effect yet: the bar is still 528
    // wide and cmdAdd keeps its default caption.
    EXPECT_EQ(bar->width(), 528);
    EXPECT_EQ(button(*bar, "cmdAdd")->text(), QStringLiteral("Aggiungi"));
    EXPECT_EQ(bar->BackColor(), 0x8000000Fu) << "a signed 32-bit colour reads back";
    // Showing runs the layout that applies what was loaded: the route group widens the bar to 725
    // and cmdAdd shows "Nuovo".
    host.show();
    EXPECT_EQ(bar->width(), 725);
    EXPECT_EQ(button(*bar, "cmdAdd")->text(), QStringLiteral("Nuovo"));
}

TEST(NavBar, StoredOnlyPropertiesChangeNothingOnScreen) {
    QWidget host;
    auto* bar = new NavBar(&host);
    bar->setDisplayOrderMaps(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kPatienceMs));
    // The image taken before the two changes must match the one after, pixel for pixel, while both
    // values still read back as set.
    const QImage before = bar->grab().toImage();
    bar->setTextOrdinaConGMaps(QStringLiteral("Ordina"));
    bar->setBackColor(0x0000FF);
    EXPECT_EQ(bar->grab().toImage(), before);
    EXPECT_EQ(bar->TextOrdinaConGMaps(), QStringLiteral("Ordina"));
    EXPECT_EQ(bar->BackColor(), 0x0000FFu);
}
