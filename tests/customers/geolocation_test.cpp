// Geolocation of customers and destinations and the destination of a
// customer's city, with the geocoding service answered on 127.0.0.1.
#include "customerswindow.h"

#include "support/exclusivehold.h"

#include <optional>

namespace {

// One customer and one destination with known coordinates (1.5/2.5 and 3.5/4.5), so a failed
// lookup can be seen to leave them in place. The server answers by the search text "country, city,
// address".
class Geolocation : public CustomersWindow {
protected:
    void SetUp() override {
        CustomersWindow::SetUp();
        sql("insert into AN04_CLIENTI (AN04_CODICE, AN04_INDIRIZZO, AN04_LOCALITA, "
            "AN04_COUNTRY_AN00, AN04_LAT, AN04_LNG) values "
            "('C1', 'Via Roma 1', 'Bologna', 'Italia', 1.5, 2.5)");
        sql("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_ADDRESS, "
            "AN01_COUNTRY_AN00, AN01_LATITUDE, AN01_LONGITUDE) values "
            "('D1', 'Modena', 'Via Emilia 5', 'Italia', 3.5, 4.5)");
        reopen();
        replies[QStringLiteral("Italia, Bologna, Via Roma 1")] =
            json(R"([{"lat":"44.4949","lon":"11.34262495"}])");
        // A negative latitude checks that the sign survives parsing and storage.
        replies[QStringLiteral("Italia, Modena, Via Emilia 5")] =
            json(R"([{"lat":"-44.6471","lon":"10.9252"}])");
    }

