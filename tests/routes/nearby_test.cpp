// The nearby-customers search on customers at known distances, and the keys
// of its destination box; the destinations it offers read from their table
// as the planner reaches them, also when another workstation holds it, and
// the search beside the window.
#include "platform/grid/flexgrid.h"
#include "routes/destinationcodes.h"
#include "routes/fclientivicini.h"
#include "routesfixture.h"
#include "services/errorreport.h"
#include "support/exclusivehold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

class NearbyCustomers : public RoutesFixture {
protected:
    void SetUp() override {
        RoutesFixture::SetUp();
        // From 45.5, 9.2: the same place, 0.3° north (29.988 km), 0.3° north
        // and 0.4° east (49.980), 0.3° north and 0.5° east (58.286).
        addDestination(QStringLiteral("CENTRO"), 45.5, 9.2);
        addDestination(QStringLiteral("NORD"), 45.8, 9.2);
        addDestination(QStringLiteral("NORDEST"), 45.8, 9.6);
        addDestination(QStringLiteral("LONTANO"), 45.8, 9.7);
        bMain::cnDati->Execute(QStringLiteral(
            "insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY) values ('VUOTA', 'Nessuna')"));
        const char* const customers[][3] = {
            {"C4", "Lontano", "LONTANO"},        {"C2", "Nord", "NORD"},
            {"C1", "Centro", "CENTRO"},          {"C3", "Nord Est", "NORDEST"},
            {"C5", "Senza coordinate", "VUOTA"}, {"C6", "Senza destinazione", nullptr}};
        for (const auto& c : customers)
            bMain::cnDati->Execute(
                QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, "
                               "AN04_DESTIN_AN01) values ('%1', '%2', %3)")
                    .arg(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
                         c[2] ? QStringLiteral("'%1'").arg(QString::fromLatin1(c[2]))
                              : QStringLiteral("NULL")));
        form = std::make_unique<fClientiVicini>();
        form->oConn = bMain::cnDati;
        ASSERT_TRUE(form->Form_Load());
    }

    QStringList column(int c) const {
        QStringList texts;
        for (int r = 1; r < form->GRID->rows(); ++r)
            texts.append(form->GRID->textMatrix(r, c));
        return texts;
    }

    void TearDown() override {
        form.reset();
        RoutesFixture::TearDown();
    }

    std::unique_ptr<fClientiVicini> form;
};

