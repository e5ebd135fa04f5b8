// The first step of the day: the company card, two container types, four
// customers geolocated with a destination for each city, and twelve pallets
// of theirs, all typed into the window's card, grids and bars.
#include "roadfixture.h"

#include "warehouse/warehousecolumns.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace {

// Sizes, weights and costs are kept as the text typed into the grid. The cost 1450,50 uses a
// decimal comma and is read back as 1450.5.
const struct {
    const char* name;
    const char* length;
    const char* width;
    const char* height;
    const char* weight;
    const char* cost;
} kContainers[] = {
    {"Motrice 8 m", "8000", "2450", "2600", "12000", "950"},
    {"Bilico 13,6 m", "13600", "2450", "2700", "24000", "1450,50"},
};

// Each destination is its customer's city in capitals. The checks below expect a stored customer
// to carry exactly that code.
const struct {
    const char* code;
    const char* name;
    const char* address;
    const char* city;
    const char* destination; // the code the city's destination takes
} kCustomers[] = {
    {"ROSSI", "Rossi Arredamenti", "Via Emilia Est 10", "Modena", "MODENA"},
    {"BIANCHI", "Bianchi Ceramiche", "Via Mazzini 3", "Parma", "PARMA"},
    {"VERDI", "Verdi Tessuti", "Corso Giovecca 5", "Ferrara", "FERRARA"},
    {"NERI", "Neri Vini", "Via Cavour 8", "Ravenna", "RAVENNA"},
};

} // namespace

