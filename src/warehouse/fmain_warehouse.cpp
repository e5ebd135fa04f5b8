// fMain: how the warehouse panels are put together — the column layouts of
// the three grids and the settings of their bars, the wiring of their
// events, the move handlers of their recordsets, and the upkeep of the
// pallet selection when rows leave the table.
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"
#include "services/keyeddictionary.h"
#include "services/resumenext.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"

namespace {

void checkBox(DataGrid* grid, int column) {
    grid->column(column)->setPresentation(DataGridColumn::CheckBox);
}

void dropDown(DataGrid* grid, int column, DropDownGrid* list) {
    if (list)
        grid->column(column)->setDropDown(list);
}

// The move handlers' rule: a recordset with rows never rests before the
// first or after the last one.
void keepOnARow(jet::Recordset* rs) {
    ResumeNext skip;
    skip.step([&] {
        if (!rs || (rs->BOF() && rs->EOF_()))
            return;
        if (rs->BOF())
            rs->MoveFirst();
        if (rs->EOF_())
            rs->MoveLast();
    });
}

} // namespace

void fMain::designWarehouseGrids() {
    using namespace WarehouseColumns;
    layOut(*gridCamion, containers(), QStringLiteral("Container disponibili"));
    checkBox(gridCamion, Camion::Disp);
    gridCamion->column(Camion::Id)->setLocked(true);
    gridCamion->column(Camion::Info)->setButton(true);
    gridCamion->column(Camion::Info)->setLocked(true);
    dropDown(gridCamion, Camion::LatoCarico, cmbLatoDiCarico);
    dropDown(gridCamion, Camion::LatoInizio, cmbLatoDiInizio);

    layOut(*gridPallet, pallets(), QStringLiteral("Magazzino Pallet"));
    checkBox(gridPallet, Pallet::Disp);
    checkBox(gridPallet, Pallet::Impilabile);
    gridPallet->column(Pallet::Id)->setLocked(true);
    gridPallet->column(Pallet::Colore)->setButton(true);
    gridPallet->column(Pallet::Colore)->setFetchStyle(true);
    dropDown(gridPallet, Pallet::Rotazione, cmbRotations);
    dropDown(gridPallet, Pallet::Destinazione, cmbDestinazioni);
    dropDown(gridPallet, Pallet::Cliente, cmbClienti);

    layOut(*gridArticoli, articles(), QStringLiteral("Articoli per pallet"));
    dropDown(gridArticoli, Articolo::Rotazione, cmbRotations);
    dropDown(gridArticoli, Articolo::Destinazione, cmbDestinazioni);
    dropDown(gridArticoli, Articolo::Cliente, cmbClienti);

    navContainer->setTextSelTutti(QStringLiteral("Sel. tutti"));
    navContainer->setTextDeselTutti(QStringLiteral("Desel. tutti"));
    navMagazzino->setTextSelTutti(QStringLiteral("Sel. tutti"));
    navMagazzino->setTextDeselTutti(QStringLiteral("Desel. tutti"));
    navMagazzino->setDisplayOrderMaps(true);
    navArticoli->setDisplayCaricaMagazzino(true);
    navArticoli->setDisplayCalcolaPezzi(true);
    navArticoli->setDisplaySelTutti(false);
}

