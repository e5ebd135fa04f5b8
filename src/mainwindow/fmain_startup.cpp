// The window's set-up when it is created, loaded and first painted: the
// grid theme and the coloured dividers of the column groups, the panels'
// background, the style and the ribbon from the data folder, the status bar
// and its panes; then activation in client mode, the database pane's
// double-click and the minimum size.
#include "mainwindow/fmain.h"

#include "mainwindow/statuspictures.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/web/desktoplinks.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "startup/csetting.h"
#include "startup/fsplash.h"

#include <QCoreApplication>
#include <QToolButton>

#include <iterator>

namespace {

const QColor kBlue(50, 108, 167);
const QColor kRed(204, 65, 40);
const QColor kGreen(59, 165, 122);
const QColor kSurfaceGrey(245, 245, 245);
const QColor kRowGrey(250, 250, 250);
const QColor kLineGrey(220, 220, 220);
const QColor kMarkGreen(210, 255, 170);

// The splash's step once the window's grids are coloured, which its
// building moves towards (showBuildProgress), and the share of that
// building done once they are.
constexpr int kGridsColouredStep = 9;
constexpr double kGridsColouredShare = 0.95;

// Minimum outer size of the window in twips.
constexpr int kMinWidthTwips = 13800;
constexpr int kMinHeightTwips = 7500;

void yieldAndProgress(int value) {
    QCoreApplication::processEvents();
    fSplash::SetProgress(value);
}

} // namespace

void fMain::Form_Initialize() {
    Procedure proc(QStringLiteral("fMain.Form_Initialize"));
    proc.run([&] {
        proc.at(1000);
        DataGrid* const grids[] = {gridArticoli, gridPallet,    gridPdc,   gridPdcC,
                                   gridPdcB,     gridProvince,  gridColor, gridClienti,
                                   gridCountry,  gridOptimCont, gridOptim, gridCamion};
        for (size_t i = 0; i < std::size(grids); ++i) {
            ColoraGrid(grids[i]);
            showBuildProgress(kGridsDesignedShare + (kGridsColouredShare - kGridsDesignedShare) *
                                                        double(i + 1) / double(std::size(grids)));
        }
        proc.at(1005);
        addGroupDividers();
        proc.at(1010);
        // Both button columns of the customers show one picture.
        if (DataGridColumn* geo = gridClienti->column(18))
            if (DataGridColumn* create = gridClienti->column(20))
                create->setButton(geo->hasButton() || create->hasButton());
        proc.at(1015);
        // The panels take the window's own background, whatever their design.
        for (QWidget* panel : {picArticoli, picCamion, picClienti, picColor, picCountry, picOptim,
                               picOptimToolbar, picPallet, picPDC, picPosAzienda, picProvince})
            panel->setBackgroundRole(QPalette::Button);
        yieldAndProgress(kGridsColouredStep);
        proc.at(1020);
        QString error;
        if (!CommandBars::loadStyle(bMain::sPathDati + QStringLiteral("StyleBrimlo.dll"),
                                    QStringLiteral("Office2010Silver.ini"), &error))
            throw AppError(error);
        proc.at(1025);
        RefreshCommandBars();
    });

    // A ribbon that cannot be loaded is reported with the file's name; the
    // window still gets its status bar and the route reset, so it stays
    // usable through its panels.
    Procedure ribbon(QStringLiteral("fMain.Form_Initialize"));
    ribbon.run([&] {
        ribbon.at(1030);
        QString error;
        if (!CmdBars->loadDesignerBars(bMain::sPathDati + QStringLiteral("Layout.dll"), &error))
            throw AppError(error);
        ribbon.at(1035);
        ::RibbonBar* bar = RibbonBar();
        bar->selectTab(0);
        bar->setMinimized(false);
        bar->setSystemCaption(QStringLiteral("File"));
        ribbon.at(1040);
        // The combos show the stored choice from the start, so a close can
        // never store the definition's defaults over it.
        SetComboDatabaseChoose();
    });

    Procedure rest(QStringLiteral("fMain.Form_Initialize"));
    rest.run([&] {
        rest.at(1045);
        yieldAndProgress(14);
        rest.at(1050);
        BringToFront(picCamion);
        yieldAndProgress(19);
        rest.at(1055);
        setUpStatusBar();
        rest.at(1060);
        bFunction::CambiaTitolo();
    });
}

void fMain::showBuildProgress(double share) {
    if (fSplash::Current() == nullptr)
        return;
    fSplash::ShowShareTowards(kGridsColouredStep, share);
    QCoreApplication::processEvents();
}

void fMain::setUpStatusBar() {
    stBar = CmdBars->statusBar();
    stBar->removeAll();
    CmdBars->setStatusBarVisible(true);

    StatusBarPane* hints = stBar->addPane(0);
    hints->setPaneWidth(50);
    hints->setStretching(true);
    hints->setIcon(StatusPictures::kHints, CmdBars->image(StatusPictures::kHints));

    StatusBarPane* database = stBar->addPane(1);
    database->setPaneWidth(130);
    if (bMain::nDbCondiviso != 0) {
        database->setText(QStringLiteral("Database Condiviso"));
        database->setTipText(bMain::sDbDefault);
        database->setIcon(StatusPictures::kSharedDatabase,
                          CmdBars->image(StatusPictures::kSharedDatabase));
    } else {
        database->setText(QStringLiteral("Database Locale"));
        database->setTipText(bMain::sDbLocale);
        database->setIcon(StatusPictures::kLocalDatabase,
                          CmdBars->image(StatusPictures::kLocalDatabase));
    }
    stBar->addPane(2)->setPaneWidth(30);
    yieldAndProgress(24);

    prgPane = stBar->addProgressPane(103);
    prgPane->setPaneWidth(150);
    prgPane->setValue(0);
    yieldAndProgress(28);

    stBar->addPane(4)->setPaneWidth(10);
    StatusBarPane* route = stBar->addPane(5);
    route->setText(QStringLiteral("Nessun percorso"));
    route->setPaneWidth(230);
    AzzeraPercorso();
    stBar->addIndicatorPane(StatusBar::CapsLockPane);
    stBar->addIndicatorPane(StatusBar::NumLockPane);
    stBar->addIndicatorPane(StatusBar::ScrollLockPane);
    connect(stBar, &StatusBar::paneDoubleClicked, this, &fMain::stBar_PaneDblClick,
            Qt::UniqueConnection);
}

