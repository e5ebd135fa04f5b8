// The result grids of the optimisation panel: the used containers above, the
// boxes of the container on which they stand below; their colour bands, side
// texts and hints; and the toolbar buttons that save and reopen a result.
#include "mainwindow/fmain.h"

#include "optimisation/resultrows.h"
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
#include <QRegularExpression>

namespace {

// The leading number of a cell's text, as the grid shows it; 0 when the text
// does not start with one.
double leadingNumber(QString text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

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
}

void fMain::gridOptimCont_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    Procedure proc(QStringLiteral("fMain.gridOptimCont_FetchCellStyle"));
    proc.run([&] {
        if (Col != 12)
            return;
        // The usage as the grid writes it, with the decimal comma read back.
        QString text = italianText(paintedValue(gridOptimCont, Col, Bookmark));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const double usage = leadingNumber(text);
        if (usage < 0)
            return;
        int colour = 8454016; // 80 and above
        if (usage < 20)
            colour = 8421631;
        else if (usage < 40)
            colour = 8438015;
        else if (usage < 60)
            colour = 8454143;
        else if (usage < 70)
            colour = 16777152;
        else if (usage < 80)
            colour = 16039541;
        style->backColor = ColorPicker::toQColor(colour);
    });
}

void fMain::gridOptimCont_FormatText(int ColIndex, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridOptimCont_FormatText"));
    proc.run([&] {
        if (ColIndex != 9 && ColIndex != 10)
            return;
        const QString code = Value->toString().trimmed();
        if (code == QLatin1String("0"))
            *Value = ColIndex == 9 ? QStringLiteral("Larghezza") : QStringLiteral("Sinistra");
        else if (code == QLatin1String("1"))
            *Value = ColIndex == 9 ? QStringLiteral("Lunghezza") : QStringLiteral("Destra");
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
