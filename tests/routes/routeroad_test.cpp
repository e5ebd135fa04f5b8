// The route road against the local map site: ordering the destinations of
// the selected pallets, the legs and the page of the selection, the
// countdown, the road distances spread over the legs, and a load plan's page.
#include "optimisation/coptimize.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "routesfixture.h"
#include "support/patience.h"
#include "support/rowsread.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>

namespace {

// Runs the main window's route commands against a local map server and checks what each stores and
// shows: the stop numbers of the pallets, the legs in MG08_TMPROUTE, the page recorded in opened,
// the status pane and the countdown timer. RouteRoad adds three helpers over RoutesFixture:
// exampleRoute places a company and two destinations and selects four pallets, tick runs the timer
// handler by hand, and putLegs replaces the stored legs. Most tests run one command and then read
// back the dialogs shown, the legs, the session key and the timer. Refusals must leave the earlier
// numbers, legs, key and countdown as they were. Road distances are fetched only on the
// countdown's last tick, so tests set nCountTimer and totCountTimer to reach that tick at once.
class RouteRoad : public RoutesFixture {
protected:
    // The worked example: the company and two destinations.
    void exampleRoute(bool returns) {
        // The company name has an apostrophe, which the page's RGS value drops, as
        // OrderThenRouteThenCountdownThenRoadDistances checks.
        setCompany(45.5, 9.2, QStringLiteral("Ditta d'Esempio"));
        addDestination(QStringLiteral("D001"), 45.1, 9.6);
        addDestination(QStringLiteral("D002"), 44.9, 10.1);
        // The pallets get stop numbers 1, 2 and 2, so the two D002 pallets share one stop. The
        // fourth pallet has no destination at all.
        select({addPallet(QStringLiteral("D001"), 1), addPallet(QStringLiteral("D002"), 2),
                addPallet(QStringLiteral("D002"), 2), addPallet(QVariant())});
        // Index 1 closes the route back at the company, with a third leg to SEDE and TIPO=1 on the
        // page. Index 0 leaves it open, with two legs and TIPO=0, as
        // NoBrowserNoCountdownAndARepeatRestartsIt shows.
        window->optCalcoloPercorso[returns ? 1 : 0]->setChecked(true);
    }

    // Calls the timer's handler directly, so each call is one second of the countdown without
    // waiting the timer's 1000 ms interval.
    void tick(int times) {
        for (int i = 0; i < times; ++i)
            window->TimerFunction_Timer();
    }