void fMain::addGroupDividers() {
    const struct {
        DataGrid* grid;
        int column;
        QColor colour;
    } dividers[] = {
        {gridCamion, 2, kBlue},     {gridCamion, 5, kRed},       {gridCamion, 6, kRed},
        {gridPallet, 3, kBlue},     {gridPallet, 6, kRed},       {gridPallet, 7, kRed},
        {gridArticoli, 1, kBlue},   {gridArticoli, 4, kRed},     {gridArticoli, 5, kRed},
        {gridArticoli, 7, kGreen},  {gridArticoli, 10, kGreen},  {gridArticoli, 13, kBlue},
        {gridOptimCont, 2, kBlue},  {gridOptimCont, 3, kRed},    {gridOptimCont, 6, kRed},
        {gridOptimCont, 9, kGreen}, {gridOptimCont, 10, kGreen}, {gridOptim, 4, kBlue},
        {gridOptim, 7, kBlue},      {gridOptim, 10, kBlue},      {gridOptim, 13, kGreen},
        {gridOptim, 14, kGreen},    {gridPdc, 5, kBlue},         {gridPdc, 9, kBlue},
        {gridPdcC, 3, kRed},        {gridPdcC, 6, kRed},         {gridPdcC, 8, kBlue},
        {gridPdcB, 6, kBlue},       {gridPdcB, 13, kBlue},       {gridPdcB, 18, kBlue},
        {gridPdcB, 20, kGreen},     {gridPdcB, 21, kGreen},      {gridPdcB, 25, kBlue},
    };
    for (const auto& divider : dividers) {
        // A grid whose design has fewer columns keeps its plain dividers.
        if (DataGridColumn* column = divider.grid->column(divider.column))
            column->setDividerColor(divider.colour);
    }
}

void fMain::ColoraGrid(DataGrid* grid) {
    Procedure proc(QStringLiteral("fMain.ColoraGrid"));
    proc.run([&] {
        proc.at(1000);
        grid->setRowHeight(20);
        grid->setSurfaceColor(kSurfaceGrey);
        proc.at(1005);
        grid->setLineColor(kLineGrey);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->column(c)->setDividerColor(kLineGrey);
        proc.at(1010);
        grid->setRowColors(Qt::white, kRowGrey);
        proc.at(1015);
        grid->setMarqueeColor(kMarkGreen);
    });
}

void fMain::Form_Load() {
    Procedure proc(QStringLiteral("fMain.Form_Load"));
    proc.run([&] {
        proc.at(1000);
        RefreshCommandBars();
    });
}

void fMain::Form_Paint() {
    if (!bMain::bPrimoPaint)
        return;
    Procedure proc(QStringLiteral("fMain.Form_Paint"));
    proc.run([&] {
        proc.at(1000);
        RefreshCommandBars();
    });
    bMain::bPrimoPaint = false;
}

void fMain::RefreshCommandBars() {
    Procedure proc(QStringLiteral("fMain.RefreshCommandBars"));
    proc.run([&] {
        proc.at(1000);
        CmdBars->refreshMetrics();
        proc.at(1005);
        CmdBars->recalcLayout();
    });
}

::RibbonBar* fMain::RibbonBar() {
    Procedure proc(QStringLiteral("fMain.RibbonBar"));
    return proc.run(static_cast<::RibbonBar*>(nullptr), [&] {
        proc.at(1000);
        return CmdBars->ribbonBar();
    });
}

void fMain::Form_Resize() {
    ResumeNext skip;
    // The minimum outer size, frame included, each dimension on its own.
    skip.step([&] {
        const int minWidth = kMinWidthTwips / cSetting::TwipsPerPixelX();
        const int minHeight = kMinHeightTwips / cSetting::TwipsPerPixelY();
        const QSize frame = frameGeometry().size() - geometry().size();
        if (isMinimized() || isMaximized() || isFullScreen())
            return;
        if (frameGeometry().width() < minWidth)
            resize(minWidth - frame.width(), height());
        if (frameGeometry().height() < minHeight)
            resize(width(), minHeight - frame.height());
    });
}

void fMain::Form_Activate() {
    if (!bMain::bClientMode)
        return;
    ResumeNext skip;
    for (int id : {1038, 1040})
        skip.step([&] {
            if (CommandBarControl* control = CmdBars->findControl(0, id))
                control->setVisible(false);
        });
}

void fMain::stBar_PaneDblClick(StatusBarPane* Pane) {
    Procedure proc(QStringLiteral("fMain.stBar_PaneDblClick"));
    proc.run([&] {
        proc.at(1000);
        if (Pane == nullptr || Pane->id() != 1)
            return;
        proc.at(1005);
        const QString folder = bFunction::pathOfFile(Pane->tipText());
        web::openInDefaultProgram(folder);
    });
}
