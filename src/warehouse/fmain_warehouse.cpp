// The main window's warehouse members in their least form: the column
// layouts of the containers, pallets and articles grids, and the record
// moves that keep those recordsets on a row. The grids' and bars' own
// handlers and the confirmed deletes come with the warehouse's own work.
#include "mainwindow/fmain.h"

#include "mainwindow/griddesign.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "services/resumenext.h"

namespace {

// A move that left the rows puts the recordset back on the nearest one.
void stayOnRows(jet::Recordset* recordset) {
    ResumeNext skip;
    skip.step([&] {
        if (!recordset || recordset->RecordCount() == 0)
            return;
        if (recordset->BOF())
            recordset->MoveFirst();
        else if (recordset->EOF_())
            recordset->MoveLast();
    });
}

} // namespace

void fMain::designWarehouseGrids() {
    gridCamion->setSplitCaption(QStringLiteral("Container disponibili"));
    gridCamion->setFilterBar(true);
    GridDesign::setColumns(gridCamion,
                           {
                               {"ID", "MG01_ID", "General Number", 0, true},
                               {"Disp.", "MG01_DISPONIBILE", "", 0, false},
                               {"Nome", "MG01_NAME", "", 0, false},
                               {"Lunghezza (mm)", "MG01_LENGTH", "General Number", 0, false},
                               {"Larghezza (mm)", "MG01_WIDTH", "General Number", 0, false},
                               {"Altezza (mm)", "MG01_HIEGHT", "General Number", 0, false},
                               {"Quantità", "MG01_QTA", "General Number", 0, false},
                               {"Max peso (kg)", "MG01_MAXWEIGHT", "General Number", 0, false},
                               {"Lato di carico", "MG01_LATOCARICO", "FormatText Event", 0, false},
                               {"Inzio carico da", "MG01_LATOINIZIO", "FormatText Event", 0, false},
                               {"Costo medio", "MG01_COSTO", "0.00", 0, false},
                               {"Km x tariffa", "MG01_KMTARIFFA", "0.00", 0, false},
                               {"Info", "", "", 0, false},
                           });
    gridCamion->column(12)->setButton(true);

    gridPallet->setSplitCaption(QStringLiteral("Magazzino Pallet"));
    gridPallet->setFilterBar(true);
    GridDesign::setColumns(gridPallet,
                           {
                               {"ID", "MG02_ID", "General Number", 0, true},
                               {"Disp.", "", "", 0, false},
                               {"Codice Pallet", "MG02_CODE", "", 0, false},
                               {"Descrizione", "MG02_NAME", "", 0, false},
                               {"Lunghezza (mm)", "MG02_LENGTH", "General Number", 0, false},
                               {"Larghezza (mm)", "MG02_WIDTH", "General Number", 0, false},
                               {"Altezza (mm)", "MG02_HEIGHT", "General Number", 0, false},
                               {"Quantità", "MG02_QTA", "General Number", 0, false},
                               {"Pezzi per Pallet", "MG02_PZXPALLET", "0", 0, false},
                               {"Peso (kg)", "MG02_WEIGHT", "General Number", 0, false},
                               {"Rotazione", "MG02_ROTATION_MG00", "FormatText Event", 0, false},
                               {"Impilabile", "MG02_IMPILABILE", "", 0, false},
                               {"Colore", "MG02_COLOR", "General Number", 0, false},
                               {"Destinazione", "MG02_DESTIN_AN01", "", 0, false},
                               {"Ordine di carico", "MG02_ORDER", "0.0", 0, false},
                               {"Cod. Cliente", "MG02_CLIENTE_AN04", "", 0, false},
                               {"Valore pallet", "MG02_VALORE", "0.0000", 0, false},
                           });
    gridPallet->column(12)->setButton(true);

    gridArticoli->setSplitCaption(QStringLiteral("Articoli per pallet"));
    gridArticoli->setFilterBar(true);
    GridDesign::setColumns(gridArticoli,
                           {
                               {"Codice", "MG03_CODE", "", 0, false},
                               {"Descrizione", "MG03_DESCR", "", 0, false},
                               {"Lung.", "MG03_LENGT", "0", 0, false},
                               {"Larg.", "MG03_WIDTH", "0", 0, false},
                               {"Spess.", "MG03_HEIGHT", "0", 0, false},
                               {"Qta per 1 Pallet", "MG03_QTAPALLET", "General Number", 0, false},
                               {"Codice Pallet", "MG03_CODEPALL", "", 0, false},
                               {"Descr. Pallet", "MG03_NAMEPALL", "", 0, false},
                               {"Lung. Pallet", "MG03_LENGTHPALL", "General Number", 0, false},
                               {"Larg. Pallet", "MG03_WIDTHPALL", "General Number", 0, false},
                               {"Alt. Pallet", "MG03_HEIGHTPALL", "General Number", 0, false},
                               {"Spess. Base", "MG03_SPESSPALLET", "0", 0, false},
                               {"Peso Pallet", "MG03_WEIGHTPALL", "General Number", 0, false},
                               {"Rotaz. Pallet", "MG03_ROTATIONPALL", "FormatText Event", 0, false},
                               {"Colore Pallet", "MG03_COLORPALL", "General Number", 0, true},
                               {"Destin. Pallet", "MG03_DESTPALL_AN01", "", 0, false},
                               {"Cod. Cliente", "MG03_CLIENTE_AN04", "", 0, false},
                               {"Valore pezzo", "MG03_VALORE", "0.0000", 0, false},
                           });
}

void fMain::connectWarehouseEvents() {}

void fMain::TSK_ButtonClicked(int) {}

void fMain::rstContainers_MoveComplete() {
    stayOnRows(rstContainers.get());
}

void fMain::rstBoxes_MoveComplete() {
    if (!bSelezioneInCorso)
        stayOnRows(rstBoxes.get());
}

void fMain::rstArticoli_MoveComplete() {
    stayOnRows(rstArticoli.get());
}