    // Every leg goes from A to B and is numbered from 1 in list order. Road km and time are
    // written as 0, so a test can tell whether a fetch later filled them in.
    void putLegs(const QList<double>& airKm) {
        keepStopsAAndB();
        // The delete comes first so the legs are exactly the list given; an empty list leaves no
        // legs.
        bMain::cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE"));
        int n = 0;
        for (double km : airKm)
            bMain::cnTemp->Execute(QStringLiteral("insert into MG08_TMPROUTE (MG08_N, MG08_DA, "
                                                  "MG08_A, MG08_KM_TER, MG08_KM_AIR, MG08_TEMPO) "
                                                  "values (%1, 'A', 'B', 0, %2, 0)")
                                       .arg(++n)
                                       .arg(km));
    }
};

TEST_F(RouteRoad, OrderingNumbersTheShortestOpenRouteAndOnlyTheSelection) {
    setCompany(45.0, 9.0, QStringLiteral("Sede"));
    // On one parallel: 9.1 then 9.2 then 9.3 is the shortest open route.
    addDestination(QStringLiteral("FAR"), 45.0, 9.3);
    addDestination(QStringLiteral("NEAR"), 45.0, 9.1);
    addDestination(QStringLiteral("MID"), 45.0, 9.2);
    // The two FAR pallets must end up with the same stop number, because numbers are given per
    // destination and not per pallet.
    const long far1 = addPallet(QStringLiteral("FAR"));
    const long far2 = addPallet(QStringLiteral("FAR"));
    const long nearP = addPallet(QStringLiteral("NEAR"));
    const long mid = addPallet(QStringLiteral("MID"));
    // The second argument is the stop number the pallet starts with. This MID pallet is left out
    // of the selection and starts at 5, so the test can check that ordering resets it to 0.
    const long outside = addPallet(QStringLiteral("MID"), 5);
    const long noDest = addPallet(QVariant(), 4);
    // The pallet without a destination is selected, so the test checks that it is skipped and
    // still gets 0.
    select({far1, far2, nearP, mid, noDest});
    // An optimisation leaves the progress pane on its own scale of 150.
    window->prgPane->setMaximum(150);

    // With the company at 9.0 on the same parallel, the open route NEAR, MID, FAR gives the
    // numbers 1, 2 and 3 checked below.
    window->navMagazzino->OrdinaDestinazioni();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
    const auto numbers = stopNumbers();
    EXPECT_EQ(numbers.at(nearP), 1);
    EXPECT_EQ(numbers.at(mid), 2);
    EXPECT_EQ(numbers.at(far1), 3);
    EXPECT_EQ(numbers.at(far2), 3);
    EXPECT_EQ(numbers.at(outside), 0) << "one route at a time";
    EXPECT_EQ(numbers.at(noDest), 0);
    EXPECT_TRUE(window->navMagazzino->DisplayOrderMaps());
    // The optimiser object is released once the ordering ends.
    EXPECT_EQ(window->cOptim, nullptr);
    // The maximum of 150 set before must be replaced: the search reports up to 100, and a bar left
    // at 150 would never look full.
    EXPECT_EQ(window->prgPane->maximum(), 100) << "the search's 100 fills the bar";
}

// The pallets grid shows the new stop numbers at once. Another workstation
// had changed a pallet since the grid read them: every pallet is read again,
// apart from the window's connection, and the grid shows that change too.
TEST_F(RouteRoad, TheGridTakesInTheStopNumbersAndAnotherWorkstationsChange) {
    // The 300 extra pallets make a full re-read on the window's connection show up clearly against
    // the limit of 20 reads.
    constexpr int kOthers = 300;
    setCompany(45.0, 9.0, QStringLiteral("Sede"));
    addDestination(QStringLiteral("FAR"), 45.0, 9.3);
    addDestination(QStringLiteral("NEAR"), 45.0, 9.1);
    pallets().Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                     "from n where i < %1) insert into MG02_BOXES (MG02_CODE, "
                                     "MG02_QTA) select 'Q' || i, 1 from n")
                          .arg(kOthers));
    const long earlier = addPallet(QStringLiteral("NEAR"), 7);
    const long far = addPallet(QStringLiteral("FAR"));
    const long nearP = addPallet(QStringLiteral("NEAR"));
    select({far, nearP});
    {
        // The scope closes the second connection before the ordering runs, so its update is
        // committed and nothing of it is still open.
        jet::Connection elsewhere(pallets().ConnectionString());
        elsewhere.Execute(
            QStringLiteral("update MG02_BOXES set MG02_QTA = 42 where MG02_CODE = 'Q1'"));
    }
    // Reads a field of the grid's recordset for one pallet, using the pallet id as the bookmark on
    // a clone, so the grid's own current row does not move.
    const auto shownInTheGrid = [&](long id, const char* column) {
        const auto row = window->rstBoxes->Clone();
        row->setBookmark(qlonglong(id));
        return row->Fields(QString::fromLatin1(column)).Value().toDouble();
    };
    const long q1 =
        long(pallets()
                 .Execute(QStringLiteral("select MG02_ID from MG02_BOXES where MG02_CODE = 'Q1'"))
                 ->Fields(0)
                 .Value()
                 .toLongLong());
    // Before the ordering the grid still shows Q1's old quantity of 1, not the 42 written
    // elsewhere.
    ASSERT_EQ(shownInTheGrid(q1, "MG02_QTA"), 1);

    // Counts only the reads made on the pallets' connection. Rows read on any other connection are
    // not counted here.
    RowsRead reads(pallets());
    window->navMagazzino->OrdinaDestinazioni();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
    // Under 20 reads shows that the 300 pallets were not re-read one by one on the window's
    // connection.
    EXPECT_LT(reads.count, 20) << "not every pallet on the window's connection";
    EXPECT_EQ(shownInTheGrid(nearP, "MG02_ORDER"), 1);
    EXPECT_EQ(shownInTheGrid(far, "MG02_ORDER"), 2);
    EXPECT_EQ(shownInTheGrid(earlier, "MG02_ORDER"), 0) << "one route at a time";
    EXPECT_EQ(shownInTheGrid(q1, "MG02_QTA"), 42) << "the other workstation's change";
    const auto stored = stopNumbers();
    EXPECT_EQ(stored.at(nearP), 1);
    EXPECT_EQ(stored.at(far), 2);
    EXPECT_EQ(stored.at(earlier), 0);
    // After the ordering, a full resync that reads nothing shows that the grid already holds the
    // rows as they are in the table.
    reads.count = 0;
    window->rstBoxes->Resync(jet::adAffectAll, jet::adResyncAllValues);
    EXPECT_EQ(reads.count, 0) << "the rows held are the table's";
}