TEST_F(NearbyCustomers, NearestFirstWithinTheRadius) {
    EXPECT_EQ(form->cmbDest->count(), 5);
    form->cmbDest->setEditText(QStringLiteral("CENTRO"));
    EXPECT_EQ(form->txtLat->text(), QStringLiteral("45,5"));
    EXPECT_EQ(form->txtLong->text(), QStringLiteral("9,2"));
    const struct {
        const char* lat;
        const char* lng;
        const char* km;
        QStringList codes;
        QStringList distances;
    } cases[] = {
        {"45,5", "9,2", "50", {"C1", "C2", "C3"}, {"0,000", "29,988", "49,980"}},
        {"45.5", "9.2", "50", {"C1", "C2", "C3"}, {"0,000", "29,988", "49,980"}},
        {"45,5", "9,2", "60", {"C1", "C2", "C3", "C4"}, {"0,000", "29,988", "49,980", "58,286"}},
        {"45,5", "9,2", "29,9", {"C1"}, {"0,000"}},
        {"45,5", "9,2", "30.9", {"C1", "C2"}, {"0,000", "29,988"}},
        {"45,5", "9,2", "", {"C1"}, {"0,000"}},
        {"45,8", "9,2", "10", {"C2"}, {"0,000"}},
    };
    for (const auto& c : cases) {
        form->txtLat->setText(QString::fromLatin1(c.lat));
        form->txtLong->setText(QString::fromLatin1(c.lng));
        form->txtKm->setText(QString::fromLatin1(c.km));
        form->CmdRicerca->click();
        EXPECT_EQ(column(0), c.codes) << c.lat << " " << c.km;
        EXPECT_EQ(column(7), c.distances) << c.lat << " " << c.km;
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// A customer's destination is the destination whose code it holds, in
// whatever case either was typed.
TEST_F(NearbyCustomers, CustomersAreFoundWhateverTheCaseOfTheirDestinationCode) {
    const struct {
        const char* customer;
        const char* destination;
        const char* link;
    } cases[] = {{"C7", "milano", "MILANO"}, {"C8", "Cantù", "CANTÙ"}, {"C9", "NOVARA", "Novara"}};
    for (const auto& c : cases) {
        bMain::cnDati->Execute(
            QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, "
                           "AN01_LONGITUDE) values ('%1', 40.1, 15.1)")
                .arg(QString::fromUtf8(c.destination)));
        bMain::cnDati->Execute(
            QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, "
                           "AN04_DESTIN_AN01) values ('%1', '%2')")
                .arg(QString::fromLatin1(c.customer), QString::fromUtf8(c.link)));
    }
    form->txtLat->setText(QStringLiteral("40,1"));
    form->txtLong->setText(QStringLiteral("15,1"));
    form->txtKm->setText(QStringLiteral("1"));
    form->CmdRicerca->click();
    QStringList found = column(0);
    found.sort();
    EXPECT_EQ(found, QStringList({"C7", "C8", "C9"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(NearbyCustomers, NonNumbersAreRefusedAndZeroLatitudeDoesNothing) {
    form->txtLat->setText(QStringLiteral("45,5"));
    form->txtLong->setText(QStringLiteral("9,2"));
    form->CmdRicerca->click();
    const QStringList found = column(0);
    ASSERT_EQ(found.size(), 3);
    // "45.464" reads 45464 as every typed number does: no latitude.
    for (const auto& [lat, lng] :
         {std::pair{"45,5", "abc"}, std::pair{"x", "9,2"}, std::pair{"45,5", ""},
          std::pair{"45;5", "9"}, std::pair{"45.464", "9,2"}, std::pair{"45,5", "1.234"}}) {
        dialogs.shown.clear();
        form->txtLat->setText(QString::fromLatin1(lat));
        form->txtLong->setText(QString::fromLatin1(lng));
        form->CmdRicerca->click();
        ASSERT_EQ(dialogs.shown.size(), 1) << lat << " " << lng;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Coordinate non valide"));
        EXPECT_EQ(column(0), found) << "the grid keeps its rows";
    }
    dialogs.shown.clear();
    form->txtLat->setText(QStringLiteral("0"));
    form->CmdRicerca->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(column(0), found);
}

TEST_F(NearbyCustomers, AnEmptyOrZeroLatitudeStopsWithoutAWord) {
    bMain::cnDati->Execute(
        QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, AN01_LONGITUDE) "
                       "values ('IGNOTA', NULL, NULL)"));
    form->txtLat->setText(QStringLiteral("45,5"));
    form->txtLong->setText(QStringLiteral("9,2"));
    form->CmdRicerca->click();
    const QStringList found = column(0);
    ASSERT_EQ(found.size(), 3);
    // The destination chosen first (none when null), then the texts typed
    // into the fields (left as they are when null).
    const struct {
        const char* name;
        const char* destination;
        const char* lat;
        const char* lng;
    } cases[] = {
        {"empty latitude", nullptr, "", "9,2"},
        {"blank latitude, empty longitude", nullptr, "   ", ""},
        {"zero latitude, longitude not a number", nullptr, "0", "abc"},
        {"destination without coordinates", "IGNOTA", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        if (c.destination)
            form->cmbDest->setEditText(QString::fromLatin1(c.destination));
        if (c.lat)
            form->txtLat->setText(QString::fromLatin1(c.lat));
        if (c.lng)
            form->txtLong->setText(QString::fromLatin1(c.lng));
        form->CmdRicerca->click();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.name;
        EXPECT_EQ(column(0), found) << c.name << ": the grid keeps its rows";
        dialogs.shown.clear();
    }
}

TEST_F(NearbyCustomers, ChoosingADestinationFillsTheFields) {
    form->cmbDest->setEditText(QStringLiteral("NORD"));
    EXPECT_EQ(form->txtLat->text(), QStringLiteral("45,8"));
    form->cmbDest->setEditText(QStringLiteral("NO")); // typed on the way: nothing changes
    EXPECT_EQ(form->txtLat->text(), QStringLiteral("45,8"));
    form->cmbDest->setEditText(QStringLiteral("VUOTA"));
    EXPECT_EQ(form->txtCity->text(), QStringLiteral("Nessuna"));
    form->cmbDest->setEditText(QStringLiteral("D'ARCO"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "an apostrophe is a value, not a failure";
    EXPECT_EQ(window->rstProvince->Filter(), QString()) << "the window's recordset is not filtered";
}

// Enter in the destination box shows the destination again (over what was
// typed into its fields) and searches nothing: the search is "Ricerca"'s.
TEST_F(NearbyCustomers, EnterInTheDestinationBoxShowsTheDestinationWithoutSearching) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kPatienceMs));
    form->cmbDest->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == form->cmbDest; }, kPatienceMs));
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Enter" : "Enter of the keypad");
        form->cmbDest->setEditText(QStringLiteral("CENTRO"));
        // From NORD's place, a search would list C2 first.
        form->txtLat->setText(QStringLiteral("45,8"));
        QTest::keyClick(form->windowHandle(), enter);
        EXPECT_EQ(form->txtLat->text(), QStringLiteral("45,5"));
        EXPECT_EQ(form->txtLong->text(), QStringLiteral("9,2"));
        EXPECT_EQ(form->GRID->rows(), 2);
        EXPECT_EQ(column(0), QStringList{QString()}) << "no search ran";
        EXPECT_EQ(QApplication::focusWidget(), form->cmbDest);
    }
    // "Ricerca" searches from the destination shown.
    QTest::mouseClick(form->CmdRicerca, Qt::LeftButton);
    EXPECT_EQ(column(0), (QStringList{"C1", "C2", "C3"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Customers at equal distances from the point (destinations placed in a
// square around it, several customers each, stored out of the order of
// their codes) come in the same order as the plain join of the two tables
// gives them, for radii that take in none, some and all of them.
TEST_F(NearbyCustomers, TheSameCustomersInTheSameOrderAsThePlainJoin) {
    bMain::cnDati->Execute(QStringLiteral("delete from AN04_CLIENTI"));
    int number = 0;
    for (int dlat = -2; dlat <= 2; ++dlat)
        for (int dlng = -2; dlng <= 2; ++dlng) {
            const QString code = QStringLiteral("Q%1_%2").arg(dlat + 2).arg(dlng + 2);
            addDestination(code, 40 + dlat * 0.05, 10 + dlng * 0.05);
            for (int k = 0; k < 3; ++k)
                bMain::cnDati->Execute(
                    QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, "
                                   "AN04_DESTIN_AN01) values ('K%1', 'Cliente', '%2')")
                        .arg((number++ * 37) % 101, 3, 10, QLatin1Char('0'))
                        .arg(code));
        }
    const QString crlf = QStringLiteral("\r\n");
    const QString distance = QStringLiteral(
        "((SQR( ((AN01_DESTINATIONS.AN01_LATITUDE-40)^2) + ((AN01_DESTINATIONS.AN01_LONGITUDE-10)"
        "^2) ) * 0.9996) * 100)");
    for (const int km : {0, 4, 5, 7, 10, 15, 1000}) {
        form->txtLat->setText(QStringLiteral("40"));
        form->txtLong->setText(QStringLiteral("10"));
        form->txtKm->setText(QString::number(km));
        form->CmdRicerca->click();
        QStringList codes, distances;
        const auto plain = bMain::cnDati->Execute(
            QStringLiteral("select AN04_CODICE, ") + distance + QStringLiteral(" as KM") + crlf +
            QStringLiteral("from AN04_CLIENTI inner join AN01_DESTINATIONS on "
                           "AN04_CLIENTI.AN04_DESTIN_AN01 = AN01_DESTINATIONS.AN01_CODE") +
            crlf + QStringLiteral("where ") + distance + QStringLiteral(" <= ") +
            QString::number(km) + crlf + QStringLiteral("order by ") + distance +
            QStringLiteral(" asc"));
        for (; plain && !plain->EOF_(); plain->MoveNext()) {
            codes.append(plain->Fields(0).Value().toString());
            distances.append(QLocale().toString(plain->Fields(1).Value().toDouble(), 'f', 3));
        }
        EXPECT_EQ(column(0), codes) << km << " km";
        EXPECT_EQ(column(7), distances) << km << " km";
    }
    EXPECT_EQ(column(0).size(), 75);
}

// While the customers are searched the window answers: "Ricerca" waits and
// the bar under the title moves; afterwards both are as before.
TEST_F(NearbyCustomers, TheSearchRunsBesideTheWindow) {
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("PRG"));
    ASSERT_NE(bar, nullptr);
    form->show();
    form->txtLat->setText(QStringLiteral("45,5"));
    form->txtLong->setText(QStringLiteral("9,2"));
    bool answered = false;
    bool buttonWaited = false;
    bool barShown = false;
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            answered = true;
            buttonWaited = !form->CmdRicerca->isEnabled();
            barShown = bar->isVisible();
        },
        Qt::QueuedConnection);
    form->CmdRicerca->click();
    EXPECT_TRUE(answered) << "the window answered while the customers were searched";
    EXPECT_TRUE(buttonWaited);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(column(0), (QStringList{"C1", "C2", "C3"}));
    EXPECT_TRUE(form->CmdRicerca->isEnabled());
    EXPECT_FALSE(bar->isVisible());
}

