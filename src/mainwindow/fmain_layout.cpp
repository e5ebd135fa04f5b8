// The panel layout: every panel, the one in front and those behind it alike,
// takes the free rectangle of the command bars, and the controls inside each
// are arranged from the split positions the controls hold. Nothing is
// clamped here; a step whose size would be negative is skipped and the
// control keeps its previous size.
#include "mainwindow/fmain.h"

#include "mainwindow/panelgeometry.h"
#include "mainwindow/splitbar.h"
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "platform/grid/datagrid.h"

#include <QGroupBox>
#include <QScrollArea>

using namespace PanelGeometry;

namespace {

// A grid over its navigation bar, filling the panel.
void arrangeGridPanel(QWidget* panel, QWidget* grid, QWidget* bar) {
    setTop(grid, 0);
    setLeft(grid, 0);
    setWidth(grid, panel->width());
    setHeight(grid, panel->height() - bar->height());
    setLeft(bar, 0);
    setTop(bar, grid->height());
}

} // namespace

void fMain::CmdBars_ResizeClient(int Left, int Top, int Right, int Bottom) {
    const std::array<QWidget*, 10> panels = Panels();
    for (QWidget* panel : panels) {
        panel->move(Left, Top);
        setWidth(panel, Right - Left);
        setHeight(panel, Bottom - Top);

        if (panel == picCamion)
            arrangeGridPanel(panel, gridCamion, navContainer);
        else if (panel == picArticoli)
            arrangeGridPanel(panel, gridArticoli, navArticoli);
        else if (panel == picPallet)
            arrangeGridPanel(panel, gridPallet, navMagazzino);
        else if (panel == picProvince)
            arrangeGridPanel(panel, gridProvince, navDestinazioni);
        else if (panel == picCountry)
            arrangeGridPanel(panel, gridCountry, navNazioni);
        else if (panel == picColor)
            arrangeGridPanel(panel, gridColor, navColori);
        else if (panel == picClienti)
            arrangeGridPanel(panel, gridClienti, navClienti);
        else if (panel == picPosAzienda) {
            setTop(rqdPosAzienda, 0);
            setLeft(rqdPosAzienda, 0);
            setWidth(rqdPosAzienda, panel->width());
            setHeight(rqdPosAzienda, panel->height());
            // The map keeps its place and ends 5 pixels inside the panel.
            if (webAzienda) {
                setWidth(webAzienda, panel->width() - 5 - webAzienda->x());
                setHeight(webAzienda, panel->height() - 5 - webAzienda->y());
            }
            // The column of the card's fields ends where the map ends, and
            // scrolls what lies below.
            setHeight(scrDatiAzienda, panel->height() - 5 - scrDatiAzienda->y());
        } else if (panel == picOptim) {
            setTop(gridOptimCont, 0);
            setLeft(gridOptimCont, 0);
            setWidth(gridOptimCont, panel->width());
            setLeft(bckSeparator, 0);
            setTop(bckSeparator, gridOptimCont->height());
            setWidth(bckSeparator, panel->width());
            setTop(gridOptim, gridOptimCont->height() + bckSeparator->height());
            setLeft(gridOptim, 0);
            setWidth(gridOptim, panel->width());
            setHeight(gridOptim, panel->height() - picOptimToolbar->height() -
                                     gridOptimCont->height() - bckSeparator->height());
            setLeft(picOptimToolbar, 0);
            setTop(picOptimToolbar,
                   gridOptim->height() + gridOptimCont->height() + bckSeparator->height());
            setWidth(picOptimToolbar, gridOptim->width());
        } else if (panel == picPDC) {
            setTop(gridPdc, 0);
            setLeft(gridPdc, 0);
            setWidth(gridPdc, bckSepPdc->x());
            setHeight(gridPdc, panel->height() - navPdc->height());
            setLeft(navPdc, 0);
            setTop(navPdc, gridPdc->y() + gridPdc->height());
            setTop(bckSepPdc, 0);
            setHeight(bckSepPdc, panel->height());
            setTop(gridPdcC, 0);
            setLeft(gridPdcC, gridPdc->width() + gridPdc->x() + bckSepPdc->width());
            setWidth(gridPdcC, panel->width() - bckSepPdc->x() - bckSepPdc->width());
            setLeft(bckSepPdcH, gridPdcC->x());
            setTop(bckSepPdcH, gridPdcC->height());
            setWidth(bckSepPdcH, gridPdcC->width());
            setTop(gridPdcB, bckSepPdcH->y() + bckSepPdcH->height());
            setLeft(gridPdcB, gridPdcC->x());
            setWidth(gridPdcB, gridPdcC->width());
            setHeight(gridPdcB, panel->height() - gridPdcC->height() - bckSepPdcH->height());
        }
    }
}