// "Azzera percorso" clears every stop number, a missing one too. While
// nobody else has written the pallets, the grid reads back those it wrote
// alone; after another workstation's change it reads every pallet again
// apart from the window, which answers meanwhile, held, and shows that change
// too.
TEST_F(RouteRoad, ClearingTheRouteShowsWhatTheFileHolds) {
    constexpr int kOthers = 300;
    const struct {
        const char* name;
        bool elsewhere; // another workstation sets Q1's weight to 222 first
    } cases[] = {{"nobody else wrote", false}, {"another workstation wrote", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pallets().Execute(QStringLiteral("delete from MG02_BOXES"));
        pallets().Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                         "from n where i < %1) insert into MG02_BOXES (MG02_CODE, "
                                         "MG02_QTA, MG02_WEIGHT) select 'Q' || i, 1, 2 from n")
                              .arg(kOthers));
        const long first = addPallet(QStringLiteral("A"), 1);
        const long second = addPallet(QStringLiteral("B"), 2);
        const long missing = addPallet(QStringLiteral("C"));
        // Sets the stop number to null, so clearing must also handle a pallet that has no number
        // at all.
        pallets().Execute(
            QStringLiteral("update MG02_BOXES set MG02_ORDER = null where MG02_ID = %1")
                .arg(missing));
        // Requery so the grid starts from the rows as stored, including the null number, before
        // the clearing.
        window->rstBoxes->Requery();
        if (c.elsewhere) {
            jet::Connection elsewhere(pallets().ConnectionString());
            elsewhere.Execute(
                QStringLiteral("update MG02_BOXES set MG02_WEIGHT = 222 where MG02_CODE = 'Q1'"));
        }
        window->stBar->pane(5)->setText(QStringLiteral("Percorso calcolato"));
        bool answered = false;
        bool held = false;
        // The queued call runs only if the event loop turns during the clearing. The test expects
        // that only when every pallet must be read again, and then the grid must be disabled
        // meanwhile.
        QMetaObject::invokeMethod(
            window,
            [&] {
                answered = true;
                held = !window->gridPallet->isEnabled();
            },
            Qt::QueuedConnection);

        RowsRead reads(pallets());
        window->navMagazzino->AzzeraOrdinamento();

        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
        EXPECT_LT(reads.count, 20) << "not every pallet on the window's connection";
        EXPECT_EQ(answered, c.elsewhere) << "the window answers while every pallet is read";
        EXPECT_EQ(held, c.elsewhere);
        const auto stored = stopNumbers();
        for (const long id : {first, second, missing}) {
            EXPECT_EQ(stored.at(id), 0) << id;
            const auto row = window->rstBoxes->Clone();
            row->setBookmark(qlonglong(id));
            // In the grid the cleared number reads as the double 0.0, the null one too, not as
            // null.
            EXPECT_EQ(row->Fields(QStringLiteral("MG02_ORDER")).Value(), QVariant(0.0)) << id;
        }
        const auto q1 = window->rstBoxes->Clone();
        q1->setFilter(QStringLiteral("MG02_CODE = 'Q1'"));
        EXPECT_EQ(q1->Fields(QStringLiteral("MG02_WEIGHT")).Value().toInt(), c.elsewhere ? 222 : 2);
        EXPECT_EQ(window->stBar->pane(5)->text(), QStringLiteral("Nessun percorso"));
        // In the case where nobody else wrote, the queued call is still pending. Running it here,
        // while answered and held still exist, stops it from firing in the next case.
        QCoreApplication::processEvents();
    }
}