    // Reads one field of C1 from the file, not from the window's recordset.
    double customer(const char* field) {
        return stored(QStringLiteral("select %1 from AN04_CLIENTI where AN04_CODICE = 'C1'")
                          .arg(QLatin1String(field)))
            .toDouble();
    }
    double destination(const char* field) {
        return stored(QStringLiteral("select %1 from AN01_DESTINATIONS where AN01_CODE = 'D1'")
                          .arg(QLatin1String(field)))
            .toDouble();
    }
    // A second customer in a city; it becomes the current row.
    void customerIn(const char* code, const char* city, const char* country = "Italia") {
        // Quotes in the city are doubled for the SQL literal. reopen lets the window's recordsets
        // see the new row, and setBookmark makes it the current customer.
        bMain::cnDati->Execute(
            QStringLiteral("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, "
                           "AN04_COUNTRY_AN00) values ('%1', '%2', '%3')")
                .arg(QLatin1String(code), QString::fromUtf8(city).replace("'", "''"),
                     QLatin1String(country)));
        reopen();
        window->rstClienti->setBookmark(QString::fromLatin1(code));
    }
    // Reads the recordset's field, so a link set but not yet saved is seen too.
    QString linked() {
        return window->rstClienti->Fields(QStringLiteral("AN04_DESTIN_AN01")).Value().toString();
    }
};

TEST_F(Geolocation, FoundAddressesAreStoredRoundedWithAPoint) {
    // Button column 18 geolocates the current customer and column 7 of gridProvince the current
    // destination, each sending one search.
    window->gridClienti_ButtonClick(18);
    EXPECT_DOUBLE_EQ(customer("AN04_LAT"), 44.4949);
    EXPECT_DOUBLE_EQ(customer("AN04_LNG"), 11.342625); // a half, to the even digit
    window->gridProvince_ButtonClick(7);
    EXPECT_DOUBLE_EQ(destination("AN01_LATITUDE"), -44.6471);
    EXPECT_DOUBLE_EQ(destination("AN01_LONGITUDE"), 10.9252);
    EXPECT_EQ(searches(), (QStringList{QStringLiteral("Italia, Bologna, Via Roma 1"),
                                       QStringLiteral("Italia, Modena, Via Emilia 5")}));
    // Other button columns do nothing.
    window->gridClienti_ButtonClick(5);
    window->gridProvince_ButtonClick(3);
    EXPECT_EQ(server.targets.size(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// For each bad reply, both presses leave the stored coordinates and the recordset's values as they
// were. The destination recordset is not left editing, and each press shows one message, two in
// all.
TEST_F(Geolocation, FailedLookupsKeepTheCoordinatesAndSaySo) {
    const struct {
        const char* what;
        LocalWebServer::Reply reply;
    } cases[] = {
        {"nothing found", json("[]")},
        {"error page", json("<html><body>Service unavailable</body></html>", 503)},
        {"empty answer", json("")},
        {"latitude only", json(R"([{"lat":"44.5"}])")},
        {"not a number", json(R"([{"lat":"44,5","lon":"11.3"}])")},
    };
    for (const auto& c : cases) {
        replies[QStringLiteral("Italia, Bologna, Via Roma 1")] = c.reply;
        replies[QStringLiteral("Italia, Modena, Via Emilia 5")] = c.reply;
        dialogs.shown.clear();
        window->gridClienti_ButtonClick(18);
        window->gridProvince_ButtonClick(7);
        EXPECT_EQ(customer("AN04_LAT"), 1.5) << c.what;
        EXPECT_EQ(customer("AN04_LNG"), 2.5) << c.what;
        EXPECT_EQ(destination("AN01_LATITUDE"), 3.5) << c.what;
        EXPECT_EQ(destination("AN01_LONGITUDE"), 4.5) << c.what;
        EXPECT_EQ(window->rstClienti->Fields(QStringLiteral("AN04_LAT")).Value().toDouble(), 1.5)
            << c.what;
        EXPECT_EQ(window->rstProvince->editMode(), jet::adEditNone) << c.what;
        EXPECT_EQ(mainTexts(), QStringList(2, QStringLiteral("Impossibile geolocalizzare "
                                                             "l'indirizzo")))
            << c.what;
    }
}

// With country, city and address all null, each becomes empty text and both separators are still
// sent.
TEST_F(Geolocation, EmptyFieldsSendBothSeparators) {
    sql("update AN01_DESTINATIONS set AN01_CITY = null, AN01_ADDRESS = null, "
        "AN01_COUNTRY_AN00 = null");
    reopen();
    window->gridProvince_ButtonClick(7);
    EXPECT_EQ(searches(), QStringList(QStringLiteral(", , ")));
}

// Typed through each grid's cell editor, column 16 being the customer latitude and column 6 the
// destination longitude. AggiornaTuttiRecordset saves before the file is read. "45.5" has a point
// before only one digit, so the point is a decimal separator.
TEST_F(Geolocation, TypedCoordinatesTakeACommaOrAPoint) {
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"45,464", 45.464}, {"45.5", 45.5}, {"-7,25", -7.25}};
    for (const auto& c : cases) {
        typeIntoCell(window->gridClienti, 0, 16, QString::fromLatin1(c.typed));
        typeIntoCell(window->gridProvince, 0, 6, QString::fromLatin1(c.typed));
        window->AggiornaTuttiRecordset();
        EXPECT_DOUBLE_EQ(customer("AN04_LAT"), c.stored) << c.typed;
        EXPECT_DOUBLE_EQ(destination("AN01_LONGITUDE"), c.stored) << c.typed;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// A point before three digits groups thousands in every typed number: the
// coordinate "45.464" reads 45464, which lies on no globe, and is refused
// with the grid's data message rather than stored.
TEST_F(Geolocation, TypedCoordinatesOffTheGlobeAreRefused) {
    // Columns 16 and 17 are the customer latitude and longitude, and 5 and 6 the destination's.
    // "180,5" lies beyond longitude ±180, and "1.234" reads as 1234.
    const struct {
        const char* name;
        DataGrid* grid;
        int column;
        const char* typed;
        const char* field;
        double kept;
    } cases[] = {
        {"customer latitude", window->gridClienti, 16, "45.464", "AN04_LAT", 1.5},
        {"customer longitude", window->gridClienti, 17, "180,5", "AN04_LNG", 2.5},
        {"destination latitude", window->gridProvince, 5, "45.464", "AN01_LATITUDE", 3.5},
        {"destination longitude", window->gridProvince, 6, "1.234", "AN01_LONGITUDE", 4.5},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        typeIntoCell(c.grid, 0, c.column, QString::fromLatin1(c.typed));
        window->AggiornaTuttiRecordset();
        EXPECT_EQ(mainTexts(), QStringList(QStringLiteral("Dati mancanti o non corretti")))
            << c.name;
        // The field is read from the table that belongs to the case's grid.
        const double now = c.grid == window->gridClienti ? customer(c.field) : destination(c.field);
        EXPECT_DOUBLE_EQ(now, c.kept) << c.name;
    }
}

// "L'Aquila" gets the code LAQUILA, with the apostrophe dropped and letters uppercased, and the
// country is stored as ITALIA. The customer's link is set only in its edit buffer
// (adEditInProgress) until AggiornaTuttiRecordset writes it.
TEST_F(Geolocation, CreaDestinazioneCreatesTheCitysDestinationOnceAndLinksTheCustomer) {
    replies[QStringLiteral("Italia, L'Aquila")] = json(R"([{"lat":"42.3498","lon":"13.3995"}])");
    customerIn("C2", "L'Aquila");
    // The destinations are narrowed to D1 first, to show that the command clears the filter and
    // returns to the first row.
    window->rstProvince->setFilter(QStringLiteral("AN01_CODE = 'D1'"));
    window->gridClienti_ButtonClick(20);

    EXPECT_EQ(linked(), QStringLiteral("LAQUILA"));
    EXPECT_EQ(window->rstClienti->editMode(), jet::adEditInProgress);
    EXPECT_TRUE(
        stored(QStringLiteral("select AN04_DESTIN_AN01 from AN04_CLIENTI where AN04_CODICE = 'C2'"))
            .isNull());
    auto row = bMain::cnDati->Execute(
        QStringLiteral("select * from AN01_DESTINATIONS where AN01_CODE = 'LAQUILA'"));
    ASSERT_FALSE(row->EOF_());
    EXPECT_EQ(row->Fields(QStringLiteral("AN01_CITY")).Value().toString(),
              QStringLiteral("L'Aquila"));
    EXPECT_EQ(row->Fields(QStringLiteral("AN01_COUNTRY_AN00")).Value().toString(),
              QStringLiteral("ITALIA"));
    EXPECT_DOUBLE_EQ(row->Fields(QStringLiteral("AN01_LATITUDE")).Value().toDouble(), 42.3498);
    EXPECT_DOUBLE_EQ(row->Fields(QStringLiteral("AN01_LONGITUDE")).Value().toDouble(), 13.3995);
    // The destinations show all rows again, from the first.
    EXPECT_EQ(window->rstProvince->Filter(), QString());
    EXPECT_EQ(window->rstProvince->RecordCount(), 2);
    EXPECT_EQ(window->rstProvince->AbsolutePosition(), 1);
    // Saved with the row's other edits when the commands save.
    window->AggiornaTuttiRecordset();
    EXPECT_EQ(stored(QStringLiteral(
                  "select AN04_DESTIN_AN01 from AN04_CLIENTI where AN04_CODICE = 'C2'")),
              QVariant(QStringLiteral("LAQUILA")));

    // Another customer of the same city: linked, no request, no second row.
    customerIn("C3", " l'aquila ");
    // " l'aquila ", with blanks and lowercase, finds the same LAQUILA row: no second request is
    // sent and the destination count stays at 2.
    window->gridClienti_ButtonClick(20);
    EXPECT_EQ(linked(), QStringLiteral("LAQUILA"));
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// A blank city creates and says nothing. "Nowhere" with an empty list, an error status or an empty
// body shows one message naming what to enter. In every case only D1 exists and the customer stays
// unlinked.
TEST_F(Geolocation, CreaDestinazioneWithoutACityOrAFoundCityCreatesNothing) {
    const struct {
        const char* city;
        LocalWebServer::Reply reply;
        const char* message;
    } cases[] = {
        {"   ", json("[]"), nullptr},
        {"Nowhere", json("[]"), "Impossibile geolocalizzare la destinazione"},
        {"Nowhere", json("Bad gateway", 502), "Impossibile geolocalizzare la destinazione"},
        {"Nowhere", json(""), "Impossibile geolocalizzare la destinazione"},
    };
    int n = 0;
    for (const auto& c : cases) {
        replies[QStringLiteral("Italia, Nowhere")] = c.reply;
        dialogs.shown.clear();
        // Codes X1 to X4, one new customer per case.
        const QByteArray code = "X" + QByteArray::number(++n);
        customerIn(code.constData(), c.city);
        window->gridClienti_ButtonClick(20);
        EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), 1) << c.city;
        EXPECT_EQ(window->rstProvince->RecordCount(), 1) << c.city;
        EXPECT_EQ(window->rstProvince->editMode(), jet::adEditNone) << c.city;
        EXPECT_EQ(linked(), QString()) << c.city;
        if (c.message) {
            ASSERT_EQ(dialogs.shown.size(), 1) << c.city;
            EXPECT_EQ(dialogs.shown[0].mainInstruction.toStdString(), c.message);
            EXPECT_EQ(dialogs.shown[0].content,
                      QStringLiteral("Inserire almeno la Nazione e la Località del cliente."));
        } else {
            EXPECT_TRUE(dialogs.shown.isEmpty());
        }
    }
}

TEST_F(Geolocation, CitiesSharingTheirFirstFifteenCharactersGetTheirOwnDestinations) {
    // Both codes are cut at 15 characters, one ending in a blank.
    sql("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_LATITUDE, AN01_LONGITUDE) "
        "values ('SAN GIOVANNI IN', 'San Giovanni in Persiceto', 44.64, 11.18), "
        "('CASALECCHIO DI ', 'Casalecchio di Reno', 44.48, 11.27)");
    replies[QStringLiteral("Italia, San Giovanni in Fiore")] =
        json(R"([{"lat":"39.2583","lon":"16.6967"}])");

    // Found in its older form, ending in a blank: linked, nothing asked.
    customerIn("C2", "Casalecchio di Reno");
    // Casalecchio di Reno matches the older code "CASALECCHIO DI " with its trailing blank, so no
    // request is sent.
    window->gridClienti_ButtonClick(20);
    EXPECT_EQ(linked(), QStringLiteral("CASALECCHIO DI "));

    customerIn("C3", "San Giovanni in Persiceto");
    window->gridClienti_ButtonClick(20);
    EXPECT_EQ(linked(), QStringLiteral("SAN GIOVANNI IN"));

    // San Giovanni in Fiore shares its first 15 characters with Persiceto's code but is a
    // different city. It gets its own row under 'SAN GIOVANNI 2' and one search, while Persiceto's
    // row keeps its 44.64.
    customerIn("C4", "San Giovanni in Fiore");
    window->gridClienti_ButtonClick(20);
    EXPECT_EQ(linked(), QStringLiteral("SAN GIOVANNI 2"));
    EXPECT_EQ(stored(QStringLiteral("select AN01_CITY from AN01_DESTINATIONS where AN01_CODE = "
                                    "'SAN GIOVANNI 2'")),
              QVariant(QStringLiteral("San Giovanni in Fiore")));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select AN01_LATITUDE from AN01_DESTINATIONS where "
                                           "AN01_CODE = 'SAN GIOVANNI IN'"))
                         .toDouble(),
                     44.64);
    EXPECT_EQ(searches(), QStringList(QStringLiteral("Italia, San Giovanni in Fiore")));