void fMain::connectWarehouseEvents() {
    connect(gridCamion, &DataGrid::afterColEdit, this, &fMain::gridCamion_AfterColEdit);
    connect(gridCamion, &DataGrid::beforeColUpdate, this, &fMain::gridCamion_BeforeColUpdate);
    connect(gridCamion, &DataGrid::buttonClick, this, &fMain::gridCamion_ButtonClick);
    connect(gridCamion, &DataGrid::error, this, &fMain::gridCamion_Error);
    connect(gridCamion, &DataGrid::filterChange, this, &fMain::gridCamion_FilterChange);
    connect(gridCamion, &DataGrid::formatText, this, &fMain::gridCamion_FormatText);
    connect(gridCamion, &DataGrid::mouseMove, this, &fMain::gridCamion_MouseMove);

    connect(gridPallet, &DataGrid::unboundColumnFetch, this, &fMain::gridPallet_UnboundColumnFetch);
    connect(gridPallet, &DataGrid::afterColEdit, this, &fMain::gridPallet_AfterColEdit);
    connect(gridPallet, &DataGrid::beforeColUpdate, this, &fMain::gridPallet_BeforeColUpdate);
    connect(gridPallet, &DataGrid::buttonClick, this, &fMain::gridPallet_ButtonClick);
    connect(gridPallet, &DataGrid::error, this, &fMain::gridPallet_Error);
    connect(gridPallet, &DataGrid::fetchCellStyle, this, &fMain::gridPallet_FetchCellStyle);
    connect(gridPallet, &DataGrid::filterChange, this, &fMain::gridPallet_FilterChange);
    connect(gridPallet, &DataGrid::formatText, this, &fMain::gridPallet_FormatText);
    connect(gridPallet, &DataGrid::mouseMove, this, &fMain::gridPallet_MouseMove);
    connect(gridPallet, &DataGrid::rowColChange, this, &fMain::gridPallet_RowColChange);

    connect(gridArticoli, &DataGrid::afterColEdit, this, &fMain::gridArticoli_AfterColEdit);
    connect(gridArticoli, &DataGrid::beforeColUpdate, this, &fMain::gridArticoli_BeforeColUpdate);
    connect(gridArticoli, &DataGrid::error, this, &fMain::gridArticoli_Error);
    connect(gridArticoli, &DataGrid::filterChange, this, &fMain::gridArticoli_FilterChange);
    connect(gridArticoli, &DataGrid::formatText, this, &fMain::gridArticoli_FormatText);
    connect(gridArticoli, &DataGrid::mouseMove, this, &fMain::gridArticoli_MouseMove);
    connect(gridArticoli, &DataGrid::rowColChange, this, &fMain::gridArticoli_RowColChange);

    using Trackpane::NavBar;
    connectBar(navContainer, {{&NavBar::Aggiungi, &fMain::navContainer_Aggiungi},
                              {&NavBar::Inizio, &fMain::navContainer_Inizio},
                              {&NavBar::Indietro, &fMain::navContainer_Indietro},
                              {&NavBar::Avanti, &fMain::navContainer_Avanti},
                              {&NavBar::Ultimo, &fMain::navContainer_Ultimo},
                              {&NavBar::SelezionaTutti, &fMain::navContainer_SelezionaTutti},
                              {&NavBar::DeselezionaTutti, &fMain::navContainer_DeselezionaTutti},
                              {&NavBar::AzzeraQuantita, &fMain::navContainer_AzzeraQuantita},
                              {&NavBar::Elimina, &fMain::navContainer_Elimina},
                              {&NavBar::EliminaTutti, &fMain::navContainer_EliminaTutti},
                              {&NavBar::NoFilter, &fMain::navContainer_NoFilter},
                              {&NavBar::EsportaExcel, &fMain::navContainer_EsportaExcel}});
    connect(navContainer, &NavBar::MouseIn, this, &fMain::navContainer_MouseIn);

    connectBar(navMagazzino, {{&NavBar::Aggiungi, &fMain::navMagazzino_Aggiungi},
                              {&NavBar::Inizio, &fMain::navMagazzino_Inizio},
                              {&NavBar::Indietro, &fMain::navMagazzino_Indietro},
                              {&NavBar::Avanti, &fMain::navMagazzino_Avanti},
                              {&NavBar::Ultimo, &fMain::navMagazzino_Ultimo},
                              {&NavBar::SelezionaTutti, &fMain::navMagazzino_SelezionaTutti},
                              {&NavBar::DeselezionaTutti, &fMain::navMagazzino_DeselezionaTutti},
                              {&NavBar::AzzeraQuantita, &fMain::navMagazzino_AzzeraQuantita},
                              {&NavBar::AzzeraOrdinamento, &fMain::navMagazzino_AzzeraOrdinamento},
                              {&NavBar::Elimina, &fMain::navMagazzino_Elimina},
                              {&NavBar::EliminaTutti, &fMain::navMagazzino_EliminaTutti},
                              {&NavBar::NoFilter, &fMain::navMagazzino_NoFilter},
                              {&NavBar::EsportaExcel, &fMain::navMagazzino_EsportaExcel}});
    connect(navMagazzino, &NavBar::MouseIn, this, &fMain::navMagazzino_MouseIn);

    connectBar(navArticoli, {{&NavBar::Aggiungi, &fMain::navArticoli_Aggiungi},
                             {&NavBar::Inizio, &fMain::navArticoli_Inizio},
                             {&NavBar::Indietro, &fMain::navArticoli_Indietro},
                             {&NavBar::Avanti, &fMain::navArticoli_Avanti},
                             {&NavBar::Ultimo, &fMain::navArticoli_Ultimo},
                             {&NavBar::Elimina, &fMain::navArticoli_Elimina},
                             {&NavBar::EliminaTutti, &fMain::navArticoli_EliminaTutti},
                             {&NavBar::NoFilter, &fMain::navArticoli_NoFilter},
                             {&NavBar::EsportaExcel, &fMain::navArticoli_EsportaExcel},
                             {&NavBar::CaricaMagazzino, &fMain::navArticoli_CaricaMagazzino},
                             {&NavBar::CalcolaPezzi, &fMain::navArticoli_CalcolaPezzi}});
    connect(navArticoli, &NavBar::MouseIn, this, &fMain::navArticoli_MouseIn);
}

void fMain::rstContainers_MoveComplete() {
    keepOnARow(rstContainers.get());
}

void fMain::rstBoxes_MoveComplete() {
    if (bSelezioneInCorso)
        return;
    watchPalletRows();
    keepOnARow(rstBoxes.get());
}

void fMain::rstArticoli_MoveComplete() {
    keepOnARow(rstArticoli.get());
}

void fMain::watchPalletRows() {
    if (!rstBoxes || rstBoxes.get() == m_watchedBoxes)
        return;
    // A new pallet recordset: rows the selection names may be gone.
    m_watchedBoxes = rstBoxes.get();
    DropGoneSelection();
    connect(rstBoxes.get(), &jet::Recordset::RecordsetChanged, this, [this](jet::EventReason r) {
        if (r == jet::adRsnRequery || r == jet::adRsnResynch)
            DropGoneSelection();
    });
    connect(rstBoxes.get(), &jet::Recordset::RecordChanged, this, [this](jet::EventReason r, long) {
        if (r == jet::adRsnDelete)
            DropGoneSelection();
    });
}

void fMain::DropGoneSelection() {
    ResumeNext skip;
    skip.step([&] {
        // The rows the entries name are looked up; an empty selection has
        // nothing to look up.
        if (rstBoxes && dicMagId && dicMagSel)
            PalletSelection::dropGone(*dicMagId, *dicMagSel, *rstBoxes);
    });
}