TEST_F(RouteRoad, OrderingRefusalsLeaveThePreviousNumbers) {
    setCompany(45.0, 9.0, QStringLiteral("Sede"));
    for (int i = 1; i <= 15; ++i)
        addDestination(QStringLiteral("D%1").arg(i), 45.0 + i / 100.0, 9.0);
    addDestination(QStringLiteral("ZERO"), 0, 9.5);
    // This pallet is never selected. Its number 7 must survive every refused ordering.
    const long kept = addPallet(QStringLiteral("D1"), 7);

    QList<long> fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(addPallet(QStringLiteral("D%1").arg(i)));
    // Fourteen destinations are the most that can be ordered here; the fifteen above are refused.
    QList<long> fourteen = fifteen.mid(0, 14);

    const struct {
        const char* name;
        QList<long> selection;
        const char* message;
    } cases[] = {
        {"nothing selected", {}, "Nessun pallet selezionato"},
        {"no destination", {addPallet(QVariant())}, "Nessun pallet selezionato"},
        {"fifteen destinations", fifteen, "Troppe destinazioni"},
        {"unknown destination", {addPallet(QStringLiteral("NOPE"))}, "Destinazioni non valide"},
        {"destination at latitude 0",
         {addPallet(QStringLiteral("ZERO"))},
         "Destinazioni non valide"},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        select(c.selection);
        // A latitude of exactly 0 counts as not placed, so ZERO is refused as an invalid
        // destination, not routed to the equator.
        window->OrdinaPunti(0);
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(stopNumbers().at(kept), 7) << c.name;
        EXPECT_TRUE(window->navMagazzino->DisplayOrderMaps()) << c.name;
    }

    dialogs.shown.clear();
    select(fourteen);
    window->OrdinaPunti(0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "fourteen destinations are ordered";
    // Whatever route comes out, the fourteen pallets must hold the numbers 1 to 14, each once.
    // Sorting makes the check independent of the route's order.
    QList<double> got;
    for (long id : fourteen)
        got.append(stopNumbers().at(id));
    std::sort(got.begin(), got.end());
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(got[i], i + 1);

    dialogs.shown.clear();
    const auto ordered = stopNumbers();
    // A company at 0, 0 is not placed. The ordering is refused and the numbers from the run before
    // stay as stored.
    setCompany(0, 0, QStringLiteral("Sede"));
    window->OrdinaPunti(0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Azienda non geolocalizzata"));
    EXPECT_EQ(stopNumbers(), ordered);
}

TEST_F(RouteRoad, OrderThenRouteThenCountdownThenRoadDistances) {
    setCompany(45.5, 9.2, QStringLiteral("Ditta d'Esempio"));
    // D002 is added before D001 and its pallet is selected first, so the stop numbers come from
    // the distances and not from the order of insertion.
    addDestination(QStringLiteral("D002"), 44.9, 10.1);
    addDestination(QStringLiteral("D001"), 45.1, 9.6);
    select({addPallet(QStringLiteral("D002")), addPallet(QStringLiteral("D001"))});
    window->optCalcoloPercorso[1]->setChecked(true);
    // The reply that the page's server will give for the fetch on the last tick: 230.5 road km and
    // 7200 seconds for the whole route.
    replies[QStringLiteral("/maps/get-routes.php?PC=")] = {200, "230.5*7200"};

    window->navMagazzino->OrdinaDestinazioni();
    window->navMagazzino->PercorsoSuMappa();

    ASSERT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join('/').toStdString();
    ASSERT_EQ(opened.size(), 1);
    // The session key of this request goes on the page as PC, and the fetch on the last tick sends
    // it back.
    const QString key = bMain::oFunction->PC_KEY_SESSION;
    const QUrl page = opened[0];
    EXPECT_EQ(page.toString(QUrl::RemoveQuery), server.base() + QStringLiteral("/maps/routes.php"));
    EXPECT_EQ(queryKeys(page), QStringList({"LAT", "LNG", "RGS", "PNTS", "PC", "TIPO"}));
    EXPECT_EQ(query(page, "LAT"), QStringLiteral("45.5"));
    EXPECT_EQ(query(page, "LNG"), QStringLiteral("9.2"));
    EXPECT_EQ(query(page, "RGS"), QStringLiteral("Ditta dEsempio"));
    // Each stop is written as number|code|latitude|longitude|air km and ends with '*'. Because the
    // route returns, a third stop goes back to SEDE at the company's position.
    EXPECT_EQ(query(page, "PNTS"),
              QStringLiteral("1|D001|45.1|9.6|54.4*2|D002|44.9|10.1|45.2*3|SEDE|45.5|9.2|97.1*"));
    EXPECT_EQ(query(page, "PC"), key);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(query(page, "TIPO"), QStringLiteral("1"));
    const QList<LegRow> written = legs();
    // Before the fetch, every leg holds only its air km; road km and time stay 0.
    const QList<LegRow> expected = {{1, "SEDE", "D001", 0, 54.4, 0},
                                    {2, "D001", "D002", 0, 45.2, 0},
                                    {3, "D002", "SEDE", 0, 97.1, 0}};
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(window->TimerFunction->isActive());
    EXPECT_EQ(window->TimerFunction->interval(), 1000);

    // totCountTimer is 8: ticks 1 to 7 show 7 down to 1 seconds left, and only the eighth tick
    // fetches the road distances.
    for (int remaining = 7; remaining >= 1; --remaining) {
        tick(1);
        EXPECT_EQ(routePane()->text(),
                  QStringLiteral("Recupero percorso. Attendi %1 secondi").arg(remaining));
        EXPECT_EQ(routePane()->iconId(), 1083);
        EXPECT_TRUE(routePane()->showsPicture());
    }
    EXPECT_TRUE(server.targets.isEmpty()) << "nothing is fetched before the eighth tick";
    tick(1);
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_EQ(server.targets[0], QStringLiteral("/maps/get-routes.php?PC=") + key);
    EXPECT_FALSE(window->TimerFunction->isActive());
    EXPECT_EQ(routePane()->text(), QStringLiteral("Percorso recuperato"));
    EXPECT_EQ(routePane()->iconId(), 1085);
    EXPECT_TRUE(routePane()->showsPicture()) << "the picture of a route found";
    double road = 0;
    for (const LegRow& leg : legs()) {
        // Each leg takes the road total in proportion to its air km, out of a total of 196.7 =
        // 54.4 + 45.2 + 97.1. The first leg gets 230.5 × 54.4 / 196.7 ≈ 63.7.
        EXPECT_NEAR(leg.road, 230.5 / 196.7 * leg.air, 0.05) << leg.to.toStdString();
        road += leg.road;
    }
    // Each leg may be off by 0.05 after rounding, so the three together may differ from 230.5 by
    // up to 0.15.
    EXPECT_NEAR(road, 230.5, 0.15);
}

TEST_F(RouteRoad, RoutePageRefusalsLeaveThePreviousRouteAndItsCountdown) {
    exampleRoute(false);
    // These legs stand for an earlier route. Every refused page below must leave them as they are.
    putLegs({11, 22});
    const QList<LegRow> before = legs();

    // Ten pallets at ten separate destinations, numbered 1 to 10. That is one stop too many for a
    // route page.
    auto tenStops = [&] {
        QList<long> ids;
        for (int i = 1; i <= 10; ++i) {
            addDestination(QStringLiteral("N%1").arg(i), 44 + i / 10.0, 9.0);
            ids.append(addPallet(QStringLiteral("N%1").arg(i), i));
        }
        return ids;
    }();
    const struct {
        const char* name;
        QList<long> selection;
        const char* message;
    } cases[] = {
        {"no stop number",
         {addPallet(QStringLiteral("D001"))},
         "Impossibile visualizzare un percorso"},
        {"ten stop rows", tenStops, "Troppe destinazioni"},
        {"two numbers for one destination",
         {addPallet(QStringLiteral("D001"), 2), addPallet(QStringLiteral("D001"), 3)},
         "Destinazioni incongruenti"},
        {"numbered and unnumbered",
         {addPallet(QStringLiteral("D001"), 1), addPallet(QStringLiteral("D001"))},
         "Destinazioni incongruenti"},
        {"two numbers for one destination written in two cases",
         {addPallet(QStringLiteral("D001"), 2), addPallet(QStringLiteral("d001"), 3)},
         "Destinazioni incongruenti"},
    };
    for (const auto& c : cases) {
        // The countdown of the route opened last, three seconds in.
        window->totCountTimer = 8;
        window->nCountTimer = 0;
        window->TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
        window->TimerFunction->start();
        tick(3);
        const QString paneBefore = routePane()->text();
        ASSERT_TRUE(paneBefore.startsWith(QLatin1String("Recupero percorso"))) << c.name;
        dialogs.shown.clear();
        select(c.selection);
        // An unchanged key after a refusal shows that no new route request was started.
        const QString keyBefore = bMain::oFunction->PC_KEY_SESSION;
        window->ViewPercorsoSuMappa();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(legs(), before) << c.name;
        EXPECT_TRUE(opened.isEmpty()) << c.name;
        EXPECT_EQ(bMain::oFunction->PC_KEY_SESSION, keyBefore) << c.name;
        EXPECT_TRUE(window->TimerFunction->isActive()) << c.name << ": the countdown goes on";
        EXPECT_EQ(window->TimerFunction->property("Tag").toString(), QStringLiteral("GetRouteKm"))
            << c.name;
        EXPECT_EQ(window->nCountTimer, 3) << c.name;
        EXPECT_EQ(window->totCountTimer, 8) << c.name;
        EXPECT_EQ(routePane()->text(), paneBefore) << c.name;
        window->TimerFunction->stop();
    }
}

TEST_F(RouteRoad, ARouteThatCannotBeMadeLeavesNoLegsOfAnother) {
    exampleRoute(true);
    // The pipe in this code is the separator used inside the page's point list.
    addDestination(QStringLiteral("A|B"), 44.0, 9.0);
    bMain::cnDati->Execute(
        QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, AN01_LONGITUDE) "
                       "values ('VUOTA', NULL, NULL)"));
    const struct {
        const char* name;
        QList<long> selection;
        bool companyPlaced;
        const char* message;
        const char* contentStart;
    } cases[] = {
        {"missing first destination",
         {addPallet(QStringLiteral("GONE"), 1)},
         true,
         "Destinazioni errate",
         "Non è stato possibile recuperare"},
        {"missing later destination",
         {addPallet(QStringLiteral("D001"), 1), addPallet(QStringLiteral("GONE"), 2)},
         true,
         "Destinazioni errate",
         "Non è stato possibile recuperare"},
        {"destination without coordinates",
         {addPallet(QStringLiteral("VUOTA"), 1)},
         true,
         "Destinazioni errate",
         "Non è stato possibile recuperare"},
        {"code that breaks the point list",
         {addPallet(QStringLiteral("A|B"), 1)},
         true,
         "Codice destinazione non valido",
         "Il codice di destinazione contiene"},
        {"company without position",
         {addPallet(QStringLiteral("D001"), 1)},
         false,
         "Azienda non geolocalizzata",
         "La posizione dell'azienda"},
    };
    for (const auto& c : cases) {
        putLegs({11, 22});
        // Coordinates of 0, 0 leave the company without a position for the last case.
        setCompany(c.companyPlaced ? 45.5 : 0, c.companyPlaced ? 9.2 : 0, QStringLiteral("Ditta"));
        // The timer is started with the fetch's tag, so each case checks that a route that cannot
        // be made also stops a pending fetch.
        window->TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
        window->TimerFunction->start();
        dialogs.shown.clear();
        select(c.selection);
        const QString keyBefore = bMain::oFunction->PC_KEY_SESSION;
        window->ViewPercorsoSuMappa();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromLatin1(c.message)) << c.name;
        // The earlier legs are deleted, not kept as in the refusals above, because they would
        // belong to another route.
        EXPECT_TRUE(legs().isEmpty()) << c.name << ": the next load plan finds no route";
        EXPECT_EQ(routePane()->text(), QStringLiteral("Nessun percorso")) << c.name;
        EXPECT_FALSE(window->TimerFunction->isActive())
            << c.name << ": no road distances are fetched for a route that is gone";
        EXPECT_TRUE(opened.isEmpty()) << c.name;
        EXPECT_EQ(bMain::oFunction->PC_KEY_SESSION, keyBefore) << c.name;
        EXPECT_TRUE(dialogs.shown[0].content.startsWith(QString::fromUtf8(c.contentStart)))
            << c.name << ": " << dialogs.shown[0].content.toStdString();
    }
}

