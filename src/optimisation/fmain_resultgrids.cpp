// The result grids of the optimisation panel: the used containers above, the
// boxes of the container on which they stand below; their colour bands, side
// texts and hints; and the toolbar buttons that save and reopen a result.
#include "mainwindow/fmain.h"

#include "optimisation/loadingsidetext.h"
#include "optimisation/resultrows.h"
#include "optimisation/usagebands.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"

#include <QPushButton>

namespace {

// The cell's value in the grid for the row being painted.
QVariant paintedValue(DataGrid* grid, int column, const QVariant& bookmark) {
    const int row = grid->rowOfBookmark(bookmark);
    return row < 0 ? QVariant() : grid->cellValue(row, column);
}

QString italianText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber ? QLocale().toString(number, 'f', 3) : value.toString();
}

void showHint(StatusBar* bar, DataGrid* grid) {
    if (bar)
        if (StatusBarPane* hints = bar->pane(0))
            hints->setText(grid->splitCaption());
}

} // namespace

void fMain::connectOptimisationEvents() {
    // The result is the run's own: its grids show it and take no edits.
    gridOptimCont->setAllowUpdate(false);
    gridOptim->setAllowUpdate(false);
    connect(gridOptimCont, &DataGrid::fetchCellStyle, this,
            [this](int column, const QVariant& bookmark, CellStyle* style) {
                gridOptimCont_FetchCellStyle(column, bookmark, style);
            });
    connect(gridOptimCont, &DataGrid::formatText, this,
            [this](int column, QVariant* value) { gridOptimCont_FormatText(column, value); });
    connect(gridOptim, &DataGrid::fetchCellStyle, this,
            [this](int column, const QVariant& bookmark, CellStyle* style) {
                gridOptim_FetchCellStyle(column, bookmark, style);
            });
    connect(gridOptimCont, &DataGrid::mouseMove, this, [this] { showHint(stBar, gridOptimCont); });
    connect(gridOptim, &DataGrid::mouseMove, this, [this] { showHint(stBar, gridOptim); });
    connect(btnOptimSalva, &QPushButton::clicked, this, [this] { btnOptimSalva_Click(); });
    connect(btnOptimApri, &QPushButton::clicked, this, [this] { btnOptimApri_Click(); });
    connect(btnOptimCreaPDC, &QPushButton::clicked, this, [this] { btnOptimCreaPDC_Click(); });
    connectLoadPlanEvents();
}

void fMain::gridOptimCont_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    Procedure proc(QStringLiteral("fMain.gridOptimCont_FetchCellStyle"));
    proc.run([&] {
        if (Col != 12)
            return;
        // The usage as the grid writes it, with the decimal comma read back.
        const int colour = UsageBands::colourOf(
            UsageBands::fromCellText(italianText(paintedValue(gridOptimCont, Col, Bookmark))));
        if (colour < 0)
            return;
        style->backColor = ColorPicker::toQColor(colour);
    });
}

void fMain::gridOptimCont_FormatText(int ColIndex, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridOptimCont_FormatText"));
    proc.run([&] {
        if (ColIndex == 9 || ColIndex == 10)
            LoadingSideText::apply(ColIndex == 10, Value);
    });
}

void fMain::gridOptim_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    Procedure proc(QStringLiteral("fMain.gridOptim_FetchCellStyle"));
    proc.run([&] {
        DataGridColumn* colour = gridOptim->column(Col);
        if (!colour || colour->dataField() != QLatin1String("MG04_BOXCOLOR"))
            return;
        const QVariant value = paintedValue(gridOptim, Col, Bookmark);
        style->backColor = ColorPicker::toQColor(static_cast<int>(value.toLongLong()));
    });
}

void fMain::rstOptimCont_MoveComplete() {
    ResumeNext skip;
    if (bCreazionePdc || !rstOptimCont)
        return;
    jet::Recordset& containers = *rstOptimCont;
    if (containers.BOF() && containers.EOF_())
        return;
    // A move past either end comes back to the row there; the move raises
    // this handler again, which then narrows the boxes.
    if (containers.BOF() && !bOttimizzazione)
        skip.step([&] { containers.MoveFirst(); });
    if (containers.EOF_() && !bOttimizzazione)
        skip.step([&] { containers.MoveLast(); });
    if (bOttimizzazione || containers.BOF() || containers.EOF_() || !rstOptim)
        return;
    skip.step([&] { rstOptim->setFilter(ResultRows::detailFilter(containers)); });
    skip.step([&] { rstOptim->setSort(QStringLiteral(" MG04_ORDER ASC")); });
}

void fMain::rstOptim_MoveComplete() {}

void fMain::btnOptimSalva_Click() {
    Procedure proc(QStringLiteral("fMain.btnOptimSalva_Click"));
    proc.run([&] { bMain::oFunction->SaveOptimize(); });
}

void fMain::btnOptimApri_Click() {
    Procedure proc(QStringLiteral("fMain.btnOptimApri_Click"));
    proc.run([&] { bMain::oFunction->OpenOptimize(); });
}