// A close asked while the customers are searched waits for the search's
// end: the dialog stays up meanwhile, then closes as asked.
TEST_F(NearbyCustomers, ACloseAskedDuringTheSearchEndsTheDialogAfterIt) {
    form->show();
    form->txtLat->setText(QStringLiteral("45,5"));
    form->txtLong->setText(QStringLiteral("9,2"));
    bool shownAfterTheClose = false;
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            form->reject();
            shownAfterTheClose = form->isVisible();
        },
        Qt::QueuedConnection);
    form->CmdRicerca->click();
    EXPECT_TRUE(shownAfterTheClose) << "the dialog waited for the search";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(QDialog::Rejected));
    EXPECT_TRUE(form->CmdRicerca->isEnabled());
}

// The codes typed into the destination box are completed from the table:
// the codes that begin with the text, whatever its case, in their order.
TEST_F(NearbyCustomers, TypedCodesAreCompletedFromTheTable) {
    for (const char* code : {"NORDOVEST", "nordico", "NOVARA"})
        addDestination(QString::fromLatin1(code), 45.0, 9.0);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kPatienceMs));
    form->cmbDest->setFocus();
    QTest::keyClicks(form->cmbDest->lineEdit(), QStringLiteral("nord"));
    QCompleter* completer = form->cmbDest->completer();
    ASSERT_NE(completer, nullptr);
    QStringList offered;
    for (int r = 0; r < completer->completionModel()->rowCount(); ++r)
        offered.append(completer->completionModel()->index(r, 0).data().toString());
    EXPECT_EQ(offered, (QStringList{"NORD", "NORDEST", "nordico", "NORDOVEST"}));
    completer->popup()->hide();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(NearbyCustomers, TheHeaderShowsItsPictureBeforeTheTitle) {
    auto* image = form->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    const QPixmap picture = image->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(32, 32));
    // Drawn, not blank: a filled square with rounded, see-through corners.
    const QImage pixels = picture.toImage();
    EXPECT_EQ(pixels.pixelColor(16, 3).alpha(), 255);
    EXPECT_LT(pixels.pixelColor(0, 0).alpha(), 255);
    EXPECT_LE(image->geometry().right(), 50);
}