TEST_F(RouteRoad, NoBrowserNoCountdownAndARepeatRestartsIt) {
    exampleRoute(false);
    // With no browser opened, the page is reported as not opened and no countdown starts.
    browserOpens = false;
    window->ViewPercorsoSuMappa();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Pagina del percorso non aperta"));
    EXPECT_FALSE(window->TimerFunction->isActive());

    browserOpens = true;
    dialogs.shown.clear();
    window->ViewPercorsoSuMappa();
    const QString first = bMain::oFunction->PC_KEY_SESSION;
    tick(3);
    // The key carries the time to the hundredth of a second: wait until a
    // new key would differ.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bMain::oFunction->GetNamePC() != first; }, kPatienceMs));
    // A second page for the same route gets a new key and restarts the countdown at 0 of 8. The
    // legs are written again as the same two legs.
    window->ViewPercorsoSuMappa();
    EXPECT_NE(bMain::oFunction->PC_KEY_SESSION, first);
    EXPECT_EQ(window->nCountTimer, 0);
    EXPECT_EQ(window->totCountTimer, 8);
    EXPECT_TRUE(window->TimerFunction->isActive());
    const QList<LegRow> expected = {{1, "SEDE", "D001", 0, 54.4, 0},
                                    {2, "D001", "D002", 0, 45.2, 0}};
    EXPECT_EQ(legs(), expected);
    // With the route left open, the page says TIPO=0 and carries the new key.
    EXPECT_EQ(query(opened.last(), "TIPO"), QStringLiteral("0"));
    EXPECT_EQ(query(opened.last(), "PC"), bMain::oFunction->PC_KEY_SESSION);
}

