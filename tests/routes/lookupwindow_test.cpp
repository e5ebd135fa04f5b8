// The window during a web look-up (the geocodings, "Crea Destinazione", the
// road distances) and the route ordering: the planner's input reaches the
// window at once, what the locks disable does nothing then or after, a
// close is carried out when the command ends whatever the answer, an answer
// that came while a menu or a box was open is used however long that stays
// open, the countdown gives way to a reset or a new route, and stops that
// another workstation deletes meanwhile get no stop number and no road
// distance, while a changed selection takes none away.
#include "routesfixture.h"

#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "support/serverinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class LookUpWindow : public RoutesFixture {
protected:
    void SetUp() override {
        RoutesFixture::SetUp();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kPatienceMs));
        input = std::make_unique<ServerInput>(window);
    }
    void TearDown() override {
        input.reset();
        RoutesFixture::TearDown();
    }

    // Everything the grid lock holds: the grids, their bars and the buttons
    // of the result panel and the company card.
    QList<QWidget*> gridLockWidgets() const {
        fMain& w = *window;
        return {w.gridCamion,      w.gridPallet,        w.gridArticoli,    w.gridClienti,
                w.gridProvince,    w.gridCountry,       w.gridColor,       w.gridOptimCont,
                w.gridOptim,       w.gridPdc,           w.gridPdcC,        w.gridPdcB,
                w.navContainer,    w.navMagazzino,      w.navArticoli,     w.navClienti,
                w.navDestinazioni, w.navNazioni,        w.navColori,       w.navPdc,
                w.btnOptimSalva,   w.btnOptimApri,      w.btnOptimCreaPDC, w.btnOptimStampa,
                w.cmdDestSalva,    w.cmdDestRefreshMap, w.cmdLogoAzienda};
    }
    QList<bool> enabledStates() const {
        QList<bool> states;
        for (QWidget* widget : gridLockWidgets())
            states.append(widget->isEnabled());
        return states;
    }

    // The widget of a ribbon control, its tab brought to the front.
    QWidget* ribbonWidget(const char* key) {
        CommandBarControl* c = control(QString::fromLatin1(key));
        RibbonBar* ribbon = window->CmdBars->ribbonBar();
        for (QObject* owner = c; owner != nullptr; owner = owner->parent())
            if (auto* tab = qobject_cast<RibbonTab*>(owner))
                ribbon->setSelectedTab(tab);
        return ribbon->widgetOf(c);
    }

    // An answer of the local server held until the window has read the
    // input `act` sends through the X server while the command waits.
    LocalWebServer::Reply heldWhile(LocalWebServer::Reply reply, std::function<void()> act) {
        auto acted = std::make_shared<bool>(false);
        reply.holdUntil = [this, acted, act] {
            if (!*acted) {
                *acted = true;
                act();
                input->mark();
            }
            return input->markRead();
        };
        return reply;
    }

    // Waits until the window has read everything sent through the X
    // server, and has carried it out unless it was refused.
    void readAllInput() {
        input->mark();
        ASSERT_TRUE(QTest::qWaitFor([&] { return input->markRead(); }, kPatienceMs));
        QCoreApplication::processEvents();
    }

    // The worked route: the company and three destinations on one parallel,
    // NEAR, MID and FAR in this order from it, two selected pallets each.
    void threeStops() {
        setCompany(45.0, 9.0, QStringLiteral("Sede"));
        QList<long> ids;
        for (const auto& [code, lng] : {std::pair{"FAR", 9.3}, {"NEAR", 9.1}, {"MID", 9.2}}) {
            addDestination(QString::fromLatin1(code), 45.0, lng);
            ids << addPallet(QString::fromLatin1(code)) << addPallet(QString::fromLatin1(code));
        }
        select(ids);
    }
    // A second workstation's statement on the file of the connection.
    static void elsewhere(jet::Connection& file, const char* statement) {
        jet::Connection other(file.ConnectionString());
        other.Execute(QString::fromLatin1(statement));
    }
    // The stop numbers of the pallets going to each destination.
    std::map<QString, QList<double>> stopsByDestination() {
        std::map<QString, QList<double>> stops;
        const auto rows = pallets().Execute(
            QStringLiteral("select MG02_DESTIN_AN01, MG02_ORDER from MG02_BOXES order by MG02_ID"));
        for (; !rows->EOF_(); rows->MoveNext())
            stops[rows->Fields(QStringLiteral("MG02_DESTIN_AN01")).Value().toString()].append(
                rows->Fields(QStringLiteral("MG02_ORDER")).Value().toDouble());
        return stops;
    }

    std::unique_ptr<ServerInput> input;
};