// Over many destinations, the window from the ribbon reads none of the
// main window's destinations: its box lists the codes in the table's order a
// page at a time as its list is scrolled, and any code typed shows its
// destination.
TEST_F(RoutesFixture, NearbyCustomersLeavesTheWindowsDestinationsUnread) {
    const int count = 3 * DestinationCodes::kPage + 10;
    bMain::cnDati->Execute(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i "
                       "< %1) insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY, "
                       "AN01_LATITUDE, AN01_LONGITUDE) select 'Z' || (%1 - i), 'Città ' || i, "
                       "44.5, 11.25 from n")
            .arg(count));
    ASSERT_FALSE(window->rstProvince->rowsRead());
    QStringList listed;
    QString city;
    QTimer::singleShot(0, window, [&] {
        auto* form = qobject_cast<fClientiVicini*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(window->rstProvince->rowsRead());
        EXPECT_EQ(form->cmbDest->count(), DestinationCodes::kPage) << "the first page alone";
        form->cmbDest->showPopup();
        QAbstractItemView* list = form->cmbDest->view();
        for (int pages = 0; pages < 10 && form->cmbDest->count() < count; ++pages) {
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
        form->cmbDest->hidePopup();
        for (int r = 0; r < form->cmbDest->count(); ++r)
            listed.append(form->cmbDest->itemText(r));
        form->cmbDest->setEditText(QStringLiteral("z7"));
        city = form->txtCity->text();
        form->close();
    });
    execute(QStringLiteral("ID_CUSTNEAR"));
    EXPECT_FALSE(window->rstProvince->rowsRead());
    ASSERT_EQ(listed.size(), count);
    EXPECT_EQ(listed.first(), QStringLiteral("Z%1").arg(count - 1));
    EXPECT_EQ(listed.last(), QStringLiteral("Z0"));
    EXPECT_EQ(city, QStringLiteral("Città %1").arg(count - 7));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The window from the ribbon while another workstation holds the data file:
// the destinations are waited for beside the window, and the form opens
// once they are read; a file still held past that wait opens no form, and
// one box in the planner's words says so, naming the file.
TEST_F(RoutesFixture, NearbyCustomersWaitForAHeldFileBesideTheWindow) {
    addDestination(QStringLiteral("CENTRO"), 45.5, 9.2);
    const struct {
        const char* name;
        bool letGoWhileWaited;
    } cases[] = {{"still held", false}, {"let go while waited for", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        int codesListed = -1;
        QTimer opened;
        opened.setInterval(10);
        QObject::connect(&opened, &QTimer::timeout, [&] {
            if (auto* form = qobject_cast<fClientiVicini*>(QApplication::activeModalWidget())) {
                codesListed = form->cmbDest->count();
                form->close();
            }
        });
        opened.start();
        ExclusiveHold otherWorkstation(bMain::cnDati->DataSource());
        ASSERT_TRUE(otherWorkstation.holds());
        if (c.letGoWhileWaited)
            otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
        execute(QStringLiteral("ID_CUSTNEAR"));
        opened.stop();
        EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
        EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
        otherWorkstation.letGo();

        if (c.letGoWhileWaited) {
            EXPECT_EQ(codesListed, 1);
            EXPECT_TRUE(dialogs.shown.isEmpty())
                << dialogs.shown.value(0).mainInstruction.toStdString();
            continue;
        }
        EXPECT_EQ(codesListed, -1) << "no form opens";
        ASSERT_EQ(dialogs.shown.size(), 1);
        const TaskDialog::Message& told = dialogs.shown[0];
        EXPECT_NE(told.windowTitle, QLatin1String(ErrorReport::kTitle));
        EXPECT_EQ(told.mainInstruction, QStringLiteral("Ricerca dei clienti vicini non aperta."));
        for (const QString& words : QStringList{u'"' + bMain::cnDati->DataSource() + u'"',
                                                QStringLiteral("è aperto in un altro programma")})
            EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
    }
}

} // namespace
