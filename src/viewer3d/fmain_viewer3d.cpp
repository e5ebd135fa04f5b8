// fMain: the three-dimensional load viewer's side of the main window — the
// copy of the shown data into the 3D database and the opening of the viewer
// from the result panel (mode 0) and the load-plan panel (mode 1).
#include "mainwindow/fmain.h"

#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/freedmemory.h"
#include "startup/bmain.h"
#include "viewer3d/f3d.h"
#include "viewer3d/transfer3d.h"

bool fMain::TrasferisciDati3D(short mode) {
    Transfer3D::Sources sources;
    sources.cnTemp = bMain::cnTemp;
    sources.cnDati = bMain::cnDati;
    sources.rstOptim = rstOptim.get();
    sources.rstOptimCont = rstOptimCont.get();
    sources.rstPdc = rstPdc.get();
    sources.rstPdcC = rstPdcC.get();
    sources.rstPdcB = rstPdcB.get();
    sources.db3D = bMain::sDb3D;
    return Transfer3D::run(*f3D::Instance(this), mode, sources, *this);
}

void fMain::showViewer3D(short mode) {
    f3D* viewer = f3D::Instance(this);
    viewer->TipoVisualizzazione = mode;
    if (!TrasferisciDati3D(mode)) {
        f3D::Release();
        return;
    }
    // The first touch of the view loads the viewer's window.
    viewer->Draw3D1()->setBackColor(8421504);
    viewer->RefreshContainer3D();
    viewer->exec();
    f3D::Release();
    // The boxes the viewer read are gone with it.
    FreedMemory::giveBack();
}
