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

// Attaches the list only when the pointer is non-null; with a null list the column keeps its plain
// editing and nothing else changes.
void dropDown(DataGrid* grid, int column, DropDownGrid* list) {
    if (list)
        grid->column(column)->setDropDown(list);
}

// Numbers stand to the right, as in the warehouse grids.
void alignNumbers(DataGrid* grid, std::initializer_list<int> columns) {
    // Each index must already exist in the grid, so this is called only after
    // GridDesign::setColumns has built the columns.
    for (int column : columns)
        grid->column(column)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// The four grids' column indexes used below and by the event handlers are positions in the lists
// passed to GridDesign::setColumns. Inserting or reordering an entry shifts every later index. For
// customers that means 16–17 (coordinates), 18 (Geo!), 19 (Destinazione) and 20 (Crea
// Destinazione); for destinations 5–6 and 7. The constants kGeo, kClientiLat, kClientiGeo,
// kProvinceGeo and kCountryUe in the other files must then change with them.
void fMain::designCustomerGrids() {
    gridClienti->setSplitCaption(QStringLiteral("Anagrafica Clienti"));
    gridClienti->setFilterBar(true);
    // Each entry gives the caption, the bound field, a format, a width and a flag, and its place
    // in the list is its column index. The two entries with an empty field ("Geo!" and "Crea
    // Destinazione") are bound to no field and become buttons below.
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
    // Columns 16 and 17 are the "Latitud." and "Longitud." entries, the two with the "General
    // Number" format.
    alignNumbers(gridClienti, {16, 17});
    // Column 18 "Geo!" is a locked button column; its clicks reach gridClienti_ButtonClick through
    // connectCustomerEvents.
    gridClienti->column(18)->setButton(true);
    gridClienti->column(18)->setLocked(true);
    // Column 20 "Crea Destinazione" is the second locked button column of this grid.
    gridClienti->column(20)->setButton(true);
    gridClienti->column(20)->setLocked(true);
    // A text typed over the unbound button column filters nothing.
    gridClienti->column(20)->setFilterTextExcluded(true);
    // Column 10 "Nazione" picks from cmbCountry and column 19 "Destinazione" from cmbDestinazioni;
    // either is skipped when its list is null.
    dropDown(gridClienti, 10, cmbCountry);
    dropDown(gridClienti, 19, cmbDestinazioni);

    // gridProvince holds the AN01 destination fields; its column 7 "Geo!" is the index that
    // gridProvince_ButtonClick checks as kGeo.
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
    // Column 4 "Nazione" shares the same country list as the customers grid.
    dropDown(gridProvince, 4, cmbCountry);

    gridCountry->setSplitCaption(QStringLiteral("Anagrafica Nazioni"));
    gridCountry->setFilterBar(true);
    // No buttons, alignment or drop-downs here; column 2 "EU" is the column kCountryUe leaves out
    // when the filter bar filters.
    GridDesign::setColumns(gridCountry, {
                                            {"Codice", "AN00_CODE", "", 0, false},
                                            {"Nome", "AN00_NAME", "", 0, false},
                                            {"EU", "AN00_UE", "", 0, false},
                                        });

    // Unlike the other three grids, gridColor gets no filter bar, which matches the absence of a
    // filterChange connection and of a NoFilter command for it.
    gridColor->setSplitCaption(QStringLiteral("Colori di default"));
    GridDesign::setColumns(gridColor, {
                                          {"Posizione", "AN03_POS", "General Number", 0, false},
                                          {"Colore", "AN03_COLOR", "General Number", 0, false},
                                      });
    alignNumbers(gridColor, {0, 1});
    // Column 1 "Colore" is both a button and fetch-styled, so gridColor_FetchCellStyle, connected
    // in connectCustomerEvents, is asked for the style of its cells.
    gridColor->column(1)->setButton(true);
    gridColor->column(1)->setFetchStyle(true);
}

// The button, drop-down and filter handlers wired here rely on the column layout that
// designCustomerGrids builds, so both must keep the same indexes.
void fMain::connectCustomerEvents() {
    // A row left with edits waits for a held file beside the window.
    for (DataGrid* grid : {gridClienti, gridProvince, gridCountry, gridColor})
        grid->setRowStore([this, grid](const std::function<void()>& store) {
            // The lambda captures the grid pointer by value, so each of the four closures hands
            // MasterPanel::storeLeftRow its own grid and returns that call's result.
            return MasterPanel::storeLeftRow(*this, *grid, store);
        });
    // The customers grid takes all five events: write errors, filter changes, pointer moves,
    // button clicks and the check of typed values before a column is updated.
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

    // The countries grid has no button or coordinate columns, so it gets no buttonClick or
    // beforeColUpdate handler.
    connect(gridCountry, &DataGrid::error, this, &fMain::gridCountry_Error);
    connect(gridCountry, &DataGrid::filterChange, this, &fMain::gridCountry_FilterChange);
    connect(gridCountry, &DataGrid::mouseMove, this, &fMain::gridCountry_MouseMove);

    // The colours grid has no filter bar and no filterChange handler; instead it answers
    // cell-style requests and row or column changes.
    connect(gridColor, &DataGrid::error, this, &fMain::gridColor_Error);
    connect(gridColor, &DataGrid::mouseMove, this, &fMain::gridColor_MouseMove);
    connect(gridColor, &DataGrid::buttonClick, this, &fMain::gridColor_ButtonClick);
    connect(gridColor, &DataGrid::fetchCellStyle, this, &fMain::gridColor_FetchCellStyle);
    // The lambda takes no parameters, so any arguments the signal carries are dropped and
    // gridColor_RowColChange is called with none.
    connect(gridColor, &DataGrid::rowColChange, this, [this] { gridColor_RowColChange(); });

    using Trackpane::NavBar;
    // connectBar pairs each bar signal with its handler. MouseIn is connected on its own line
    // because its handler takes the hovered NavButton.
    connectBar(navClienti, {{&NavBar::Aggiungi, &fMain::navClienti_Aggiungi},
                            {&NavBar::Inizio, &fMain::navClienti_Inizio},
                            {&NavBar::Indietro, &fMain::navClienti_Indietro},
                            {&NavBar::Avanti, &fMain::navClienti_Avanti},
                            {&NavBar::Ultimo, &fMain::navClienti_Ultimo},
                            {&NavBar::Elimina, &fMain::navClienti_Elimina},
                            {&NavBar::NoFilter, &fMain::navClienti_NoFilter},
                            {&NavBar::EsportaExcel, &fMain::navClienti_EsportaExcel}});
    connect(navClienti, &NavBar::MouseIn, this, &fMain::navClienti_MouseIn);

    // The colours bar has no NoFilter pair, matching the grid without a filter bar.
    connectBar(navColori, {{&NavBar::Aggiungi, &fMain::navColori_Aggiungi},
                           {&NavBar::Inizio, &fMain::navColori_Inizio},
                           {&NavBar::Indietro, &fMain::navColori_Indietro},
                           {&NavBar::Avanti, &fMain::navColori_Avanti},
                           {&NavBar::Ultimo, &fMain::navColori_Ultimo},
                           {&NavBar::Elimina, &fMain::navColori_Elimina},
                           {&NavBar::EsportaExcel, &fMain::navColori_EsportaExcel}});
    connect(navColori, &NavBar::MouseIn, this, &fMain::navColori_MouseIn);

    // The destinations bar drives gridProvince and rstProvince.
    connectBar(navDestinazioni, {{&NavBar::Aggiungi, &fMain::navDestinazioni_Aggiungi},
                                 {&NavBar::Inizio, &fMain::navDestinazioni_Inizio},
                                 {&NavBar::Indietro, &fMain::navDestinazioni_Indietro},
                                 {&NavBar::Avanti, &fMain::navDestinazioni_Avanti},
                                 {&NavBar::Ultimo, &fMain::navDestinazioni_Ultimo},
                                 {&NavBar::Elimina, &fMain::navDestinazioni_Elimina},
                                 {&NavBar::NoFilter, &fMain::navDestinazioni_NoFilter},
                                 {&NavBar::EsportaExcel, &fMain::navDestinazioni_EsportaExcel}});
    connect(navDestinazioni, &NavBar::MouseIn, this, &fMain::navDestinazioni_MouseIn);

    // The countries bar drives gridCountry and rstCountry.
    connectBar(navNazioni, {{&NavBar::Aggiungi, &fMain::navNazioni_Aggiungi},
                            {&NavBar::Inizio, &fMain::navNazioni_Inizio},
                            {&NavBar::Indietro, &fMain::navNazioni_Indietro},
                            {&NavBar::Avanti, &fMain::navNazioni_Avanti},
                            {&NavBar::Ultimo, &fMain::navNazioni_Ultimo},
                            {&NavBar::Elimina, &fMain::navNazioni_Elimina},
                            {&NavBar::NoFilter, &fMain::navNazioni_NoFilter},
                            {&NavBar::EsportaExcel, &fMain::navNazioni_EsportaExcel}});
    connect(navNazioni, &NavBar::MouseIn, this, &fMain::navNazioni_MouseIn);
}

// Each MoveComplete handler passes the raw recordset pointer to MasterPanel::keepOnRow; the four
// differ only in the recordset.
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
