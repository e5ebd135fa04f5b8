// The main window on a fresh data folder, with the map site and the
// geocoding service served by a local server, the desktop's "open" caught,
// and helpers that lay out a company, destinations and pallets.
#pragma once

#include "localwebserver.h"
#include "mainwindowfixture.h"
#include "navbar/navbar.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/web/desktoplinks.h"
#include "platform/web/webaddresses.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "support/patience.h"
#include "warehouse/palletselection.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>

class RoutesFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        web::setRouteBase(server.base());
        web::setGeocodingBase(server.base());
        web::setRequestTimeoutMs(kPatienceMs);
        web::setEmptyAnswerPauseSeconds(0);
        web::setDesktopOpener([this](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        });
        MainWindowFixture::SetUp();
    }

    void TearDown() override {
        web::setDesktopOpener({});
        MainWindowFixture::TearDown();
    }

    jet::Connection& pallets() { return *window->ConnectionOf(window->rstBoxes.get()); }

    void setCompany(double lat, double lng, const QString& name) {
        jet::Recordset& row = *window->rstAziende;
        row.Fields(QStringLiteral("AN05_LAT")).setValue(lat);
        row.Fields(QStringLiteral("AN05_LNG")).setValue(lng);
        row.Fields(QStringLiteral("AN05_RAGSOC")).setValue(name);
        row.Update();
    }

    void addDestination(const QString& code, double lat, double lng) {
        bMain::cnDati->Execute(
            QStringLiteral("insert into AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, "
                           "AN01_LONGITUDE) values ('%1', %2, %3)")
                .arg(QString(code).replace(QLatin1Char('\''), QStringLiteral("''")))
                .arg(lat, 0, 'g', 15)
                .arg(lng, 0, 'g', 15));
    }

    // A pallet going to `destination` (null: none) with a stop number;
    // returns its MG02_ID.
    long addPallet(const QVariant& destination, double order = 0) {
        const QString dest =
            destination.isNull()
                ? QStringLiteral("NULL")
                : QLatin1Char('\'') +
                      destination.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
        pallets().Execute(QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_DESTIN_AN01, "
                                         "MG02_ORDER) values ('P%3', %1, %2)")
                              .arg(dest)
                              .arg(order)
                              .arg(++palletsAdded));
        const auto id =
            pallets().Execute(QStringLiteral("select max(MG02_ID) as M from MG02_BOXES"));
        return id->Fields(QStringLiteral("M")).Value().toLongLong();
    }

    void select(const QList<long>& ids) {
        window->rstBoxes->Requery();
        // The pallets grid keeps the selection; it may not have made it yet.
        if (!window->dicMagId)
            window->dicMagId = std::make_unique<KeyedDictionary>();
        if (!window->dicMagSel)
            window->dicMagSel = std::make_unique<KeyedDictionary>();
        window->dicMagId->RemoveAll();
        window->dicMagSel->RemoveAll();
        // Keyed by the grid row's bookmark, as ticking the rows does.
        const auto rows = window->rstBoxes->Clone();
        rows->setFilter(QString());
        for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) {
            const long id = rows->Fields(QStringLiteral("MG02_ID")).Value().toLongLong();
            if (!ids.contains(id))
                continue;
            const QString key = PalletSelection::keyOf(rows->Bookmark());
            window->dicMagId->Add(key, qlonglong(id));
            window->dicMagSel->Add(key, true);
        }
    }

    // MG02_ORDER by pallet id.
    std::map<long, double> stopNumbers() {
        std::map<long, double> numbers;
        const auto rows =
            pallets().Execute(QStringLiteral("select MG02_ID, MG02_ORDER from MG02_BOXES"));
        for (; !rows->EOF_(); rows->MoveNext())
            numbers[rows->Fields(QStringLiteral("MG02_ID")).Value().toLongLong()] =
                rows->Fields(QStringLiteral("MG02_ORDER")).Value().toDouble();
        return numbers;
    }

    struct LegRow {
        double n;
        QString from, to;
        double road, air, time;
        bool operator==(const LegRow&) const = default;
    };
    QList<LegRow> legs() {
        QList<LegRow> list;
        const auto rows =
            bMain::cnTemp->Execute(QStringLiteral("select * from MG08_TMPROUTE order by MG08_N"));
        for (; rows && !rows->EOF_(); rows->MoveNext())
            list.append({rows->Fields(QStringLiteral("MG08_N")).Value().toDouble(),
                         rows->Fields(QStringLiteral("MG08_DA")).Value().toString(),
                         rows->Fields(QStringLiteral("MG08_A")).Value().toString(),
                         rows->Fields(QStringLiteral("MG08_KM_TER")).Value().toDouble(),
                         rows->Fields(QStringLiteral("MG08_KM_AIR")).Value().toDouble(),
                         rows->Fields(QStringLiteral("MG08_TEMPO")).Value().toDouble()});
        return list;
    }

    StatusBarPane* routePane() const { return window->stBar->pane(5); }

    // The commands that wait for the web or work through a route, each laid
    // out to do its work once, and whether it did it to the end: the road
    // distances of one leg, the order of two stops, and the positions of the
    // company, a customer and a destination.
    // The stops "A" and "B" of legs a test writes by hand, as the route page
    // leaves its stops: destinations of the master data, each with a
    // selected pallet going there.
    void keepStopsAAndB() {
        for (const char* code : {"A", "B"})
            if (storedNumber(QStringLiteral("select count(*) from AN01_DESTINATIONS where "
                                            "AN01_CODE = '%1'")
                                 .arg(QLatin1String(code))
                                 .toLatin1()
                                 .constData()) == 0)
                addDestination(QString::fromLatin1(code), 45.0, 9.0);
        select({addPallet(QStringLiteral("A")), addPallet(QStringLiteral("B"))});
    }
    void startRoadDistances() {
        keepStopsAAndB();
        bMain::cnTemp->Execute(
            QStringLiteral("insert into MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, "
                           "MG08_KM_AIR, MG08_TEMPO) values (1, 'A', 'B', 0, 10, 0)"));
        replies[QStringLiteral("/maps/get-routes.php?PC=")] = {200, "15*60"};
        window->totCountTimer = 8;
        window->nCountTimer = 7;
        window->TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
        window->TimerFunction->start();
        window->TimerFunction_Timer();
    }
    bool roadDistancesFetched() {
        return legs().value(0).road == 15 &&
               routePane()->text() == QStringLiteral("Percorso recuperato");
    }
    void startRouteOrdering() {
        setCompany(45.0, 9.0, QStringLiteral("Sede"));
        addDestination(QStringLiteral("FAR"), 45.0, 9.3);
        addDestination(QStringLiteral("NEAR"), 45.0, 9.1);
        select({addPallet(QStringLiteral("FAR")), addPallet(QStringLiteral("NEAR"))});
        window->navMagazzino->OrdinaDestinazioni();
    }
    bool routeOrdered() {
        const auto numbers = stopNumbers();
        return numbers.size() == 2 && numbers.begin()->second == 2 && numbers.rbegin()->second == 1;
    }
    void startCompanyGeolocation() {
        replies[QStringLiteral("/search?format=json&q=Italia")] = {
            200, R"([{"lat":"45.5","lon":"9.25"}])"};
        window->txtDestCountry->setText(QStringLiteral("Italia"));
        window->txtDestCity->setText(QStringLiteral("Milano"));
        window->cmdDestSalva->click();
    }
    bool companyGeolocated() { return storedNumber("select AN05_LNG from AN05_AZIENDE") == 9.25; }
    void startCustomerGeolocation() {
        geolocateNewRow("insert into AN04_CLIENTI (AN04_CODICE, AN04_LOCALITA, AN04_COUNTRY_AN00) "
                        "values ('C1', 'Bologna', 'Italia')",
                        R"([{"lat":"44.5","lon":"11.25"}])", &fMain::gridClienti_ButtonClick, 18);
    }
    bool customerGeolocated() { return storedNumber("select AN04_LNG from AN04_CLIENTI") == 11.25; }
    void startDestinationGeolocation() {
        geolocateNewRow("insert into AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_COUNTRY_AN00) "
                        "values ('D1', 'Parma', 'Italia')",
                        R"([{"lat":"44.75","lon":"10.25"}])", &fMain::gridProvince_ButtonClick, 7);
    }
    bool destinationGeolocated() {
        return storedNumber(
                   "select AN01_LONGITUDE from AN01_DESTINATIONS where AN01_CODE = 'D1'") == 10.25;
    }
    // A row inserted into the data database and shown, then the "Geo!"
    // button of its grid pressed; the search for Italy answers `found`.
    void geolocateNewRow(const char* insert, const char* found,
                         void (fMain::*buttonClick)(int column), int geoColumn) {
        bMain::cnDati->Execute(QString::fromLatin1(insert));
        window->InizialieRecordset();
        replies[QStringLiteral("/search?format=json&q=Italia")] = {200, found};
        (window->*buttonClick)(geoColumn);
    }
    // The first value of a query on the data database.
    double storedNumber(const char* sql) {
        auto rs = bMain::cnDati->Execute(QString::fromLatin1(sql));
        return rs->Fields(0).Value().toDouble();
    }

    QStringList mainTexts() const {
        QStringList texts;
        for (const auto& m : dialogs.shown)
            texts.append(m.mainInstruction);
        return texts;
    }

    QTemporaryDir settingsDir;
    int palletsAdded = 0;
    bool browserOpens = true;
    QList<QUrl> opened;

    // A query value of an opened address as the page receives it.
    static QString query(const QUrl& url, const char* key) {
        return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }
    // The keys of an opened address in their order.
    static QStringList queryKeys(const QUrl& url) {
        QStringList keys;
        for (const auto& item : QUrlQuery(url).queryItems())
            keys.append(item.first);
        return keys;
    }
    // Answers by request path ("/maps/get-routes.php?PC=…" → body).
    QHash<QString, LocalWebServer::Reply> replies;
    // When set, every answer of `replies` waits until this says so.
    std::function<bool()> answersHeldUntil;
    LocalWebServer server{[this](const QString& target) {
        for (auto it = replies.cbegin(); it != replies.cend(); ++it)
            if (target.startsWith(it.key())) {
                LocalWebServer::Reply reply = it.value();
                if (answersHeldUntil)
                    reply.holdUntil = answersHeldUntil;
                return reply;
            }
        return LocalWebServer::Reply{404, QByteArray("<html>not found</html>")};
    }};
};
