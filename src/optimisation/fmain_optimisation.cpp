// The column layouts of the result and load-plan grids, the count of the
// available container types, and the record moves that narrow each
// load-plan detail grid to its master row.
#include "mainwindow/fmain.h"

#include "mainwindow/griddesign.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

namespace {

// Numbers stand to the right, as in the warehouse grids, and a shown column
// is never narrower than its caption, nor, for numbers, than a value of its
// format with five whole digits (eight for a colour number): a number cut
// short would read as another number.
void finishColumns(DataGrid* grid) {
    // Widths are measured in the grid's own font, so the result follows a font change made before
    // this call.
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        DataGridColumn* column = grid->column(c);
        if (!column->isVisible())
            continue;
        // A column counts as a number column when its format is "General Number" or starts with
        // '0'. Other formats such as "Standard", "General Date", "Short Time", "FormatText Event"
        // and "" keep their alignment and measure only their caption.
        const QString format = column->numberFormat();
        QString widest = column->caption();
        if (format == u"General Number" || format.startsWith(u'0')) {
            column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The sample number for "General Number" is "99999999". Otherwise it is five nines
            // plus a comma and one nine per decimal of the format. For example, "0.000" has its
            // point at 1 and size 5, which gives three decimals and "99999,999". "0" gives
            // "99999".
            const qsizetype point = format.indexOf(u'.');
            const QString number =
                format == u"General Number"
                    ? QStringLiteral("99999999")
                    : QStringLiteral("99999") +
                          (point < 0 ? QString() : u',' + QString(format.size() - point - 1, u'9'));
            if (metrics.horizontalAdvance(number) > metrics.horizontalAdvance(widest))
                widest = number;
        }
        // A width only grows: the widest text plus 12 pixels replaces it only when that is larger.
        // Hidden columns were skipped, so their design width stays as it is.
        column->setWidth(qMax(column->width(), metrics.horizontalAdvance(widest) + 12));
    }
}

} // namespace