    // The second press for that city finds its own row.
    window->gridClienti_ButtonClick(20);
    EXPECT_EQ(linked(), QStringLiteral("SAN GIOVANNI 2"));
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// A city code that was not cut names one city: the destination stored under
// it is the city's, whatever its own city text says.
TEST_F(Geolocation, CreaDestinazioneLinksTheDestinationOfAnUncutCityCode) {
    replies[QStringLiteral("Italia, Milano")] = json(R"([{"lat":"45.4642","lon":"9.19"}])");
    // Whatever the city text stored under MILANO ("Milano (MI)", "MILANO CENTRO", "Milano" or
    // empty), the customer is linked to MILANO. No search is made and the count stays at 2: D1 and
    // MILANO.
    const char* const storedCities[] = {"Milano (MI)", "MILANO CENTRO", "Milano", ""};
    int n = 0;
    for (const char* city : storedCities) {
        // In Jet's LIKE, * is the wildcard, so each pass clears MILANO and any code beginning with
        // it.
        bMain::cnDati->Execute(QStringLiteral("delete * from AN01_DESTINATIONS where AN01_CODE "
                                              "like 'MILANO*'"));
        bMain::cnDati->Execute(QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, "
                                              "AN01_CITY) values ('MILANO', '%1')")
                                   .arg(QLatin1String(city)));
        const QByteArray code = "M" + QByteArray::number(++n);
        customerIn(code.constData(), "Milano");
        window->gridClienti_ButtonClick(20);
        EXPECT_EQ(linked(), QStringLiteral("MILANO")) << city;
        EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), 2) << city;
    }
    EXPECT_EQ(searches(), QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// The city's code taken by a destination another workstation added since
// the window's destinations were read, or while the address was looked up
// before they were ever read: no fault of the program, said in one box of
// the planner's words that names the code. Nothing is created, the customer
// is not linked, and a later save stores no half-made destination.
TEST_F(Geolocation, ADestinationTheTableRefusesIsDroppedAndTheCustomerNotLinked) {
    // In the first case the destinations are read, then a second connection adds 'ferrara'. In the
    // second case the insert happens inside the held reply, while the address is being looked up,
    // before any destination is read.
    const struct {
        const char* name;
        bool readFirst; // the destinations read before the other workstation adds
    } cases[] = {{"after the destinations were read", true},
                 {"while the address is looked up, the destinations never read", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("delete from AN01_DESTINATIONS where AN01_CODE <> 'D1'");
        const QByteArray customer = "C" + QByteArray::number(10 + ++n);
        customerIn(customer.constData(), "Ferrara");
        // A second jet::Connection to the same file writes as another workstation would. The later
        // select by 'FERRARA' finds this lowercase 'ferrara' row.
        const auto addedElsewhere = [] {
            jet::Connection otherWorkstation(bMain::cnDati->ConnectionString());
            otherWorkstation.Execute(QStringLiteral(
                "insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY) values ('ferrara', "
                "'Ferrara')"));
        };
        LocalWebServer::Reply found = json(R"([{"lat":"44.8","lon":"11.6"}])");
        bool added = false;
        if (c.readFirst) {
            window->rstProvince->readRows();
            addedElsewhere();
        } else {
            // holdUntil may run more than once; added makes the insert happen on the first call
            // only, and returning true releases the reply.
            found.holdUntil = [&added, addedElsewhere] {
                if (!added)
                    addedElsewhere();
                added = true;
                return true;
            };
        }
        replies[QStringLiteral("Italia, Ferrara")] = found;
        dialogs.shown.clear();

        window->gridClienti_ButtonClick(20);

        ASSERT_EQ(dialogs.shown.size(), 1) << mainTexts().join(", ").toStdString();
        const TaskDialog::Message& told = dialogs.shown[0];
        EXPECT_EQ(told.windowTitle, QStringLiteral("Attenzione"));
        EXPECT_EQ(told.mainInstruction, QStringLiteral("Impossibile creare la destinazione"));
        for (const char* words : {"\"FERRARA\"", "un'altra postazione", "non è stato collegato"})
            EXPECT_TRUE(told.content.contains(QString::fromUtf8(words)))
                << told.content.toStdString();
        EXPECT_EQ(linked(), QString());
        // The refusal reads no destinations that were not already read.
        EXPECT_EQ(window->rstProvince->rowsRead(), c.readFirst);
        EXPECT_EQ(window->rstProvince->editMode(), jet::adEditNone);
        EXPECT_EQ(window->rstProvince->Filter(), QString());
        // A later save of everything stores no half-made destination.
        EXPECT_TRUE(window->AggiornaTuttiRecordset());
        EXPECT_EQ(count(QStringLiteral("AN01_DESTINATIONS")), 2);
        EXPECT_EQ(stored(QStringLiteral("select AN01_LATITUDE from AN01_DESTINATIONS where "
                                        "AN01_CODE = 'FERRARA'"))
                      .toDouble(),
                  0.0)
            << "the other workstation's destination was written over";
        if (c.readFirst) {
            // The recordset read before the insert still holds only D1.
            EXPECT_EQ(window->rstProvince->RecordCount(), 1);
        }
        // Removed so the next case installs its own reply with its own holdUntil.
        replies.remove(QStringLiteral("Italia, Ferrara"));
    }
}

// "Crea destinazione" of a customer while the destinations were never read
// (their panel never shown): the city's destination is found, or made, in
// the file alone, also when another workstation holds the file for a while
// (waited for beside the window); the destinations stay unread until they
// are shown, and then show every destination of the file once.
TEST_F(Geolocation, CreaDestinazioneLeavesTheDestinationsNeverShownUnread) {
    // PARMA already exists in the file. Ferrara and Rovigo are answered by the server and will be
    // created.
    sql("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY) values ('PARMA', 'Parma')");
    replies[QStringLiteral("Italia, Ferrara")] = json(R"([{"lat":"44.8","lon":"11.6"}])");
    replies[QStringLiteral("Italia, Rovigo")] = json(R"([{"lat":"45.07","lon":"11.79"}])");
    const struct {
        const char* name;
        const char* customer;
        const char* city;
        bool held;        // another workstation holds the file when the button is pressed
        const char* made; // the destination made, as the file holds it; null for none
    } cases[] = {
        {"the city's destination in the file", "C5", "Parma", false, nullptr},
        {"a city without one", "C6", "Ferrara", false, "FERRARA|Ferrara|ITALIA|44.8|11.6"},
        {"a city without one, the file held for a while", "C7", "Rovigo", true,
         "ROVIGO|Rovigo|ITALIA|45.07|11.79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        customerIn(c.customer, c.city);
        // The destinations must be unread before each press, or the test would not cover the
        // file-only path.
        ASSERT_FALSE(window->rstProvince->rowsRead());
        server.targets.clear();
        dialogs.shown.clear();
        std::optional<ExclusiveHold> otherWorkstation;
        // The hold on the data file is released only after the window waits off the windows
        // thread. Afterwards the test checks that no wait happened on that thread.
        if (c.held) {
            otherWorkstation.emplace(bMain::cnDati->DataSource());
            ASSERT_TRUE(otherWorkstation->holds());
            otherWorkstation->letGoOnceWaitedOffTheWindowsThread();
        }

        window->gridClienti_ButtonClick(20);

        if (otherWorkstation) {
            EXPECT_TRUE(otherWorkstation->waitedOffTheWindowsThread());
            EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
            otherWorkstation.reset();
        }
        EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
        EXPECT_FALSE(window->rstProvince->rowsRead()) << "every destination read for one";
        // Each expected code is the city in capitals: PARMA, FERRARA, ROVIGO.
        const QString code = QString::fromUtf8(c.city).toUpper();
        EXPECT_EQ(linked(), code);
        EXPECT_EQ(searches().size(), c.made ? 1 : 0);
        if (c.made) {
            // The five fields are joined with | into one string, so country, city and coordinates
            // are compared in one check.
            EXPECT_EQ(stored(QStringLiteral("select AN01_CODE || '|' || AN01_CITY || '|' || "
                                            "AN01_COUNTRY_AN00 || '|' || AN01_LATITUDE || '|' || "
                                            "AN01_LONGITUDE from AN01_DESTINATIONS where "
                                            "AN01_CODE = '") +
                             code + u'\''),
                      QVariant(QString::fromUtf8(c.made)));
        }
        // Shown, the destinations are the file's, each once.
        window->rstProvince->readRows();
        // Once read, the recordset holds as many rows as the file, so the created destination is
        // not counted twice.
        EXPECT_EQ(window->rstProvince->RecordCount(), count(QStringLiteral("AN01_DESTINATIONS")));
        EXPECT_EQ(window->rstProvince->editMode(), jet::adEditNone);
    }
}

// A city of letters beyond the first 65,536 (each two UTF-16 units) is cut
// to the 50 characters of a destination's city and the 15 of its code as
// the database counts characters: none is lost before the cut, and none is
// split into a half that would be stored as a "?".
TEST_F(Geolocation, CreaDestinazioneCutsTheCityOnWholeCharacters) {
    // 𝔄 is one character taking two UTF-16 units. In the first case 1 + 59 characters are cut to 1
    // + 49 = 50, with the code 𝔄 + 14 'A'. In the second the 50th character is 𝔄 and is kept
    // whole. In the third it is the code's 15th character and stays whole in the code.
    const QString fraktur = QStringLiteral("𝔄");
    const struct {
        const char* name;
        QString city;
        QString storedCity;
        QString code;
    } cases[] = {
        {"one before the cut", fraktur + QString(59, u'a'), fraktur + QString(49, u'a'),
         fraktur + QString(14, u'A')},
        {"one at the cut", QString(49, u'b') + fraktur + QString(10, u'b'),
         QString(49, u'b') + fraktur, QString(15, u'B')},
        {"one at the code's cut", QString(14, u'c') + fraktur + QString(5, u'c'),
         QString(14, u'c') + fraktur + QString(5, u'c'), QString(14, u'C') + fraktur},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The search text is "Italia, " followed by the full, uncut city.
        replies[QStringLiteral("Italia, ") + c.city] = json(R"([{"lat":"45.1","lon":"9.1"}])");
        const QByteArray customer = "F" + QByteArray::number(++n);
        // customerIn takes UTF-8 bytes and decodes them back with fromUtf8, so the city arrives
        // unchanged.
        customerIn(customer.constData(), c.city.toUtf8().constData());
        window->gridClienti_ButtonClick(20);
        EXPECT_EQ(linked(), c.code);
        auto row = bMain::cnDati->Execute(
            QStringLiteral("select AN01_CITY from AN01_DESTINATIONS where AN01_CODE = '") + c.code +
            u'\'');
        ASSERT_FALSE(row->EOF_());
        EXPECT_EQ(row->Fields(0).Value().toString(), c.storedCity);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

} // namespace