void Road::addMasterData() {
    // The company card, geolocated and shown on its map.
    execute(QStringLiteral("ID_COMPANY"));
    const struct {
        QLineEdit* box;
        const char* text;
    } card[] = {{window->txtDestRagSoc, "Brimlo Trasporti"},
                {window->txtDestCountry, "Italia"},
                {window->txtDestCity, "Bologna"},
                {window->txtDestInd, "Via Stalingrado 12"}};
    // Each box is cleared first, so the typed text replaces whatever the card already held instead
    // of being added to it.
    for (const auto& c : card) {
        c.box->clear();
        QTest::keyClicks(c.box, QString::fromUtf8(c.text));
    }
    QTest::mouseClick(window->cmdDestSalva, Qt::LeftButton);
    // The latitude is never typed, so it can only have come from saving the address. The longitude
    // is shown with a decimal comma.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select AN05_LAT from AN05_AZIENDE"), true).toDouble(),
                     44.5135);
    EXPECT_EQ(window->txtDestLng->text(), QStringLiteral("11,3621"));
    // The logo the printouts carry.
    QImage logo(250, 60, QImage::Format_RGB32);
    logo.fill(QColor(30, 70, 140));
    QPainter painter(&logo);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Brimlo Trasporti"));
    painter.end();
    // nextFile points at the saved image before cmdLogoAzienda is clicked. The check after it
    // expects a copy under the data path as _LOGO_AZIENDA.bmp.
    nextFile = dayFile(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(logo.save(nextFile));
    QTest::mouseClick(window->cmdLogoAzienda, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(bMain::sPathDati + QStringLiteral("_LOGO_AZIENDA.bmp")));
    QTest::qWait(500); // the map page loads
    shoot(window, QStringLiteral("company-card"));

    // Two container types.
    namespace Camion = WarehouseColumns::Camion;
    execute(QStringLiteral("ID_CAMION"));
    DataGrid* containers = window->gridCamion;
    // cmdAdd makes a new row the current one, and each cell of that row is typed in turn.
    for (const auto& c : kContainers) {
        clickBarButton(window->navContainer, "cmdAdd");
        const int row = containers->row();
        typeIntoCell(containers, row, Camion::Nome, QString::fromUtf8(c.name));
        typeIntoCell(containers, row, Camion::Lunghezza, QString::fromUtf8(c.length));
        typeIntoCell(containers, row, Camion::Larghezza, QString::fromUtf8(c.width));
        typeIntoCell(containers, row, Camion::Altezza, QString::fromUtf8(c.height));
        typeIntoCell(containers, row, Camion::MaxPeso, QString::fromUtf8(c.weight));
        typeIntoCell(containers, row, Camion::Costo, QString::fromUtf8(c.cost));
        storeRow(containers, 0);
    }
    // MG01_QTA is never typed, so the quantity of 1 is the one each new container starts with.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MG01_CONTAINERS where MG01_NAME in "
                                    "('Motrice 8 m', 'Bilico 13,6 m') and MG01_QTA = 1"),
                     true)
                  .toInt(),
              2);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select MG01_COSTO from MG01_CONTAINERS where "
                                           "MG01_NAME = 'Bilico 13,6 m'"),
                            true)
                         .toDouble(),
                     1450.5);
    shoot(window, QStringLiteral("containers"));

    // Four customers, each geolocated, each city made a destination.
    execute(QStringLiteral("ID_CLIENTI"));
    DataGrid* customers = window->gridClienti;
    // The customers grid is addressed by column number. The cell buttons at 18 and 20 are the only
    // steps between typing and storing, and the latitude above 44 and the destination checked
    // below must come out of them or out of the store.
    for (const auto& c : kCustomers) {
        clickBarButton(window->navClienti, "cmdAdd");
        const int row = customers->row();
        typeIntoCell(customers, row, 0, QString::fromUtf8(c.code));
        typeIntoCell(customers, row, 1, QString::fromUtf8(c.name));
        typeIntoCell(customers, row, 6, QString::fromUtf8(c.address));
        typeIntoCell(customers, row, 8, QString::fromUtf8(c.city));
        // The country is picked from its list by code.
        typeIntoCell(customers, row, 10, QStringLiteral("IT"));
        clickCellButton(customers, row, 18);
        clickCellButton(customers, row, 20);
        storeRow(customers, row == 0 ? 1 : 0);
    }
    // No dialog may have appeared since the test began. If one did, the failure message lists the
    // main texts of all of them.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
    // For each customer, the destination code, a latitude above 44 and its destination's longitude
    // above 10 must all be stored.
    for (const auto& c : kCustomers) {
        const QString where = QStringLiteral(" where AN04_CODICE = '%1'").arg(c.code);
        EXPECT_EQ(
            stored(QStringLiteral("select AN04_DESTIN_AN01 from AN04_CLIENTI") + where).toString(),
            QString::fromLatin1(c.destination));
        EXPECT_GT(stored(QStringLiteral("select AN04_LAT from AN04_CLIENTI") + where).toDouble(),
                  44);
        EXPECT_GT(stored(QStringLiteral("select AN01_LONGITUDE from AN01_DESTINATIONS where "
                                        "AN01_CODE = '%1'")
                             .arg(c.destination))
                      .toDouble(),
                  10);
    }
    scrollHome(customers);
    shoot(window, QStringLiteral("customers"));
    execute(QStringLiteral("ID_DESTINAZIONI"));
    // There is one destination for each of the four cities.
    EXPECT_EQ(window->gridProvince->rowCountShown(), 4);
    shoot(window, QStringLiteral("destinations"));

    // Twelve pallets, three for each customer; each brings its destination.
    namespace Pallet = WarehouseColumns::Pallet;
    execute(QStringLiteral("ID_PALLET"));
    DataGrid* pallets = window->gridPallet;
    // i mod 4 cycles through the customers, so P01, P05 and P09 belong to ROSSI, and so on, three
    // each. Heights repeat every five pallets: 1200 for i = 0 up to 1600 for i = 4. The weight of
    // P12 is 900 + 25 × 11 = 1175.
    for (int i = 0; i < 12; ++i) {
        clickBarButton(window->navMagazzino, "cmdAdd");
        const int row = pallets->row();
        const auto& customer = kCustomers[i % 4];
        typeIntoCell(pallets, row, Pallet::Codice,
                     QStringLiteral("P%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        typeIntoCell(pallets, row, Pallet::Descrizione,
                     QStringLiteral("Merce %1").arg(QString::fromLatin1(customer.name)));
        typeIntoCell(pallets, row, Pallet::Larghezza, QStringLiteral("1000"));
        typeIntoCell(pallets, row, Pallet::Altezza, QString::number(1200 + 100 * (i % 5)));
        typeIntoCell(pallets, row, Pallet::Peso, QString::number(900 + 25 * i));
        // Only the customer is typed. The count per customer and destination below expects each
        // pallet to have its destination stored anyway.
        typeIntoCell(pallets, row, Pallet::Cliente, QString::fromLatin1(customer.code));
        storeRow(pallets, 0);
    }
    EXPECT_EQ(pallets->rowCountShown(), 12);
    for (const auto& c : kCustomers)
        EXPECT_EQ(stored(QStringLiteral("select count(*) from MG02_BOXES where MG02_CLIENTE_AN04 "
                                        "= '%1' and MG02_DESTIN_AN01 = '%2'")
                             .arg(c.code, c.destination),
                         true)
                      .toInt(),
                  3)
            << c.code;
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
    scrollHome(pallets);
    shoot(window, QStringLiteral("pallets"));
}