// A click on the ribbon's "Container" and on the customers bar's "Elimina"
// while a customer is geolocated: the window takes both at once and,
// disabled as they are, neither brings a panel up or deletes the customer,
// then or once the answer has come. The grid has the keyboard back after.
TEST_F(LookUpWindow, ClicksOnLockedControlsDuringALookUpDoNothingThenOrAfter) {
    execute(QStringLiteral("ID_CLIENTI"));
    QWidget* const customersPanel = window->PanelInFront();
    QWidget* containers = ribbonWidget("ID_CAMION");
    ASSERT_NE(containers, nullptr);
    auto* deleteCustomer = window->navClienti->findChild<Trackpane::NavButton*>("cmdDel");
    ASSERT_NE(deleteCustomer, nullptr);
    ASSERT_TRUE(deleteCustomer->isVisible());
    bMain::cnDati->Execute(QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, "
                                          "AN04_COUNTRY_AN00) values ('C1', 'Bologna', 'Italia')"));
    window->InizialieRecordset();

    replies[QStringLiteral("/search?format=json&q=Italia")] =
        heldWhile({200, R"([{"lat":"44.5","lon":"11.25"}])"}, [&] {
            input->click(containers);
            input->click(deleteCustomer);
        });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
    window->gridClienti->view()->setFocus();
    ASSERT_TRUE(window->gridClienti->view()->hasFocus());

    window->gridClienti_ButtonClick(18);
    readAllInput();

    EXPECT_TRUE(window->gridClienti->view()->hasFocus());
    EXPECT_EQ(window->PanelInFront(), customersPanel);
    EXPECT_EQ(storedNumber("select count(*) from AN04_CLIENTI"), 1);
    EXPECT_TRUE(customerGeolocated());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
}

