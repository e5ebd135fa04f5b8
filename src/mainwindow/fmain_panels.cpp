// The window's design: the ten panels with their grids, navigation bars and
// drop-down lists, the result toolbar, the splitter bars, the company card,
// the colour picker and the calendar. Sizes and places inside the panels are
// set by the layout (fmain_layout.cpp); what is fixed here is the design.
#include "mainwindow/fmain.h"

#include "mainwindow/buttonrow.h"
#include "mainwindow/splitbar.h"
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/calendarpopup.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/dropdowngrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>

#include <algorithm>

namespace {

QWidget* makePanel(QWidget* host, const char* name) {
    auto* panel = new QWidget(host);
    panel->setObjectName(QString::fromLatin1(name));
    // Opaque, so the panels behind the one in front are never painted.
    panel->setAutoFillBackground(true);
    return panel;
}

DataGrid* makeGrid(QWidget* panel, const char* name) {
    auto* grid = new DataGrid(panel);
    grid->setObjectName(QString::fromLatin1(name));
    // The settings find a grid's columns by the grid's name.
    grid->view()->setObjectName(QString::fromLatin1(name));
    // The layout and the splitter bars size the grid; its contents must
    // not hold it larger than they ask.
    grid->setMinimumSize(0, 0);
    return grid;
}

template <class Bar> Bar* makeBar(QWidget* panel, const char* name) {
    auto* bar = new Bar(panel);
    bar->setObjectName(QString::fromLatin1(name));
    return bar;
}

DropDownGrid* makeDropDown(QObject* owner, const char* name, const QStringList& fields,
                           const QString& listField, const QStringList& captions = {}) {
    auto* list = new DropDownGrid(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumns(fields, captions);
    list->setListField(listField);
    return list;
}

} // namespace

std::array<QWidget*, 10> fMain::Panels() const {
    return {picCamion,  picArticoli, picPallet, picProvince, picPosAzienda,
            picCountry, picOptim,    picPDC,    picColor,    picClienti};
}

QWidget* fMain::PanelInFront() const {
    return m_front;
}

void fMain::BringToFront(QWidget* panel) {
    if (!panel)
        return;
    const std::array<QWidget*, 10> panels = Panels();
    QWidget* focus = focusWidget();
    const bool keysInPanels =
        !focus || std::any_of(panels.begin(), panels.end(),
                              [focus](QWidget* p) { return p && p->isAncestorOf(focus); });
    // Only the panel on view is shown: the panels behind it are hidden, so
    // no press, focus or screen reader reaches their controls.
    for (QWidget* other : panels)
        if (other && other != panel)
            other->hide();
    panel->show();
    panel->raise();
    m_front = panel;
    // Hiding the control with the focus moved the focus on along the
    // window's order, which wraps round into the ribbon.
    if (!keysInPanels || panel->isAncestorOf(focusWidget()))
        return;
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void fMain::createPanels() {
    QWidget* host = m_panelHost;
    picCamion = makePanel(host, "picCamion");
    picPallet = makePanel(host, "picPallet");
    picArticoli = makePanel(host, "picArticoli");
    picClienti = makePanel(host, "picClienti");
    picProvince = makePanel(host, "picProvince");
    picCountry = makePanel(host, "picCountry");
    picColor = makePanel(host, "picColor");
    picPosAzienda = makePanel(host, "picPosAzienda");
    picOptim = makePanel(host, "picOptim");
    picPDC = makePanel(host, "picPDC");

    gridCamion = makeGrid(picCamion, "gridCamion");
    navContainer = makeBar<Trackpane::NavBar>(picCamion, "navContainer");
    navContainer->setTextSelTutti(QStringLiteral("Sel. tutti"));
    navContainer->setTextDeselTutti(QStringLiteral("Desel. tutti"));

    gridPallet = makeGrid(picPallet, "gridPallet");
    navMagazzino = makeBar<Trackpane::NavBar>(picPallet, "navMagazzino");
    navMagazzino->setTextSelTutti(QStringLiteral("Sel. tutti"));
    navMagazzino->setTextDeselTutti(QStringLiteral("Desel. tutti"));
    navMagazzino->setDisplayOrderMaps(true);

    gridArticoli = makeGrid(picArticoli, "gridArticoli");
    navArticoli = makeBar<Trackpane::NavBar>(picArticoli, "navArticoli");
    navArticoli->setDisplayCaricaMagazzino(true);
    navArticoli->setDisplayCalcolaPezzi(true);
    navArticoli->setDisplaySelTutti(false);
    // At the start, the splash moves on between the stages of the building
    // by the share of it each leaves done.
    showBuildProgress(0.06);

    // The four master-data bars: no delete-all, no selection buttons; the
    // colours keep a clear-filter button that cannot be pressed.
    const struct {
        QWidget* panel;
        DataGrid** grid;
        const char* gridName;
        Trackpane::NavBar** bar;
        const char* barName;
        bool noFilter;
    } masters[] = {
        {picClienti, &gridClienti, "gridClienti", &navClienti, "navClienti", true},
        {picProvince, &gridProvince, "gridProvince", &navDestinazioni, "navDestinazioni", true},
        {picCountry, &gridCountry, "gridCountry", &navNazioni, "navNazioni", true},
        {picColor, &gridColor, "gridColor", &navColori, "navColori", false},
    };
    for (const auto& master : masters) {
        *master.grid = makeGrid(master.panel, master.gridName);
        Trackpane::NavBar* bar = makeBar<Trackpane::NavBar>(master.panel, master.barName);
        bar->setDisplayEliminaTutti(false);
        bar->setDisplaySelTutti(false);
        bar->setEnableNoFiltro(master.noFilter);
        *master.bar = bar;
    }
    showBuildProgress(0.14);

    gridOptimCont = makeGrid(picOptim, "gridOptimCont");
    gridOptim = makeGrid(picOptim, "gridOptim");
    createResultToolbar();

    gridPdc = makeGrid(picPDC, "gridPdc");
    navPdc = makeBar<Trackpane::NavBarMini>(picPDC, "navPdc");
    navPdc->setDisplayAggiungi(false);
    navPdc->setDisplaySelTutti(false);
    gridPdcC = makeGrid(picPDC, "gridPdcC");
    gridPdcB = makeGrid(picPDC, "gridPdcB");
    createSplitBars();

    // Each bar is reached from the keys of the grid above it; the result
    // panel's two grids share its toolbar.
    const std::pair<DataGrid*, QWidget*> barsUnderGrids[] = {
        {gridCamion, navContainer},       {gridPallet, navMagazzino},
        {gridArticoli, navArticoli},      {gridClienti, navClienti},
        {gridProvince, navDestinazioni},  {gridCountry, navNazioni},
        {gridColor, navColori},           {gridPdc, navPdc},
        {gridOptimCont, picOptimToolbar}, {gridOptim, picOptimToolbar},
    };
    for (const auto& [grid, bar] : barsUnderGrids)
        grid->setBar(bar);
    showBuildProgress(0.2);

    createCompanyCard();

    // The hidden grid the prints fill.
    gridStampa = makeGrid(host, "gridStampa");
    gridStampa->hide();

    cmbClienti =
        makeDropDown(host, "cmbClienti",
                     {QStringLiteral("AN04_CODICE"), QStringLiteral("AN04_RAGSOC"),
                      QStringLiteral("AN04_LOCALITA"), QStringLiteral("AN04_INDIRIZZO"),
                      QStringLiteral("AN04_COUNTRY_AN00")},
                     QStringLiteral("AN04_CODICE"),
                     {QStringLiteral("Codice"), QStringLiteral("Cliente"), QStringLiteral("Città"),
                      QStringLiteral("Indirizzo"), QStringLiteral("Nazione")});
    cmbDestinazioni = makeDropDown(host, "cmbDestinazioni",
                                   {QStringLiteral("AN01_CODE"), QStringLiteral("AN01_ZIPCODE"),
                                    QStringLiteral("AN01_CITY"), QStringLiteral("AN01_ADDRESS"),
                                    QStringLiteral("AN01_COUNTRY_AN00")},
                                   QStringLiteral("AN01_CODE"));
    cmbCountry =
        makeDropDown(host, "cmbCountry", {QStringLiteral("AN00_CODE"), QStringLiteral("AN00_NAME")},
                     QStringLiteral("AN00_CODE"));
    cmbRotations = makeDropDown(
        host, "cmbRotations", {QStringLiteral("MG00_ROTATION"), QStringLiteral("MG00_DESCRIPTION")},
        QStringLiteral("MG00_ROTATION"));
    cmbLatoDiCarico = makeDropDown(host, "cmbLatoDiCarico", {}, QString());
    cmbLatoDiInizio = makeDropDown(host, "cmbLatoDiInizio", {}, QString());
    showBuildProgress(0.26);

    cboColor = new ColorPicker(host);
    cboColor->setObjectName(QStringLiteral("cboColor"));
    cboColor->hide();
    cboCal = new CalendarPopup(host);
    cboCal->setObjectName(QStringLiteral("cboCal"));
    cboCal->hide();

    // The window opens on the containers.
    BringToFront(picCamion);
}

void fMain::createResultToolbar() {
    auto* toolbar = new ButtonRow(picOptim);
    toolbar->setObjectName(QStringLiteral("picOptimToolbar"));
    toolbar->setAutoFillBackground(true);
    toolbar->resize(600, 70);
    picOptimToolbar = toolbar;
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
    } buttons[] = {
        {&btnOptimSalva, "btnOptimSalva", "Esporta"},
        {&btnOptimApri, "btnOptimApri", "Importa"},
        {&btnOptimCreaPDC, "btnOptimCreaPDC", "Crea PDC"},
        {&btnOptimStampa, "btnOptimStampa", "Stampa lista carico"},
    };
    int left = 8;
    for (const auto& design : buttons) {
        *design.button =
            toolbar->addButton(QString::fromLatin1(design.name), QString::fromUtf8(design.caption),
                               QRect(left, 15, 130, 40));
        left += 138;
    }
}

void fMain::createSplitBars() {
    // Design places: the result panel's upper grid 120 high, the load-plan
    // list 315 wide and the plan's containers 131 high; bars 5 thick.
    bckSeparator = new SplitBar(Qt::Horizontal, picOptim);
    bckSeparator->setObjectName(QStringLiteral("bckSeparator"));
    bckSeparator->resize(600, 5);
    gridOptimCont->resize(600, 120);

    bckSepPdc = new SplitBar(Qt::Vertical, picPDC);
    bckSepPdc->setObjectName(QStringLiteral("bckSepPdc"));
    bckSepPdc->setGeometry(315, 0, 5, 400);
    bckSepPdcH = new SplitBar(Qt::Horizontal, picPDC);
    bckSepPdcH->setObjectName(QStringLiteral("bckSepPdcH"));
    bckSepPdcH->resize(400, 5);
    gridPdcC->resize(400, 131);
}

void fMain::createCompanyCard() {
    rqdPosAzienda = new QGroupBox(picPosAzienda);
    rqdPosAzienda->setObjectName(QStringLiteral("rqdPosAzienda"));
    // Everything left of the map lies in a column that scrolls: a restored
    // window's panel is lower than the card. The layout sets its height.
    scrDatiAzienda = new QScrollArea(rqdPosAzienda);
    scrDatiAzienda->setObjectName(QStringLiteral("scrDatiAzienda"));
    scrDatiAzienda->setFrameShape(QFrame::NoFrame);
    scrDatiAzienda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrDatiAzienda->setWidgetResizable(true);
    scrDatiAzienda->setGeometry(0, 0, kCompanyMapLeft, 0);
    scrDatiAzienda->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("picDatiAzienda"));
    scrDatiAzienda->setWidget(column);
    // The scroll area gave the column a background of its own, which would
    // cover the card's frame and fill.
    column->setAutoFillBackground(false);
    auto* title = new QLabel(QStringLiteral("Dati Azienda"), column);
    title->setObjectName(QStringLiteral("lblDatiAzienda"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(12, 8, 413, 26);
    auto* why = new QLabel(
        QStringLiteral("I dati dell'azienda sono necessari per calcolare il percorso ottimale."),
        column);
    why->setWordWrap(true);
    why->setGeometry(12, 36, 413, 34);
    const struct {
        QLineEdit** box;
        const char* name;
        const char* caption;
    } fields[] = {
        {&txtDestRagSoc, "txtDestRagSoc", "Ragione Sociale"},
        {&txtDestContCog, "txtDestContCog", "Cognome"},
        {&txtDestContNom, "txtDestContNom", "Nome"},
        {&txtDestPIVA, "txtDestPIVA", "Partita IVA"},
        {&txtDestCodFis, "txtDestCodFis", "Codice Fiscale"},
        {&txtDestInd, "txtDestInd", "Indirizzo"},
        {&txtDestCap, "txtDestCap", "CAP"},
        {&txtDestCity, "txtDestCity", "Città"},
        {&txtDestCountry, "txtDestCountry", "Nazione"},
        {&txtDestTel, "txtDestTel", "Telefono"},
        {&txtDestFax, "txtDestFax", "Fax"},
        {&txtDestCell, "txtDestCell", "Cellulare"},
        {&txtDestEmail, "txtDestEmail", "Email"},
        {&txtDestUrl, "txtDestUrl", "Indirizzo Internet"},
        {&txtDestLat, "txtDestLat", "Latitudine"},
        {&txtDestLng, "txtDestLng", "Longitudine"},
    };
    // Two columns of captions and boxes under the title, left of the map.
    int top = 76;
    for (const auto& field : fields) {
        auto* caption = new QLabel(QString::fromUtf8(field.caption), column);
        caption->setGeometry(12, top + 3, 130, 18);
        auto* box = new QLineEdit(column);
        box->setObjectName(QString::fromLatin1(field.name));
        box->setGeometry(145, top, 280, 22);
        *field.box = box;
        top += 27;
    }
    auto* routeKind = new QGroupBox(QStringLiteral("Tipo di calcolo percorso"), column);
    optCalcoloPercorso[0] = new QRadioButton(
        QStringLiteral("Considera l'ultima destinazione come punto finale del percorso"),
        routeKind);
    optCalcoloPercorso[0]->setObjectName(QStringLiteral("optCalcoloPercorso0"));
    optCalcoloPercorso[1] = new QRadioButton(
        QStringLiteral("Considera sempre il ritorno in sede come punto finale del percorso"),
        routeKind);
    optCalcoloPercorso[1]->setObjectName(QStringLiteral("optCalcoloPercorso1"));
    // The options are longer than the column of boxes: a narrow face keeps
    // them whole left of the map.
    QFont narrow = routeKind->font();
    narrow.setStretch(QFont::SemiCondensed);
    routeKind->setFont(narrow);
    routeKind->setGeometry(12, top + 4, 413, 70);
    optCalcoloPercorso[0]->setGeometry(8, 20, 401, 20);
    optCalcoloPercorso[1]->setGeometry(8, 42, 401, 20);
    optCalcoloPercorso[0]->setChecked(true);

    // The logo box is 250 by 60 pixels inside its frame; a larger picture is
    // cut at the box's edges.
    picLogoAzienda = new QLabel(column);
    picLogoAzienda->setObjectName(QStringLiteral("picLogoAzienda"));
    picLogoAzienda->setFrameShape(QFrame::Box);
    picLogoAzienda->setLineWidth(1);
    picLogoAzienda->setStyleSheet(QStringLiteral("QLabel#picLogoAzienda { color: #a0a0a0; }"));
    picLogoAzienda->setGeometry(12, top + 84, 252, 62);
    picLogoAzienda->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* hint = new QLabel(QStringLiteral("Misure consigliate 250x60 pixel"), column);
    hint->setGeometry(picLogoAzienda->x(), picLogoAzienda->geometry().bottom() + 4, 300, 18);
    // The column is never shorter than what it holds, with a margin below.
    column->setMinimumHeight(column->childrenRect().bottom() + 1 + 8);
}

void fMain::connectWindowEvents() {
    connect(CmdBars, &CommandBars::execute, this, &fMain::CmdBars_Execute);
    connect(CmdBars, &CommandBars::controlNotify, this, [this] { CmdBars_ControlNotify(); });
    connect(CmdBars, &CommandBars::controlSelected, this, &fMain::CmdBars_ControlSelected);
    connect(CmdBars, &CommandBars::resizeClient, this, &fMain::CmdBars_ResizeClient);
    connect(cboColor, &ColorPicker::clicked, this, &fMain::cboColor_Click);
    connect(TSK, &TaskDialog::buttonClicked, this, &fMain::TSK_ButtonClicked);
    connect(bckSeparator, &SplitBar::mouseMove, this, &fMain::bckSeparator_MouseMove);
    connect(bckSeparator, &SplitBar::mouseUp, this, &fMain::bckSeparator_MouseUp);
    connect(bckSepPdc, &SplitBar::mouseMove, this, &fMain::bckSepPdc_MouseMove);
    connect(bckSepPdc, &SplitBar::mouseUp, this, &fMain::bckSepPdc_MouseUp);
    connect(bckSepPdcH, &SplitBar::mouseMove, this, &fMain::bckSepPdcH_MouseMove);
    connect(bckSepPdcH, &SplitBar::mouseUp, this, &fMain::bckSepPdcH_MouseUp);
}
