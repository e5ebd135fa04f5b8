// The main window's members for customers, destinations, countries and
// default colours in their least form: the four grids' column layouts and
// the colour picker of the default-colours grid. The grids' and bars' own
// handlers come with the customers' own work.
#include "mainwindow/fmain.h"

#include "mainwindow/griddesign.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "services/resumenext.h"

#include <QTableView>

void fMain::designCustomerGrids() {
    gridClienti->setSplitCaption(QStringLiteral("Anagrafica Clienti"));
    gridClienti->setFilterBar(true);
    GridDesign::setColumns(gridClienti,
                           {
                               {"Codice", "AN04_CODICE", "", 0, false},
                               {"Ragione Sociale", "AN04_RAGSOC", "", 0, false},
                               {"Partita IVA", "AN04_PIVA", "", 0, false},
                               {"Cognome", "AN04_COGNOME", "", 0, false},
                               {"Nome", "AN04_NOME", "", 0, false},
                               {"Codice Fiscale", "AN04_CODFISC", "", 0, false},
                               {"Indirizzo", "AN04_INDIRIZZO", "", 0, false},
                               {"CAP", "AN04_CAP", "", 0, false},
                               {"Loaclità", "AN04_LOCALITA", "", 0, false},
                               {"Provincia", "AN04_PROV", "", 0, false},
                               {"Nazione", "AN04_COUNTRY_AN00", "", 0, false},
                               {"URL", "AN04_URL", "", 0, false},
                               {"Email", "AN04_EMAIL", "", 0, false},
                               {"Telefono", "AN04_TEL", "", 0, false},
                               {"Fax", "AN04_FAX", "", 0, false},
                               {"Cellulare", "AN04_CELL", "", 0, false},
                               {"Latitud.", "AN04_LAT", "General Number", 0, false},
                               {"Longitud.", "AN04_LNG", "General Number", 0, false},
                               {"Geo!", "", "", 0, false},
                               {"Destinazione", "AN04_DESTIN_AN01", "Standard", 0, false},
                               {"Crea Destinazione", "", "", 0, false},
                           });
    gridClienti->column(18)->setButton(true);
    gridClienti->column(20)->setButton(true);

    gridProvince->setSplitCaption(QStringLiteral("Anagrafica Destinazioni"));
    gridProvince->setFilterBar(true);
    GridDesign::setColumns(gridProvince,
                           {
                               {"Codice", "AN01_CODE", "", 0, false},
                               {"CAP", "AN01_ZIPCODE", "", 0, false},
                               {"Località", "AN01_CITY", "", 0, false},
                               {"Indirizzo", "AN01_ADDRESS", "", 0, false},
                               {"Nazione", "AN01_COUNTRY_AN00", "", 0, false},
                               {"Latitud.", "AN01_LATITUDE", "General Number", 0, false},
                               {"Longitud.", "AN01_LONGITUDE", "General Number", 0, false},
                               {"Geo!", "", "", 0, false},
                           });
    gridProvince->column(7)->setButton(true);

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
    gridColor->column(1)->setButton(true);
}

void fMain::connectCustomerEvents() {
    connect(gridColor, &DataGrid::buttonClick, this, &fMain::gridColor_ButtonClick);
    connect(gridColor, &DataGrid::rowColChange, this, [this] { gridColor_RowColChange(); });
}

void fMain::gridColor_ButtonClick(int ColIndex) {
    nTipoColore = 1;
    if (ColIndex != 1)
        return;
    ResumeNext skip;
    skip.step([&] {
        const QVariant stored = rstColor->Fields(QStringLiteral("AN03_COLOR")).Value();
        cboColor->setColor(stored.isNull() ? 0 : stored.toInt());
        const QPoint topLeft = gridColor->view()->viewport()->mapTo(
            cboColor->parentWidget(),
            QPoint(gridColor->columnLeft(1), gridColor->rowTop(gridColor->row())));
        cboColor->showOver(QRect(topLeft, QSize(gridColor->column(1)->width(), 20)));
    });
}

void fMain::gridColor_RowColChange() {
    cboColor->hide();
}

void fMain::rstClienti_MoveComplete() {}
void fMain::rstColor_MoveComplete() {}
void fMain::rstCountry_MoveComplete() {}
void fMain::rstProvince_MoveComplete() {}
