// The main window's one instance, its construction and the Qt events that
// carry the window's own events (paint, resize, activation, close).
#include "mainwindow/fmain.h"

#include "mainwindow/rowsattheend.h"
#include "mainwindow/rowsreadapart.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/recordset.h"
#include "services/keyeddictionary.h"

#include <QCloseEvent>
#include <QEvent>

namespace {

fMain* g_instance = nullptr;

} // namespace

fMain* fMain::Instance() {
    if (!g_instance) {
        g_instance = new fMain;
        ServiceHost::install(g_instance);
        g_instance->Form_Initialize();
        g_instance->Form_Load();
    }
    return g_instance;
}

fMain* fMain::Existing() {
    return g_instance;
}

void fMain::Release() {
    delete g_instance;
    g_instance = nullptr;
}

fMain::fMain() {
    setObjectName(QStringLiteral("fMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    TSK = new TaskDialog(this);
    CDL = new FileDialog(this);

    // The command bars own the host's edges; the panels fill what they leave.
    m_panelHost = new QWidget(this);
    m_panelHost->setObjectName(QStringLiteral("picClient"));
    setCentralWidget(m_panelHost);
    CmdBars = new CommandBars(m_panelHost);
    CmdBars->setObjectName(QStringLiteral("CmdBars"));

    // Built at the start while the splash is up, which moves on between
    // the stages by the share of the building each leaves done.
    createPanels();
    showBuildProgress(0.4);
    // The subsystems lay out the grids they own before the theme and the
    // group dividers of the window's initialisation reach their columns.
    designWarehouseGrids();
    showBuildProgress(0.5);
    designCustomerGrids();
    showBuildProgress(0.6);
    designOptimisationGrids();
    designCompanyMap();
    showBuildProgress(kGridsDesignedShare);

    installRowsReaders();
    connectWindowEvents();
    connectWarehouseEvents();
    connectCustomerEvents();
    connectOptimisationEvents();
    connectReportEvents();
}

fMain::~fMain() {
    // Nothing that goes now may still call into the window: the grids tell
    // of their last row change while they are destroyed, the recordsets of
    // their last move.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    for (jet::Recordset* recordset :
         {rstAziende.get(), rstContainers.get(), rstBoxes.get(), rstArticoli.get(),
          rstRotations.get(), rstProvince.get(), rstCountry.get(), rstColor.get(), rstClienti.get(),
          rstLatoDiCarico.get(), rstLatoDiInizio.get(), rstOptimCont.get(), rstOptim.get(),
          rstPdc.get(), rstPdcC.get(), rstPdcB.get()})
        if (recordset)
            disconnect(recordset, nullptr, this, nullptr);
    // The grids and drop-downs go before the recordsets they show, those
    // set aside by a close too.
    delete m_panelHost;
    RowsAtTheEnd::release();
    if (ServiceHost::instance() == this)
        ServiceHost::install(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

void fMain::Show() {
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        show();
    // The planner starts typing at once: the window takes the keys also
    // where no window manager hands them to a new window.
    activateWindow();
}

void fMain::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    Form_Paint();
}

void fMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void fMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void fMain::closeEvent(QCloseEvent* event) {
    if (m_terminated) {
        event->accept();
        return;
    }
    if (closeWaitsForCommands()) {
        event->ignore();
        return;
    }
    if (!saveBeforeClosing()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}
