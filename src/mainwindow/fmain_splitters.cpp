// The splitter bars of the result and load-plan panels. Dragging with the
// left button moves only the bar; the release clamps it into its panel and
// re-arranges the grids beside it.
#include "mainwindow/fmain.h"

#include "mainwindow/panelgeometry.h"
#include "mainwindow/splitbar.h"
#include "platform/grid/datagrid.h"
#include "services/procedure.h"

using namespace PanelGeometry;

namespace {

// The bar follows the pointer, which stays at the grab offset inside it; the
// move that sets the offset does not move the bar.
int dragged(int button, float coordinate, float& offset, int position) {
    if (button != 1)
        return position;
    if (offset == 0)
        offset = coordinate;
    return int(coordinate - offset + float(position));
}

// First the minimum, then the maximum, which wins when they cross.
int clamped(int position, int minimum, int maximum) {
    if (position < minimum)
        position = minimum;
    if (position > maximum)
        position = maximum;
    return position;
}

} // namespace

void fMain::bckSeparator_MouseMove(int Button, int, float, float Y) {
    Procedure proc(QStringLiteral("fMain.bckSeparator_MouseMove"));
    proc.run([&] {
        proc.at(1000);
        setTop(bckSeparator, dragged(Button, Y, nOffsetSeparator, bckSeparator->y()));
    });
}

void fMain::bckSeparator_MouseUp(int, int, float, float) {
    Procedure proc(QStringLiteral("fMain.bckSeparator_MouseUp"));
    proc.run([&] {
        proc.at(1000);
        setTop(bckSeparator, clamped(bckSeparator->y(), 100,
                                     picOptim->height() - picOptimToolbar->height() - 100));
        proc.at(1005);
        setHeight(gridOptimCont, gridOptimCont->y() + bckSeparator->y());
        setTop(gridOptim, gridOptimCont->height() + bckSeparator->height());
        setHeight(gridOptim, std::max(0, picOptim->height() - picOptimToolbar->height() -
                                             gridOptimCont->height() - bckSeparator->height()));
    });
}

void fMain::bckSepPdc_MouseMove(int Button, int, float X, float) {
    Procedure proc(QStringLiteral("fMain.bckSepPdc_MouseMove"));
    proc.run([&] {
        proc.at(1000);
        setLeft(bckSepPdc, dragged(Button, X, nOffsetSepPdc, bckSepPdc->x()));
    });
}

void fMain::bckSepPdc_MouseUp(int, int, float, float) {
    Procedure proc(QStringLiteral("fMain.bckSepPdc_MouseUp"));
    proc.run([&] {
        proc.at(1000);
        setLeft(bckSepPdc, clamped(bckSepPdc->x(), 206, picPDC->width() - 400));
        proc.at(1005);
        setWidth(gridPdc, gridPdc->x() + bckSepPdc->x());
        setLeft(gridPdcC, gridPdc->width() + gridPdc->x() + bckSepPdc->width());
        setWidth(gridPdcC, picPDC->width() - bckSepPdc->x() - bckSepPdc->width());
        setLeft(bckSepPdcH, gridPdcC->x());
        setWidth(bckSepPdcH, gridPdcC->width());
        setLeft(gridPdcB, gridPdcC->x());
        setWidth(gridPdcB, gridPdcC->width());
    });
}

void fMain::bckSepPdcH_MouseMove(int Button, int, float, float Y) {
    Procedure proc(QStringLiteral("fMain.bckSepPdcH_MouseMove"));
    proc.run([&] {
        proc.at(1000);
        setTop(bckSepPdcH, dragged(Button, Y, nOffsetSepPdcH, bckSepPdcH->y()));
    });
}

void fMain::bckSepPdcH_MouseUp(int, int, float, float) {
    Procedure proc(QStringLiteral("fMain.bckSepPdcH_MouseUp"));
    proc.run([&] {
        proc.at(1000);
        setTop(bckSepPdcH, clamped(bckSepPdcH->y(), 110, picPDC->height() - 150));
        proc.at(1005);
        setHeight(gridPdcC, gridPdcC->y() + bckSepPdcH->y());
        setTop(gridPdcB, bckSepPdcH->y() + bckSepPdcH->height());
        setHeight(gridPdcB,
                  std::max(0, picPDC->height() - gridPdcC->height() - bckSepPdcH->height()));
    });
}