TEST_F(RouteRoad, RoadDistancesSpreadOrFailWithoutTouchingTheLegs) {
    // Each case gives the air km of the legs, the server's answer and what every leg should then
    // hold. In whole percentages, legs of 1 and 2 km take 33% and 67% of 10*60, so 3.3 and 6.7 km,
    // and 19.8 and 40.2 seconds. A refused answer leaves every leg at the 0 that putLegs wrote.
    const struct {
        const char* name;
        QList<double> air;
        QByteArray answer;
        int status;
        bool ok;
        QList<double> road;
        QList<double> time;
        const char* named = nullptr; // what the refusal shows of the answer
    } cases[] = {
        {"thirds", {10, 30, 60}, "150*5400", 200, true, {15, 45, 90}, {540, 1620, 3240}},
        {"whole percentages", {1, 2}, "10*60", 200, true, {3.3, 6.7}, {19.8, 40.2}},
        {"third field ignored", {10}, "12.5*30*7", 200, true, {12.5}, {30}},
        {"decimal comma", {10}, "12,5*30", 200, false, {0}, {0}, "12,5*30"},
        {"exponent", {10}, "1e300*30", 200, false, {0}, {0}, "1e300*30"},
        {"distance with its unit", {10}, "150km*30", 200, false, {0}, {0}, "150km*30"},
        {"time with its unit", {10}, "150*30min", 200, false, {0}, {0}, "150*30min"},
        {"distance written with an exponent", {10}, "1.5e2*3e1", 200, true, {150}, {30}},
        {"empty", {10, 30}, "", 200, false, {0, 0}, {0, 0}},
        {"text", {10, 30}, "abc*def", 200, false, {0, 0}, {0, 0}},
        {"no time", {10, 30}, "150", 200, false, {0, 0}, {0, 0}},
        {"error page", {10, 30}, "<html>500</html>", 500, false, {0, 0}, {0, 0}},
        {"error page with numbers", {10, 30}, "12*34 Internal error", 500, false, {0, 0}, {0, 0}},
        {"negative distance", {10, 30}, "-5*30", 200, false, {0, 0}, {0, 0}},
        {"distance past any route",
         {10, 30},
         "25000000000000000000*30",
         200,
         false,
         {0, 0},
         {0, 0}},
        {"endless distance", {10, 30}, QByteArray(400, '9') + "*30", 200, false, {0, 0}, {0, 0}},
        {"negative time", {10, 30}, "150*-30", 200, false, {0, 0}, {0, 0}},
        {"time past any route",
         {10, 30},
         "150*1" + QByteArray(300, '0'),
         200,
         false,
         {0, 0},
         {0, 0}},
        {"endless time", {10, 30}, "150*" + QByteArray(400, '9'), 200, false, {0, 0}, {0, 0}},
        {"nothing to drive", {10, 30}, "0*0", 200, true, {0, 0}, {0, 0}},
        {"no legs", {}, "150*5400", 200, false, {}, {}},
        {"zero air", {0, 0}, "150*5400", 200, false, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        putLegs(c.air);
        replies[QStringLiteral("/maps/get-routes.php?PC=")] = {c.status, c.answer};
        // A known key, so the fetch is sent with PC=k1.
        bMain::oFunction->PC_KEY_SESSION = QStringLiteral("k1");
        window->totCountTimer = 8;
        // Seven of eight ticks have already passed, so the single tick below is the one that
        // fetches.
        window->nCountTimer = 7;
        window->TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
        window->TimerFunction->start();
        tick(1);
        EXPECT_FALSE(window->TimerFunction->isActive()) << c.name;
        const QList<LegRow> now = legs();
        // When the answer is refused, the number of legs still matches the cases' road list, which
        // holds only zeros; the "no legs" case has none.
        ASSERT_EQ(now.size(), c.road.size()) << c.name;
        for (int i = 0; i < now.size(); ++i) {
            EXPECT_NEAR(now[i].road, c.road[i], 1e-9) << c.name;
            EXPECT_NEAR(now[i].time, c.time[i], 1e-9) << c.name;
        }
        if (c.ok) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << c.name;
            EXPECT_EQ(routePane()->text(), QStringLiteral("Percorso recuperato")) << c.name;
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
            EXPECT_NE(routePane()->text(), QStringLiteral("Percorso recuperato")) << c.name;
            // Only the cases with a readable answer check that the refusal quotes it back.
            if (c.named) {
                EXPECT_TRUE(dialogs.shown[0].content.contains(QLatin1String(c.named)))
                    << c.name << ": " << dialogs.shown[0].content.toStdString();
            }
        }
    }
}

