// fMain: how the panels of customers, destinations, countries and default
// colours are put together — the column layouts of the four grids, the
// wiring of the grids' and bars' events, and the move handlers that keep
// their recordsets on a row.
#include "mainwindow/fmain.h"

#include "customers/masterpanel.h"
#include "mainwindow/griddesign.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"

namespace {

void dropDown(DataGrid* grid, int column, DropDownGrid* list) {
    if (list)
        grid->column(column)->setDropDown(list);
}

// Numbers stand to the right, as in the warehouse grids.
void alignNumbers(DataGrid* grid, std::initializer_list<int> columns) {
    for (int column : columns)
        grid->column(column)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

void fMain::designCustomerGrids() {
    gridClienti->setSplitCaption(QStringLiteral("Anagrafica Clienti"));
    gridClienti->setFilterBar(true);
    GridDesign::setColumns(gridClienti,
                           {
                               {"Codice", "AN04_CODICE", "", 0, false},
                               {"Ragione Sociale", "AN04_RAGSOC", "", 200, false},
                               {"Partita IVA", "AN04_PIVA", "", 125, false},
                               {"Cognome", "AN04_COGNOME", "", 0, false},
                               {"Nome", "AN04_NOME", "", 0, false},
                               {"Codice Fiscale", "AN04_CODFISC", "", 0, false},
                               {"Indirizzo", "AN04_INDIRIZZO", "", 180, false},
                               {"CAP", "AN04_CAP", "", 0, false},
                               {"Loaclità", "AN04_LOCALITA", "", 0, false},
                               {"Provincia", "AN04_PROV", "", 0, false},
                               {"Nazione", "AN04_COUNTRY_AN00", "", 0, false},
                               {"URL", "AN04_URL", "", 0, false},
                               {"Email", "AN04_EMAIL", "", 150, false},
                               {"Telefono", "AN04_TEL", "", 120, false},
                               {"Fax", "AN04_FAX", "", 0, false},
                               {"Cellulare", "AN04_CELL", "", 0, false},
                               {"Latitud.", "AN04_LAT", "General Number", 0, false},
                               {"Longitud.", "AN04_LNG", "General Number", 0, false},
                               {"Geo!", "", "", 0, false},
                               {"Destinazione", "AN04_DESTIN_AN01", "Standard", 0, false},
                               {"Crea Destinazione", "", "", 0, false},
                           });
    alignNumbers(gridClienti, {16, 17});
    gridClienti->column(18)->setButton(true);
    gridClienti->column(18)->setLocked(true);
    gridClienti->column(20)->setButton(true);
    gridClienti->column(20)->setLocked(true);
    // A text typed over the unbound button column filters nothing.
    gridClienti->column(20)->setFilterTextExcluded(true);
    dropDown(gridClienti, 10, cmbCountry);
    dropDown(gridClienti, 19, cmbDestinazioni);

    gridProvince->setSplitCaption(QStringLiteral("Anagrafica Destinazioni"));
    gridProvince->setFilterBar(true);
    GridDesign::setColumns(gridProvince,
                           {
                               {"Codice", "AN01_CODE", "", 0, false},
                               {"CAP", "AN01_ZIPCODE", "", 0, false},
                               {"Località", "AN01_CITY", "", 0, false},
                               {"Indirizzo", "AN01_ADDRESS", "", 200, false},
                               {"Nazione", "AN01_COUNTRY_AN00", "", 0, false},
                               {"Latitud.", "AN01_LATITUDE", "General Number", 0, false},
                               {"Longitud.", "AN01_LONGITUDE", "General Number", 0, false},
                               {"Geo!", "", "", 0, false},
                           });
    alignNumbers(gridProvince, {5, 6});
    gridProvince->column(7)->setButton(true);
    gridProvince->column(7)->setLocked(true);
    dropDown(gridProvince, 4, cmbCountry);

    gridCountry->setSplitCaption(QStringLiteral("Anagrafica Nazioni"));
    gridCountry->setFilterBar(true);
    GridDesign::setColumns(gridCountry, {
                                            {"Codice", "AN00_CODE", "", 0, false},
                                            {"Nome", "AN00_NAME", "", 0, false},
                                            {"EU", "AN00_UE", "", 0, false},
                                        });

    gridColor->setSplitCaption(QStringLiteral("Colori di default"));
    GridDesign::setColumns(gridColor, {
                                          {"Posizione", "AN03_POS", "General Number", 0, false},
                                          {"Colore", "AN03_COLOR", "General Number", 0, false},
                                      });
    alignNumbers(gridColor, {0, 1});
    gridColor->column(1)->setButton(true);
    gridColor->column(1)->setFetchStyle(true);
}

void fMain::connectCustomerEvents() {
    connect(gridClienti, &DataGrid::error, this, &fMain::gridClienti_Error);
    connect(gridClienti, &DataGrid::filterChange, this, &fMain::gridClienti_FilterChange);
    connect(gridClienti, &DataGrid::mouseMove, this, &fMain::gridClienti_MouseMove);
    connect(gridClienti, &DataGrid::buttonClick, this, &fMain::gridClienti_ButtonClick);
    connect(gridClienti, &DataGrid::beforeColUpdate, this, &fMain::gridClienti_BeforeColUpdate);

    connect(gridProvince, &DataGrid::error, this, &fMain::gridProvince_Error);
    connect(gridProvince, &DataGrid::filterChange, this, &fMain::gridProvince_FilterChange);
    connect(gridProvince, &DataGrid::mouseMove, this, &fMain::gridProvince_MouseMove);
    connect(gridProvince, &DataGrid::buttonClick, this, &fMain::gridProvince_ButtonClick);
    connect(gridProvince, &DataGrid::beforeColUpdate, this, &fMain::gridProvince_BeforeColUpdate);

    connect(gridCountry, &DataGrid::error, this, &fMain::gridCountry_Error);
    connect(gridCountry, &DataGrid::filterChange, this, &fMain::gridCountry_FilterChange);
    connect(gridCountry, &DataGrid::mouseMove, this, &fMain::gridCountry_MouseMove);

    connect(gridColor, &DataGrid::error, this, &fMain::gridColor_Error);
    connect(gridColor, &DataGrid::mouseMove, this, &fMain::gridColor_MouseMove);
    connect(gridColor, &DataGrid::buttonClick, this, &fMain::gridColor_ButtonClick);
    connect(gridColor, &DataGrid::fetchCellStyle, this, &fMain::gridColor_FetchCellStyle);
    connect(gridColor, &DataGrid::rowColChange, this, [this] { gridColor_RowColChange(); });

    using Trackpane::NavBar;
    connect(navClienti, &NavBar::Aggiungi, this, barCommand(&fMain::navClienti_Aggiungi));
    connect(navClienti, &NavBar::Inizio, this, barCommand(&fMain::navClienti_Inizio));
    connect(navClienti, &NavBar::Indietro, this, barCommand(&fMain::navClienti_Indietro));
    connect(navClienti, &NavBar::Avanti, this, barCommand(&fMain::navClienti_Avanti));
    connect(navClienti, &NavBar::Ultimo, this, barCommand(&fMain::navClienti_Ultimo));
    connect(navClienti, &NavBar::Elimina, this, barCommand(&fMain::navClienti_Elimina));
    connect(navClienti, &NavBar::NoFilter, this, barCommand(&fMain::navClienti_NoFilter));
    connect(navClienti, &NavBar::EsportaExcel, this, barCommand(&fMain::navClienti_EsportaExcel));
    connect(navClienti, &NavBar::MouseIn, this, &fMain::navClienti_MouseIn);

    connect(navColori, &NavBar::Aggiungi, this, barCommand(&fMain::navColori_Aggiungi));
    connect(navColori, &NavBar::Inizio, this, barCommand(&fMain::navColori_Inizio));
    connect(navColori, &NavBar::Indietro, this, barCommand(&fMain::navColori_Indietro));
    connect(navColori, &NavBar::Avanti, this, barCommand(&fMain::navColori_Avanti));
    connect(navColori, &NavBar::Ultimo, this, barCommand(&fMain::navColori_Ultimo));
    connect(navColori, &NavBar::Elimina, this, barCommand(&fMain::navColori_Elimina));
    connect(navColori, &NavBar::EsportaExcel, this, barCommand(&fMain::navColori_EsportaExcel));
    connect(navColori, &NavBar::MouseIn, this, &fMain::navColori_MouseIn);

    connect(navDestinazioni, &NavBar::Aggiungi, this, barCommand(&fMain::navDestinazioni_Aggiungi));
    connect(navDestinazioni, &NavBar::Inizio, this, barCommand(&fMain::navDestinazioni_Inizio));
    connect(navDestinazioni, &NavBar::Indietro, this, barCommand(&fMain::navDestinazioni_Indietro));
    connect(navDestinazioni, &NavBar::Avanti, this, barCommand(&fMain::navDestinazioni_Avanti));
    connect(navDestinazioni, &NavBar::Ultimo, this, barCommand(&fMain::navDestinazioni_Ultimo));
    connect(navDestinazioni, &NavBar::Elimina, this, barCommand(&fMain::navDestinazioni_Elimina));
    connect(navDestinazioni, &NavBar::NoFilter, this, barCommand(&fMain::navDestinazioni_NoFilter));
    connect(navDestinazioni, &NavBar::EsportaExcel, this,
            barCommand(&fMain::navDestinazioni_EsportaExcel));
    connect(navDestinazioni, &NavBar::MouseIn, this, &fMain::navDestinazioni_MouseIn);

    connect(navNazioni, &NavBar::Aggiungi, this, barCommand(&fMain::navNazioni_Aggiungi));
    connect(navNazioni, &NavBar::Inizio, this, barCommand(&fMain::navNazioni_Inizio));
    connect(navNazioni, &NavBar::Indietro, this, barCommand(&fMain::navNazioni_Indietro));
    connect(navNazioni, &NavBar::Avanti, this, barCommand(&fMain::navNazioni_Avanti));
    connect(navNazioni, &NavBar::Ultimo, this, barCommand(&fMain::navNazioni_Ultimo));
    connect(navNazioni, &NavBar::Elimina, this, barCommand(&fMain::navNazioni_Elimina));
    connect(navNazioni, &NavBar::NoFilter, this, barCommand(&fMain::navNazioni_NoFilter));
    connect(navNazioni, &NavBar::EsportaExcel, this, barCommand(&fMain::navNazioni_EsportaExcel));
    connect(navNazioni, &NavBar::MouseIn, this, &fMain::navNazioni_MouseIn);
}

void fMain::rstClienti_MoveComplete() {
    MasterPanel::keepOnRow(rstClienti.get());
}
void fMain::rstColor_MoveComplete() {
    MasterPanel::keepOnRow(rstColor.get());
}
void fMain::rstCountry_MoveComplete() {
    MasterPanel::keepOnRow(rstCountry.get());
}
void fMain::rstProvince_MoveComplete() {
    MasterPanel::keepOnRow(rstProvince.get());
}