// The order of the entries below fixes the column indexes the load-plan handlers test. In gridPdc,
// 5 and 6 are the dates and 10 the customer code. In gridPdcC, 8 is the usage and 9 and 10 the
// loading sides. In gridPdcB, 6 is the colour. Inserting or moving an entry shifts all of them.
void fMain::designOptimisationGrids() {
    gridOptimCont->setSplitCaption(QStringLiteral("Container utilizzati"));
    GridDesign::setColumns(
        gridOptimCont, {
                           {"ID", "MG07_ID", "General Number", 124, true},
                           {"Ordine", "MG07_CONTCOUNT", "0", 60, false},
                           {"Nome camion", "MG07_CONTNAME", "", 100, false},
                           {"Numero camon", "MG07_CONTNUM", "0", 100, false},
                           {"Lunghezza", "MG07_LENGTH", "General Number", 90, false},
                           {"Larghezza", "MG07_WIDTH", "General Number", 90, false},
                           {"Altezza", "MG07_HIEGHT", "General Number", 90, false},
                           {"Max peso (kg)", "MG07_MAXWEIGHT", "General Number", 95, false},
                           {"Peso (kg)", "MG07_PESOUTILIZZATO", "General Number", 74, false},
                           {"Lato di carico", "MG07_LATOCARICO", "FormatText Event", 90, false},
                           {"Inzio carico da", "MG07_LATOINIZIO", "FormatText Event", 95, false},
                           {"Costo medio", "MG07_COSTO", "0.00", 90, false},
                           {"% utilizzato", "MG07_PERCUSO", "0.000", 70, false},
                           {"Volume (m³)", "MG07_METRICUBI", "0.000", 93, false},
                       });

    gridOptim->setSplitCaption(QStringLiteral("Pallet ottimizzati"));
    GridDesign::setColumns(gridOptim,
                           {
                               {"ID", "MG04_ID", "General Number", 0, true},
                               {"MG04_CONTID_MG01", "MG04_CONTID_MG01", "0", 0, true},
                               {"MG04_CONTNUM", "MG04_CONTNUM", "0", 0, true},
                               {"Ord. carico", "MG04_ORDER", "General Number", 70, false},
                               {"Codice", "MG04_BOXCODE", "", 90, false},
                               {"Pos. X", "MG04_POSX", "General Number", 60, false},
                               {"Pos. Y", "MG04_POSZ", "General Number", 60, false},
                               {"Pos. Z", "MG04_POSY", "General Number", 60, false},
                               {"Lunghezza", "MG04_LENGTH", "General Number", 75, false},
                               {"Larghezza", "MG04_WIDTH", "General Number", 75, false},
                               {"Altezza", "MG04_HEIGHT", "General Number", 60, false},
                               {"Peso (kg)", "MG04_WEIGHT", "General Number", 75, false},
                               {"% su vol. totale", "MG04_PERCVOLUME", "0.000", 105, false},
                               {"% su vol. utilizzato", "MG04_PERCUSO", "0.000", 120, false},
                               {"Incidenza", "MG04_INCIDENZA", "0.00000", 70, false},
                               {"Colore", "MG04_BOXCOLOR", "General Number", 65, false},
                               {"Pezzi x Pallet", "MG04_PZXPALLET", "0", 90, false},
                               {"Incidenza Pezzo", "MG04_INCPEZZO", "0.00000", 105, false},
                               {"Valore pallet", "MG04_VALORE", "0.0000", 90, false},
                           });

    // The usage bands and the box colour are painted per cell.
    gridOptimCont->column(12)->setFetchStyle(true);
    // The colour column of gridOptim is found by its field, so its painting does not depend on its
    // position.
    for (int c = 0; c < gridOptim->columnCount(); ++c)
        if (gridOptim->column(c)->dataField() == QLatin1String("MG04_BOXCOLOR"))
            gridOptim->column(c)->setFetchStyle(true);

    gridPdc->setSplitCaption(QStringLiteral("Piani di Carico"));
    gridPdc->setFilterBar(true);
    GridDesign::setColumns(gridPdc,
                           {
                               {"PC01_ID", "PC01_ID", "General Number", 0, true},
                               {"Num.", "PC01_NUM", "0", 45, false},
                               {"Anno", "PC01_ANNO", "0", 0, true},
                               {"PC01_DATAREG", "PC01_DATAREG", "General Number", 0, true},
                               {"PC01_ORAREG", "PC01_ORAREG", "General Number", 0, true},
                               {"Data PDC", "PC01_DATAPDC", "General Date", 96, false},
                               {"Data Sped.", "PC01_DATASPED", "General Date", 95, false},
                               {"Ora Sped.", "PC01_ORASPED", "Short Time", 0, true},
                               {"ID cliente", "PC01_IDCLIENTE_AN04", "0", 0, true},
                               {"Costo", "PC01_COSTOSPED", "0.00", 70, false},
                               {"Cod. Cliente", "PC01_CODICE_AN04", "Standard", 80, false},
                               {"Rag. Soc. Cliente", "PC01_RAGSOC_AN04", "Standard", 120, false},
                           });

    // The two date columns get cell buttons that open the calendar through gridPdc_ButtonClick.
    // The customer code column gets the cmbClienti drop-down.
    gridPdc->column(5)->setButton(true);
    gridPdc->column(6)->setButton(true);
    gridPdc->column(10)->setDropDown(cmbClienti);

    gridPdcC->setSplitCaption(QStringLiteral("Container utilizzati"));
    gridPdcC->setFilterBar(true);
    GridDesign::setColumns(
        gridPdcC, {
                      {"PC02_ID", "PC02_ID", "General Number", 0, true},
                      {"Ordine", "PC02_CONTCOUNT", "0", 60, false},
                      {"Nome", "PC02_CONTNAME", "Standard", 120, false},
                      {"Num.", "PC02_CONTNUM", "0", 40, false},
                      {"Lung.", "PC02_LENGTH", "General Number", 60, false},
                      {"Larg.", "PC02_WIDTH", "General Number", 60, false},
                      {"Alt.", "PC02_HIEGHT", "General Number", 60, false},
                      {"Costo", "PC02_COSTO", "0.00", 60, false},
                      {"% utilizzato", "PC02_PERCUSO", "0.000", 87, false},
                      {"Lato di carico", "PC02_LATOCARICO", "FormatText Event", 90, false},
                      {"Inizio carico da", "PC02_LATOINIZIO", "FormatText Event", 90, false},
                      {"Max Peso (kg)", "PC02_MAXWEIGHT", "General Number", 96, false},
                      {"Peso (kg)", "PC02_PESOUTILIZZATO", "General Number", 76, false},
                      {"Volume (m³)", "PC02_METRICUBI", "0.000", 101, false},
                  });

    // The container list cannot be edited: only the plan list takes edits, checked in
    // gridPdc_BeforeColUpdate.
    gridPdcC->setAllowUpdate(false);
    // The usage column is painted by gridPdcC_FetchCellStyle.
    gridPdcC->column(8)->setFetchStyle(true);

    gridPdcB->setSplitCaption(QStringLiteral("Pallet ottimizzati"));
    gridPdcB->setFilterBar(true);
    GridDesign::setColumns(gridPdcB,
                           {
                               {"PC03_ID", "PC03_ID", "0", 0, true},
                               {"PC03_ID_PC01", "PC03_ID_PC01", "0", 0, true},
                               {"PC03_ID_PC02", "PC03_ID_PC02", "0", 0, true},
                               {"Order", "PC03_ORDER", "0", 50, false},
                               {"PC03_BOXID_MG02", "PC03_BOXID_MG02", "0", 0, true},
                               {"Codice", "PC03_BOXCODE", "Standard", 70, false},
                               {"Colore", "PC03_BOXCOLOR", "0", 70, false},
                               {"PC03_CONTID_MG01", "PC03_CONTID_MG01", "0", 0, true},
                               {"PC03_CONTNAME", "PC03_CONTNAME", "Standard", 0, true},
                               {"PC03_CONTNUM", "PC03_CONTNUM", "0", 0, true},
                               {"PC03_CONTCOUNT", "PC03_CONTCOUNT", "0", 0, true},
                               {"Pos.X", "PC03_POSX", "0", 50, false},
                               {"Pos.Y", "PC03_POSY", "0", 50, false},
                               {"Pos.Z", "PC03_POSZ", "0", 50, false},
                               {"PC03_STEPVIEWX", "PC03_STEPVIEWX", "0", 0, true},
                               {"PC03_STEPVIEWY", "PC03_STEPVIEWY", "0", 0, true},
                               {"Lunghezza", "PC03_LENGTH", "0", 80, false},
                               {"Larghezza", "PC03_WIDTH", "0", 80, false},
                               {"Altezza", "PC03_HEIGHT", "0", 60, false},
                               {"% volume", "PC03_PERCVOLUME", "0.000", 65, false},
                               {"% uso", "PC03_PERCUSO", "0.000", 60, false},
                               {"Incidenza", "PC03_INCIDENZA", "0.000", 70, false},
                               {"Destinazione", "PC03_DESTIN", "Standard", 80, false},
                               {"PC03_LATITUDE", "PC03_LATITUDE", "General Number", 0, true},
                               {"PC03_LONGITUDE", "PC03_LONGITUDE", "General Number", 0, true},
                               {"Peso (kg)", "PC03_WEIGHT", "0", 60, false},
                               {"Orig.nome", "PC03_ORIGNAME", "Standard", 0, true},
                               {"Orig.lung.", "PC03_ORIGLENGTH", "0", 0, true},
                               {"Orig.larg.", "PC03_ORIGWIDTH", "0", 0, true},
                               {"Orig.alt.", "PC03_ORIGHEIGHT", "0", 0, true},
                               {"Pezzi x Pallet", "PC03_PZXPALLET", "0", 90, false},
                               {"Incidenza Pezzo", "PC03_INCPEZZO", "0.000", 110, false},
                               {"Valore pallet", "PC03_VALORE", "0.0000", 90, false},
                           });
    // The box list cannot be edited either.
    gridPdcB->setAllowUpdate(false);
    // The colour column is painted from its number by gridPdcB_FetchCellStyle.
    gridPdcB->column(6)->setFetchStyle(true);

    // This runs last, because it reads the formats, captions and visibility that setColumns has
    // just set.
    for (DataGrid* grid : {gridOptimCont, gridOptim, gridPdc, gridPdcC, gridPdcB})
        finishColumns(grid);
}

long fMain::GetNumContScelti() {
    Procedure proc(QStringLiteral("fMain.GetNumContScelti"));
    return proc.run(0L, [&] {
        proc.at(1000);
        // The count is taken on a clone, so the container grid's recordset keeps its own filter
        // and current row.
        std::shared_ptr<jet::Recordset> clone = rstContainers->Clone();
        // Containers whose MG01_DISPONIBILE is true are the ones counted as available.
        clone->setFilter(QStringLiteral(" MG01_DISPONIBILE = True "));
        // The count is that of the filtered clone, that is, only the available containers.
        return clone->RecordCount();
    });
}