TEST_F(RouteRoad, ResetAndForeignJob) {
    putLegs({5});
    // Clearing the route deletes the legs and shows the pane's "no route" picture.
    window->AzzeraPercorso();
    EXPECT_TRUE(legs().isEmpty());
    EXPECT_EQ(routePane()->text(), QStringLiteral("Nessun percorso"));
    EXPECT_EQ(routePane()->iconId(), 1084);
    EXPECT_TRUE(routePane()->showsPicture());

    // A timer tag other than the fetch's shows no countdown. When its ticks run out it stops
    // without sending any request.
    window->TimerFunction->setProperty("Tag", QStringLiteral("Altro"));
    window->totCountTimer = 2;
    window->nCountTimer = 0;
    window->TimerFunction->start();
    tick(1);
    EXPECT_EQ(routePane()->text(), QStringLiteral("Nessun percorso")) << "no countdown shown";
    tick(1);
    EXPECT_TRUE(server.targets.isEmpty());
    EXPECT_FALSE(window->TimerFunction->isActive());
}

TEST_F(RouteRoad, LoadPlanPage) {
    setCompany(45.5, 9.2, QStringLiteral("Ditta d'Esempio"));
    addDestination(QStringLiteral("D001"), 45.1, 9.6);
    addDestination(QStringLiteral("D002"), 44.9, 10.1);
    // Adds a load plan with one leg per stop, with PC04_KM_TER set to 99, and shows only that plan
    // in the window's recordset. Returns the plan's id.
    auto plan = [&](const QList<std::pair<QString, double>>& stops) {
        bMain::cnDati->Execute(
            QStringLiteral("insert into PC01_HEAD (PC01_NUM, PC01_ANNO) values (1, 2026)"));
        const long id =
            bMain::cnDati->Execute(QStringLiteral("select max(PC01_ID) as M from PC01_HEAD"))
                ->Fields(QStringLiteral("M"))
                .Value()
                .toLongLong();
        int n = 0;
        for (const auto& [to, km] : stops)
            bMain::cnDati->Execute(
                QStringLiteral("insert into PC04_ROUTES (PC04_N, PC04_DA, PC04_A, "
                               "PC04_KM_TER, PC04_KM_AIR, PC04_ID_PC01) values "
                               "(%1, 'X', '%2', 99, %3, %4)")
                    .arg(++n)
                    .arg(to)
                    .arg(km)
                    .arg(id));
        window->rstPdc->Requery();
        window->rstPdc->setFilter(QStringLiteral("PC01_ID = %1").arg(id));
        return id;
    };

    // With no plan in the filtered list, the page command shows nothing and opens nothing.
    window->rstPdc->Requery();
    window->VisualPercorsoPDC();
    EXPECT_TRUE(dialogs.shown.isEmpty() && opened.isEmpty()) << "an empty plan list does nothing";

    plan({{QStringLiteral("D001"), 54.4},
          {QStringLiteral("D002"), 45.2},
          {QStringLiteral("sede "), 97.1}});
    window->optCalcoloPercorso[0]->setChecked(true);
    window->VisualPercorsoPDC();
    ASSERT_EQ(opened.size(), 1) << mainTexts().join('/').toStdString();
    // A load plan's page has no PC key and starts no countdown, because its legs are already
    // stored with the plan.
    EXPECT_EQ(queryKeys(opened[0]), QStringList({"LAT", "LNG", "RGS", "PNTS", "TIPO"}))
        << "a load plan's page has no request key";
    // The last stop's code is used as stored, 'sede ' with its trailing space and in lowercase. It
    // is still placed at the company's 45.5, 9.2.
    EXPECT_EQ(query(opened[0], "PNTS"),
              QStringLiteral("1|D001|45.1|9.6|54.4*2|D002|44.9|10.1|45.2*3|sede |45.5|9.2|97.1*"));
    EXPECT_EQ(query(opened[0], "TIPO"), QStringLiteral("0"));
    EXPECT_FALSE(window->TimerFunction->isActive());

    QList<std::pair<QString, double>> ten;
    for (int i = 0; i < 10; ++i)
        ten.append({QStringLiteral("D001"), 1});
    const struct {
        const char* name;
        QList<std::pair<QString, double>> stops;
        const char* message;
    } cases[] = {{"no legs", {}, "Impossibile visualizzare un percorso"},
                 {"ten legs", ten, "Troppe destinazioni"}};
    for (const auto& c : cases) {
        dialogs.shown.clear();
        opened.clear();
        // Each call adds a new plan and filters the list to it, so the earlier plans never take
        // part.
        plan(c.stops);
        window->VisualPercorsoPDC();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromLatin1(c.message)) << c.name;
        EXPECT_TRUE(opened.isEmpty()) << c.name;
    }
}

} // namespace