class LockedLookUps;
struct LockCase {
    const char* name;
    // Lays out what the command needs and starts it.
    std::function<void(LockedLookUps& test)> run;
    // Whether the command did its work to the end.
    std::function<bool(LockedLookUps& test)> done;
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class LockedLookUps : public LookUpWindow, public ::testing::WithParamInterface<LockCase> {
public:
    using RoutesFixture::companyGeolocated;
    using RoutesFixture::customerGeolocated;
    using RoutesFixture::destinationGeolocated;
    using RoutesFixture::roadDistancesFetched;
    using RoutesFixture::routeOrdered;
    using RoutesFixture::startCompanyGeolocation;
    using RoutesFixture::startCustomerGeolocation;
    using RoutesFixture::startDestinationGeolocation;
    using RoutesFixture::startRoadDistances;
    using RoutesFixture::startRouteOrdering;
    void startCreaDestinazione() {
        bMain::cnDati->Execute(QStringLiteral(
            "insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, AN04_COUNTRY_AN00) "
            "values ('C1', 'Parma', 'Italia')"));
        window->InizialieRecordset();
        replies[QStringLiteral("/search?format=json&q=Italia")] = {
            200, R"([{"lat":"44.75","lon":"10.25"}])"};
        window->gridClienti_ButtonClick(20);
    }
    bool destinationCreated() {
        return storedNumber("select count(*) from AN01_DESTINATIONS where AN01_LONGITUDE = "
                            "10.25") == 1;
    }
};

// While the command works, no grid, bar or panel button takes a click, the
// command's own included; afterwards each is as it was.
TEST_P(LockedLookUps, TheGridsAndTheirBarsWaitForTheCommand) {
    const LockCase& c = GetParam();
    window->btnOptimStampa->setEnabled(false);
    const QList<bool> before = enabledStates();
    bool looked = false;
    QList<bool> meanwhile;
    QMetaObject::invokeMethod(
        window,
        [&] {
            looked = true;
            meanwhile = enabledStates();
        },
        Qt::QueuedConnection);

    c.run(*this);

    ASSERT_TRUE(looked) << "the command never let the message loop run";
    EXPECT_EQ(meanwhile, QList<bool>(before.size(), false));
    EXPECT_TRUE(c.done(*this));
    EXPECT_EQ(enabledStates(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LockedLookUps,
    ::testing::Values(
        LockCase{"customer_geolocation", [](LockedLookUps& t) { t.startCustomerGeolocation(); },
                 [](LockedLookUps& t) {
                     return t.customerGeolocated();
                 }},
        LockCase{"destination_geolocation",
                 [](LockedLookUps& t) { t.startDestinationGeolocation(); },
                 [](LockedLookUps& t) {
                     return t.destinationGeolocated();
                 }},
        LockCase{"crea_destinazione", [](LockedLookUps& t) { t.startCreaDestinazione(); },
                 [](LockedLookUps& t) {
                     return t.destinationCreated();
                 }},
        LockCase{"company_geolocation", [](LockedLookUps& t) { t.startCompanyGeolocation(); },
                 [](LockedLookUps& t) {
                     return t.companyGeolocated();
                 }},
        LockCase{"road_distances", [](LockedLookUps& t) { t.startRoadDistances(); },
                 [](LockedLookUps& t) {
                     return t.roadDistancesFetched();
                 }},
        LockCase{"route_ordering", [](LockedLookUps& t) { t.startRouteOrdering(); },
                 [](LockedLookUps& t) {
                     return t.routeOrdered();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

class MenuOverALookUp;
struct MenuCase {
    const char* name;
    // Lays out what the look-up needs and starts it.
    std::function<void(MenuOverALookUp& test)> run;
    // Whether the look-up stored its answer.
    std::function<bool(MenuOverALookUp& test)> done;
    // Takes away what `run` stored, for another try.
    std::function<void()> undo;
    // The about box of the File menu; else the File menu itself.
    bool aboutBox;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuOverALookUp : public LookUpWindow, public ::testing::WithParamInterface<MenuCase> {
public:
    using RoutesFixture::customerGeolocated;
    using RoutesFixture::roadDistancesFetched;
    using RoutesFixture::startCustomerGeolocation;
    using RoutesFixture::startRoadDistances;

protected:
    // One look-up with the menu or the box open from the moment the request
    // reaches the server until the time-out has passed.
    struct Run {
        bool closedPastTheTimeOut = false;
        // The request reached the server, the answer left it and the window
        // never stood still, each well inside the time-out: the answer was
        // in before the time-out could end the wait. A machine too busy for
        // that tells nothing, and the look-up is tried with a longer one.
        bool answerCameInTime = false;
    };
    Run lookUpUnderAMenu(int timeoutMs) {
        const MenuCase& c = GetParam();
        web::setRequestTimeoutMs(timeoutMs);
        QWidget* const fileButton = window->CmdBars->ribbonBar()->systemButton();
        const int inTime = timeoutMs / 4;
        Run run;
        QElapsedTimer began;
        QElapsedTimer asked;
        QElapsedTimer open;
        qint64 letGoAfter = -1;
        qint64 longestStill = 0;
        qint64 lastTurn = 0;
        answersHeldUntil = [&] {
            if (!asked.isValid()) {
                asked.start();
                if (c.aboutBox)
                    QMetaObject::invokeMethod(
                        window, [this] { execute(QStringLiteral("ID_INFO")); },
                        Qt::QueuedConnection);
                else
                    input->click(fileButton);
            }
            if (!open.isValid() && openOne() != nullptr) {
                open.start();
                letGoAfter = asked.elapsed();
            }
            return open.isValid();
        };
        // The planner closes it once the time-out has passed since it
        // opened, with room for a timer that fires late.
        QTimer planner;
        QObject::connect(&planner, &QTimer::timeout, [&] {
            if (asked.isValid()) {
                longestStill = std::max(longestStill, asked.elapsed() - lastTurn);
                lastTurn = asked.elapsed();
            }
            QWidget* shown = openOne();
            if (shown != nullptr && open.isValid() && open.elapsed() > timeoutMs + inTime) {
                run.closedPastTheTimeOut = true;
                shown->close();
            }
        });
        planner.start(10);
        began.start();

        c.run(*this);
        const qint64 toServer = began.elapsed() - asked.elapsed();
        readAllInput();
        answersHeldUntil = nullptr;
        run.answerCameInTime = asked.isValid() && toServer <= inTime && letGoAfter >= 0 &&
                               letGoAfter <= inTime && longestStill <= inTime;
        return run;
    }

    // The menu or the box open now, if any.
    static QWidget* openOne() {
        if (QWidget* menu = QApplication::activePopupWidget())
            return menu;
        return QApplication::activeModalWidget();
    }
};

// The File menu, or its about box, opened while a look-up waits and left open
// past the look-up's time-out: the answer that came meanwhile is stored when
// it is closed, and the planner is told of no failure.
TEST_P(MenuOverALookUp, TheAnswerThatCameIsUsedWhenItCloses) {
    const MenuCase& c = GetParam();
    for (int timeoutMs = 1500;; timeoutMs *= 2) {
        ASSERT_LE(timeoutMs, kPatienceMs) << "the machine never let the answer come in time";
        const Run run = lookUpUnderAMenu(timeoutMs);
        ASSERT_TRUE(run.closedPastTheTimeOut) << "it was open while the look-up waited";
        if (!run.answerCameInTime) {
            c.undo();
            dialogs.shown.clear();
            continue;
        }
        EXPECT_TRUE(c.done(*this));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
        break;
    }
}

void forgetCustomers() {
    bMain::cnDati->Execute(QStringLiteral("delete from AN04_CLIENTI"));
}

void forgetLegs() {
    bMain::cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE"));
}

INSTANTIATE_TEST_SUITE_P(
    LookUps, MenuOverALookUp,
    ::testing::Values(
        MenuCase{"customer_geolocation_file_menu",
                 [](MenuOverALookUp& t) { t.startCustomerGeolocation(); },
                 [](MenuOverALookUp& t) { return t.customerGeolocated(); }, forgetCustomers, false},
        MenuCase{"customer_geolocation_about_box",
                 [](MenuOverALookUp& t) { t.startCustomerGeolocation(); },
                 [](MenuOverALookUp& t) { return t.customerGeolocated(); }, forgetCustomers, true},
        MenuCase{"road_distances_file_menu", [](MenuOverALookUp& t) { t.startRoadDistances(); },
                 [](MenuOverALookUp& t) { return t.roadDistancesFetched(); }, forgetLegs, false},
        MenuCase{"road_distances_about_box", [](MenuOverALookUp& t) { t.startRoadDistances(); },
                 [](MenuOverALookUp& t) { return t.roadDistancesFetched(); }, forgetLegs, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The company card's "Salva dati Azienda" pressed again while its look-up
// waits starts no second one.
TEST_F(LookUpWindow, ASecondClickOnTheSameCommandStartsNothing) {
    execute(QStringLiteral("ID_COMPANY"));
    ASSERT_TRUE(window->cmdDestSalva->isVisible());
    replies[QStringLiteral("/search?format=json&q=Italia")] = heldWhile(
        {200, R"([{"lat":"45.5","lon":"9.25"}])"}, [&] { input->click(window->cmdDestSalva); });
    window->txtDestCountry->setText(QStringLiteral("Italia"));
    window->cmdDestSalva->click();
    readAllInput();

    EXPECT_TRUE(companyGeolocated());
    EXPECT_EQ(server.targets.size(), 1) << server.targets.join(' ').toStdString();
}

// The window's close box pressed while a look-up waits: the planner is told
// at once that the program closes when the command ends, and it does,
// whatever the answer.
struct CloseCase {
    const char* name;
    LocalWebServer::Reply answer;
    // The main instruction of the message the command ends with, if any.
    const char* message;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseDuringALookUp : public LookUpWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringALookUp, TheWindowClosesWhenTheCommandEnds) {
    const CloseCase& c = GetParam();
    bMain::cnDati->Execute(QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, "
                                          "AN04_COUNTRY_AN00) values ('C1', 'Bologna', 'Italia')"));
    window->InizialieRecordset();
    QString hintAtTheMessage;
    ScopedTaskDialogAnswerer ok([&](const TaskDialog::Message& m) {
        dialogs.shown.append(m);
        hintAtTheMessage = window->stBar->pane(0)->text();
        return int(TaskDialog::OkButton);
    });
    replies[QStringLiteral("/search?format=json&q=Italia")] =
        heldWhile(c.answer, [&] { input->pressCloseBox(); });

    window->gridClienti_ButtonClick(18);

    const QString closing =
        QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso.");
    EXPECT_FALSE(window->Terminated()) << "the close waits for the command";
    EXPECT_EQ(window->stBar->pane(0)->text(), closing);
    if (c.message) {
        EXPECT_EQ(mainTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(hintAtTheMessage, closing);
    } else {
        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Terminated(); }, kPatienceMs))
        << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseDuringALookUp,
    ::testing::Values(
        CloseCase{"found", {200, R"([{"lat":"44.5","lon":"11.25"}])"}, nullptr},
        CloseCase{
            "server_error", {500, "<html>500</html>"}, "Impossibile geolocalizzare l'indirizzo"},
        CloseCase{"no_answer", {200, "", 0, true}, "Impossibile geolocalizzare l'indirizzo"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Azzera percorso" or "Ordina destinazioni" during the countdown to the
// road distances stops it without a word: no fetch, no error box.
TEST_F(LookUpWindow, AResetOrANewOrderingStopsTheCountdownQuietly) {
    const struct {
        const char* name;
        void (Trackpane::NavBar::*press)();
    } cases[] = {{"Azzera percorso", &Trackpane::NavBar::AzzeraOrdinamento},
                 {"Ordina destinazioni", &Trackpane::NavBar::OrdinaDestinazioni}};
    threeStops();
    replies[QStringLiteral("/maps/get-routes.php?PC=")] = {200, "100*3600"};
    for (const auto& c : cases) {
        window->navMagazzino->OrdinaDestinazioni();
        window->ViewPercorsoSuMappa();
        ASSERT_TRUE(window->TimerFunction->isActive()) << c.name;
        window->TimerFunction_Timer();
        ASSERT_TRUE(routePane()->text().startsWith(QLatin1String("Recupero percorso"))) << c.name;
        dialogs.shown.clear();

        (window->navMagazzino->*c.press)();

        EXPECT_FALSE(window->TimerFunction->isActive()) << c.name;
        EXPECT_FALSE(routePane()->text().startsWith(QLatin1String("Recupero percorso"))) << c.name;
        EXPECT_TRUE(dialogs.shown.isEmpty())
            << c.name << ": " << mainTexts().join('/').toStdString();
    }
    for (const QString& target : server.targets)
        EXPECT_FALSE(target.startsWith(QLatin1String("/maps/get-routes.php")))
            << target.toStdString();
}

// Another workstation deletes a destination and every pallet of another stop
// while the road distances are fetched: the legs that touch either keep
// their air distance alone, the others get their share, and the planner is
// told which stops went.
TEST_F(LookUpWindow, RoadDistancesGoOnlyToLegsWhoseStopsStillExist) {
    threeStops();
    window->navMagazzino->OrdinaDestinazioni();
    window->ViewPercorsoSuMappa();
    ASSERT_EQ(legs().size(), 3);
    replies[QStringLiteral("/maps/get-routes.php?PC=")] = heldWhile({200, "100*3600"}, [&] {
        elsewhere(*bMain::cnDati, "delete from AN01_DESTINATIONS where AN01_CODE = 'FAR'");
        elsewhere(pallets(), "delete from MG02_BOXES where MG02_DESTIN_AN01 = 'MID'");
    });
    window->nCountTimer = window->totCountTimer - 1;

    window->TimerFunction_Timer();

    const QList<LegRow> now = legs();
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[0].to, QStringLiteral("NEAR"));
    EXPECT_GT(now[0].road, now[0].air) << "the leg between stops still there";
    EXPECT_GT(now[0].time, 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(now[i].road, 0) << now[i].from.toStdString() << "-" << now[i].to.toStdString();
        EXPECT_EQ(now[i].time, 0) << now[i].from.toStdString() << "-" << now[i].to.toStdString();
    }
    EXPECT_EQ(routePane()->text(), QStringLiteral("Percorso recuperato in parte"));
    ASSERT_EQ(mainTexts(),
              QStringList{QStringLiteral("Il percorso è cambiato durante il recupero")});
    EXPECT_TRUE(dialogs.shown[0].content.contains(QLatin1String("MID, FAR")))
        << dialogs.shown[0].content.toStdString();
    EXPECT_FALSE(window->TimerFunction->isActive());
}

// The selection changed during the countdown ("Desel. tutti" under the
// pallet grid, or other pallets ticked) is no deletion: every leg gets its
// road distances and no stop is said to be gone.
TEST_F(LookUpWindow, AChangedSelectionLeavesEveryStopItsRoadDistances) {
    const struct {
        const char* name;
        // Changes the selection as the planner does.
        std::function<void()> change;
    } cases[] = {
        {"Desel. tutti",
         [&] {
             input->click(window->navMagazzino->findChild<Trackpane::NavButton*>("cmdDeselAll"));
             readAllInput();
             EXPECT_EQ(bMain::oFunction->GetTotPalletSelezionati(window->dicMagSel.get()), 0);
         }},
        {"only the nearest stop's pallets",
         [&] {
             select({pallets()
                         .Execute(QStringLiteral("select min(MG02_ID) from MG02_BOXES "
                                                 "where MG02_DESTIN_AN01 = 'NEAR'"))
                         ->Fields(0)
                         .Value()
                         .toLongLong()});
         }},
    };
    threeStops();
    QList<long> everyPallet;
    for (const auto& [id, stop] : stopNumbers())
        everyPallet.append(id);
    replies[QStringLiteral("/maps/get-routes.php?PC=")] = {200, "100*3600"};
    execute(QStringLiteral("ID_PALLET"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(everyPallet);
        window->navMagazzino->OrdinaDestinazioni();
        window->ViewPercorsoSuMappa();
        ASSERT_EQ(legs().size(), 3);
        window->TimerFunction_Timer();
        dialogs.shown.clear();

        c.change();
        window->nCountTimer = window->totCountTimer - 1;
        window->TimerFunction_Timer();

        for (const LegRow& leg : legs()) {
            EXPECT_GT(leg.road, leg.air) << leg.from.toStdString() << "-" << leg.to.toStdString();
            EXPECT_GT(leg.time, 0) << leg.from.toStdString() << "-" << leg.to.toStdString();
        }
        EXPECT_EQ(routePane()->text(), QStringLiteral("Percorso recuperato"));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
        EXPECT_FALSE(window->TimerFunction->isActive());
    }
}

// A destination deleted elsewhere, or all its pallets, just after the
// ordering started: its pallets get no stop number, and the numbers of the
// others follow one another.
TEST_F(LookUpWindow, AStopDeletedDuringTheOrderingGetsNoNumber) {
    const struct {
        const char* name;
        bool destination;
        const char* statement;
        QList<double> midStops;
    } cases[] = {
        {"destination", true, "delete from AN01_DESTINATIONS where AN01_CODE = 'MID'", {0, 0}},
        {"pallets", false, "delete from MG02_BOXES where MG02_DESTIN_AN01 = 'MID'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bMain::cnDati->Execute(QStringLiteral("delete from AN01_DESTINATIONS"));
        pallets().Execute(QStringLiteral("delete from MG02_BOXES"));
        threeStops();
        dialogs.shown.clear();
        QMetaObject::invokeMethod(
            window, [&] { elsewhere(c.destination ? *bMain::cnDati : pallets(), c.statement); },
            Qt::QueuedConnection);

        window->navMagazzino->OrdinaDestinazioni();

        const auto stops = stopsByDestination();
        EXPECT_EQ(stops.at(QStringLiteral("NEAR")), (QList<double>{1, 1}));
        EXPECT_EQ(stops.at(QStringLiteral("FAR")), (QList<double>{2, 2}));
        EXPECT_EQ(stops.count(QStringLiteral("MID")) ? stops.at(QStringLiteral("MID"))
                                                     : QList<double>{},
                  c.midStops);
        ASSERT_EQ(mainTexts(),
                  QStringList{QStringLiteral("Destinazioni eliminate durante l'ordinamento")});
        EXPECT_TRUE(dialogs.shown[0].content.contains(QLatin1String("MID")));
    }
}

} // namespace
