// The main window: the one top-level window of the program. The ribbon at the
// top, the status bar at the bottom and, between them, ten panels stacked on
// one rectangle, each holding the grid or grids and the navigation bar of one
// data area. The window owns the recordsets its grids show, turns every
// ribbon command into an action after writing pending grid edits back, and
// ends the program when it is closed.
//
// This header is the table of contents of the window. Each section names the
// folder that defines its members: the window's own sections live in
// mainwindow/, the members another subsystem carries out live in that
// subsystem's folder (src/<folder>/fmain_<folder>*.cpp).
#pragma once

#include "mainwindow/windowlocks.h"
#include "services/servicehost.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CalendarPopup;
struct CellStyle;
class ColorPicker;
class CommandBarControl;
class CommandBars;
class DataGrid;
class DataGridColumn;
class DropDownGrid;
class FileDialog;
class FileWork;
class KeyedDictionary;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVariant;
class RibbonBar;
class RowsAhead;
class RowsReadApart;
class SplitBar;
class StatusBar;
class StatusBarPane;
class QTimer;
class TaskDialog;
class cOptimize;
class fInfoSu;
namespace Trackpane {
class NavButton;
class NavBar;
class NavBarMini;
} // namespace Trackpane
namespace jet {
class Connection;
class Recordset;
class RowsApart;
} // namespace jet

class fMain : public QMainWindow, public ServiceHost {
    Q_OBJECT
    // Reached by member name by the settings class.
    Q_PROPERTY(short ColorCurrPos MEMBER ColorCurrPos)
    Q_PROPERTY(int ColorCurrVal MEMBER ColorCurrVal)

public:
    // ======================================================================
    // The one instance (mainwindow/fmain.cpp)
    // ======================================================================

    // The one instance, created (and initialised) at the first call.
    static fMain* Instance();
    // The instance when it exists, else null; never creates it.
    static fMain* Existing();
    // Destroys the instance without unloading it (no settings are saved).
    static void Release();
    // Shows the window without waiting, in the state its settings gave it.
    void Show();
    // The window has been closed for good: the program has ended.
    bool Terminated() const { return m_terminated; }

    // The default-colour cursor: the AN03_POS handed out last and its colour.
    short ColorCurrPos = 10;
    int ColorCurrVal = 10526975;

    // ======================================================================
    // Panels, grids, bars and the company card (mainwindow/fmain_panels.cpp)
    // ======================================================================

    // The ten panels, stacked on the free rectangle of the command bars; the
    // one brought to the front is the only one shown.
    QWidget* picCamion = nullptr;     // containers and trucks
    QWidget* picPallet = nullptr;     // pallets in stock
    QWidget* picArticoli = nullptr;   // articles
    QWidget* picClienti = nullptr;    // customers
    QWidget* picProvince = nullptr;   // destinations
    QWidget* picCountry = nullptr;    // countries
    QWidget* picColor = nullptr;      // default colours
    QWidget* picPosAzienda = nullptr; // the user's company and its map
    QWidget* picOptim = nullptr;      // current optimisation result
    QWidget* picPDC = nullptr;        // stored load plans
    // The panels in the order the layout handles them.
    std::array<QWidget*, 10> Panels() const;
    // The panel on view (the last brought to the front).
    QWidget* PanelInFront() const;
    // Brings a panel to the front. The keys go with it when they were in
    // the panel that goes, or nowhere: to its first control that takes
    // them, its grid, never into the ribbon that comes first in the window.
    void BringToFront(QWidget* panel);

    // The twelve data grids and the hidden print grid.
    DataGrid* gridCamion = nullptr;
    DataGrid* gridPallet = nullptr;
    DataGrid* gridArticoli = nullptr;
    DataGrid* gridClienti = nullptr;
    DataGrid* gridProvince = nullptr;
    DataGrid* gridCountry = nullptr;
    DataGrid* gridColor = nullptr;
    DataGrid* gridOptimCont = nullptr;
    DataGrid* gridOptim = nullptr;
    DataGrid* gridPdc = nullptr;
    DataGrid* gridPdcC = nullptr;
    DataGrid* gridPdcB = nullptr;
    DataGrid* gridStampa = nullptr;
    // The drop-down lists the grid columns name.
    DropDownGrid* cmbClienti = nullptr;
    DropDownGrid* cmbCountry = nullptr;
    DropDownGrid* cmbDestinazioni = nullptr;
    DropDownGrid* cmbLatoDiCarico = nullptr;
    DropDownGrid* cmbLatoDiInizio = nullptr;
    DropDownGrid* cmbRotations = nullptr;

    // The navigation bars under the grids.
    Trackpane::NavBar* navContainer = nullptr;
    Trackpane::NavBar* navMagazzino = nullptr;
    Trackpane::NavBar* navArticoli = nullptr;
    Trackpane::NavBar* navClienti = nullptr;
    Trackpane::NavBar* navDestinazioni = nullptr;
    Trackpane::NavBar* navNazioni = nullptr;
    Trackpane::NavBar* navColori = nullptr;
    Trackpane::NavBarMini* navPdc = nullptr;

    // The result panel's toolbar and its buttons, left to right.
    QWidget* picOptimToolbar = nullptr;
    QPushButton* btnOptimSalva = nullptr;   // "Esporta"
    QPushButton* btnOptimApri = nullptr;    // "Importa"
    QPushButton* btnOptimCreaPDC = nullptr; // "Crea PDC"
    QPushButton* btnOptimStampa = nullptr;  // "Stampa lista carico"

    // The company card: the group box filling the company panel, its text
    // boxes (filled from AN05_AZIENDE), the route kind, the logo.
    QGroupBox* rqdPosAzienda = nullptr;
    // The card's column left of the map (title, boxes, route kind, logo):
    // it scrolls when the panel is lower than the card.
    QScrollArea* scrDatiAzienda = nullptr;
    QLineEdit* txtDestRagSoc = nullptr;
    QLineEdit* txtDestContCog = nullptr;
    QLineEdit* txtDestContNom = nullptr;
    QLineEdit* txtDestPIVA = nullptr;
    QLineEdit* txtDestCodFis = nullptr;
    QLineEdit* txtDestCap = nullptr;
    QLineEdit* txtDestCity = nullptr;
    QLineEdit* txtDestInd = nullptr;
    QLineEdit* txtDestCountry = nullptr;
    QLineEdit* txtDestUrl = nullptr;
    QLineEdit* txtDestEmail = nullptr;
    QLineEdit* txtDestTel = nullptr;
    QLineEdit* txtDestFax = nullptr;
    QLineEdit* txtDestCell = nullptr;
    QLineEdit* txtDestLat = nullptr;
    QLineEdit* txtDestLng = nullptr;
    std::array<QRadioButton*, 2> optCalcoloPercorso{};
    QLabel* picLogoAzienda = nullptr;

    // The colour picker the colour columns place over a cell, and the month
    // calendar of the load-plan dates; both hidden until a grid shows them.
    ColorPicker* cboColor = nullptr;
    CalendarPopup* cboCal = nullptr;

    // ======================================================================
    // Start-up, ribbon, status bar, grid theme (mainwindow/fmain_startup.cpp)
    // ======================================================================

    // The command bars: the ribbon above the panels, the status bar below.
    CommandBars* CmdBars = nullptr;
    // The status bar and its progress pane (index 3, id 103).
    StatusBar* stBar = nullptr;
    StatusBarPane* prgPane = nullptr;
    // The ribbon; null (after the error report) when the command bars fail.
    ::RibbonBar* RibbonBar();
    // Applies the common grid theme to one grid.
    void ColoraGrid(DataGrid* grid);
    // The task-dialog control of the window's notices and confirmations.
    TaskDialog* TSK = nullptr;

    // ======================================================================
    // Ribbon commands (mainwindow/fmain_dispatcher.cpp, fmain_notify.cpp)
    // ======================================================================

    // The Execute event of the command bars: saves pending edits, then
    // carries out the control's command.
    void CmdBars_Execute(CommandBarControl* Control);
    // Unchecks the panel buttons and checks CurrID.
    void DeCheckAllButton(int CurrID);
    // The ControlNotify and ControlSelected events of the command bars.
    void CmdBars_ControlNotify();
    void CmdBars_ControlSelected(CommandBarControl* Control);
    // The colour picker's pick: writes the colour into the field nTipoColore
    // names and hides the picker.
    void cboColor_Click();

    // The key of the panel on view ("ID_CAMION" …).
    QString sPaginaCorrente;
    // The action the next Yes of TSK carries out (set by the bars' deletes).
    QString sAzioneConferma;
    // Which colour field the picker writes: 0 MG02_COLOR, 1 AN03_COLOR.
    short nTipoColore = 0;

    // One command the dispatcher knows: the key (or type) it answers and a
    // name for the action it runs, as the window's procedures are named.
    struct RibbonCommand {
        QString key;
        QString action;
        std::function<void(fMain&)> run;
    };
    // The commands of buttons, of combo boxes, and of the other types by
    // their type name ("popup", "checkbox").
    static const std::vector<RibbonCommand>& ButtonCommands();
    static const std::vector<RibbonCommand>& ComboCommands();
    // Runs a command; by default its run member. Tests install one that
    // records which command a control reached (null restores the default).
    using CommandRunner = std::function<void(fMain&, const RibbonCommand&)>;
    static void setCommandRunner(CommandRunner runner);
    // The optimisation kind of ID_OPTIM_COST (with costs) and ID_OPTIM_CONT.
    static short OptimisationKind(bool withCosts, long availableContainerTypes);
    // The help page of a panel key.
    static QString HelpPageOf(const QString& key);

    // ======================================================================
    // Pending grid edits (mainwindow/fmain_pending.cpp)
    // ======================================================================

    // Where a row its table refused is when its report is shown: left
    // where it is, or, for a command that stops over it, brought to view
    // (its panel in front, the focus on its cell) so that the planner can
    // correct it or take it back with Esc, as the report says.
    enum class RefusedRow { LeftWhereItIs, BroughtToView };
    // Stores the values still in the cell editors of the ten master-data and
    // load-plan grids, saves the pending edits of their recordsets and
    // refreshes the grids, each on the row it stood on. False when a value
    // or a save was refused (after its report); the commands that change
    // data then stop. A file another workstation holds is waited for beside
    // the window, held with its progress, by the connection's own wait.
    // Saves that the file refuses for a reason that passes (still held, a
    // full disk) are told in one box of the planner's words, naming the
    // grids and the file; with `notSaved` given, those words go there
    // instead, for a box of the caller's own.
    bool AggiornaTuttiRecordset(RefusedRow refused = RefusedRow::LeftWhereItIs,
                                QString* notSaved = nullptr);
    // Saves one recordset's pending edits; false after a failure. A row
    // refused by its table stays in `grid`, the one bound to the recordset,
    // for correction (DataGrid::describeRefusal), after its report. A save
    // that the file refuses for a reason that passes is not reported: the
    // planner's words for it, naming the grid and the file, are added to
    // `refusedByTheFile`, and the edit stays pending.
    bool AggiornaRecordSingolo(jet::Recordset* recordset, DataGrid* grid, RefusedRow refused,
                               QStringList& refusedByTheFile);
    // The first half of AggiornaTuttiRecordset: the values still in the cell
    // editors stored and every pending edit saved, the grids not read again.
    bool storePendingEdits(RefusedRow refused = RefusedRow::LeftWhereItIs,
                           QString* notSaved = nullptr);
    // The box that tells the saves the file refused, in `words` as
    // AggiornaTuttiRecordset gives them.
    void sayEditsNotSaved(const QString& words);
    // A command of a button of a grid's bar, as the button runs it: after
    // storePendingEdits, as a ribbon command runs after its save, and not at
    // all when a value or a save was refused (the planner has been told),
    // so that no command works over a value the planner typed and the
    // table does not hold.
    std::function<void()> barCommand(std::function<void()> command);
    std::function<void()> barCommand(void (fMain::*command)());
    // Connects each event of a grid's bar to its command through barCommand,
    // so that no button of any bar is wired past the value left in a cell.
    using BarCommands =
        std::initializer_list<std::pair<void (Trackpane::NavBar::*)(), void (fMain::*)()>>;
    void connectBar(Trackpane::NavBar* bar, BarCommands commands);

    // ======================================================================
    // The sixteen recordsets (mainwindow/fmain_recordsets.cpp)
    // ======================================================================

    // Opens and binds every recordset on cnLocale, cnDati and cnTemp by the
    // database choice, fills the company card, reads the run number.
    void InizialieRecordset() override;
    // Opens and binds the two recordsets of the current result on cnTemp.
    void InizialieRecordsetOptim() override;
    // Reads the rows InizialieRecordset reads whole, through `work` off the
    // window's thread, for the next InizialieRecordset to take.
    void readRecordsetRowsAhead(FileWork& work) override;
    // The reads of the rows InizialieRecordset reads whole, prepared on the
    // connections as they are open now and by the database choice, to be
    // read on any thread (the start reads them beside its own steps).
    static RowsAhead prepareRowsAhead();
    // Leaves rows read ahead to the next InizialieRecordset, which takes
    // those of the connections it opens its recordsets on and drops the rest.
    void takeRowsAhead(const RowsAhead& ahead);

    std::shared_ptr<jet::Recordset> rstAziende;      // AN05_AZIENDE, company card
    std::shared_ptr<jet::Recordset> rstContainers;   // MG01_CONTAINERS
    std::shared_ptr<jet::Recordset> rstBoxes;        // MG02_BOXES
    std::shared_ptr<jet::Recordset> rstArticoli;     // MG03_GOODS
    std::shared_ptr<jet::Recordset> rstRotations;    // MG00_ROTATIONS
    std::shared_ptr<jet::Recordset> rstProvince;     // AN01_DESTINATIONS
    std::shared_ptr<jet::Recordset> rstCountry;      // AN00_COUNTRIES
    std::shared_ptr<jet::Recordset> rstColor;        // AN03_COLORDEFAULT
    std::shared_ptr<jet::Recordset> rstClienti;      // AN04_CLIENTI
    std::shared_ptr<jet::Recordset> rstLatoDiCarico; // MG05_OPENSIDES
    std::shared_ptr<jet::Recordset> rstLatoDiInizio; // MG06_INTISIDE
    std::shared_ptr<jet::Recordset> rstOptimCont;    // MG07_OPTIM_CONT (work database)
    std::shared_ptr<jet::Recordset> rstOptim;        // MG04_OPTIMIZED (work database)
    std::shared_ptr<jet::Recordset> rstPdc;          // PC01_HEAD
    std::shared_ptr<jet::Recordset> rstPdcC;         // PC02_CONTAINERS
    std::shared_ptr<jet::Recordset> rstPdcB;         // PC03_BOXES
    // The connection a recordset was opened on; statements that act on a
    // table take it from here, never from the database choice, which may
    // have changed since. Null for a recordset the window did not open.
    std::shared_ptr<jet::Connection> ConnectionOf(const jet::Recordset* recordset) const;
    // A command about to use the rows of `recordset` while they are being
    // read apart (a panel shown for the first time) waits for them beside
    // the window, held with the read's progress and the busy pointer, and
    // has them taken in (fmain_rowsapart.cpp). Nothing when no read of them
    // is under way.
    void awaitRowsReadApart(jet::Recordset& recordset);

    // True while InizialieRecordset replaces the recordsets.
    bool bCaricamentoRecordset = false;

    // ======================================================================
    // Database choice per table (mainwindow/fmain_databasechoice.cpp)
    // ======================================================================

    // The ribbon combos 1095, 1096, 1097; looked up anew by both procedures.
    CommandBarControl* cboDatabaseContainer = nullptr;
    CommandBarControl* cboDatabasePallet = nullptr;
    CommandBarControl* cboDatabaseArticoli = nullptr;
    // Shows the stored choices in the combos.
    void SetComboDatabaseChoose();
    // Takes the combos' choices and writes "LayoutDataChoose.dll"; the
    // variables change only once the file is written. False after a
    // failure, which is reported, or, given `unsaved`, added to it in the
    // words of the settings that could not be saved.
    bool SaveComboDatabaseChoose(QStringList* unsaved = nullptr);

    // ======================================================================
    // Panel layout and splitter bars (mainwindow/fmain_layout.cpp,
    // mainwindow/fmain_splitters.cpp)
    // ======================================================================

    // Places the ten panels on the free rectangle and arranges each inside.
    void CmdBars_ResizeClient(int Left, int Top, int Right, int Bottom);
    // The bars between the result grids and between the load-plan grids.
    SplitBar* bckSeparator = nullptr;
    SplitBar* bckSepPdc = nullptr;
    SplitBar* bckSepPdcH = nullptr;
    // Pointer events of the bars: button state (1 left, 2 right, 4 middle),
    // shift state, pointer position in the bar's pixels.
    void bckSeparator_MouseMove(int Button, int Shift, float X, float Y);
    void bckSeparator_MouseUp(int Button, int Shift, float X, float Y);
    void bckSepPdc_MouseMove(int Button, int Shift, float X, float Y);
    void bckSepPdc_MouseUp(int Button, int Shift, float X, float Y);
    void bckSepPdcH_MouseMove(int Button, int Shift, float X, float Y);
    void bckSepPdcH_MouseUp(int Button, int Shift, float X, float Y);
    // Grab offsets of the bars; set by the first drag, never reset.
    float nOffsetSeparator = 0;
    float nOffsetSepPdc = 0;
    float nOffsetSepPdcH = 0;

    // ======================================================================
    // What the shared services use of the window (mainwindow/fmain_host.cpp)
    // ======================================================================

    QWidget* mainWindow() override { return this; }
    TaskDialog* taskDialog() override { return TSK; }
    // Through the window's one file dialog CDL.
    std::optional<QString> askFile(const FileRequest& request) override;
    void showContainersPanel() override;
    jet::Recordset* containersRecordset() override { return rstContainers.get(); }
    jet::Recordset* boxesRecordset() override { return rstBoxes.get(); }
    qint16 colorCurrPos() override { return ColorCurrPos; }
    qint32 colorCurrVal() override { return ColorCurrVal; }
    void setColorCurrPos(qint16 pos) override { ColorCurrPos = pos; }
    void setColorCurrVal(qint32 colour) override { ColorCurrVal = colour; }
    // A grid lock for each hold; the progress on the status bar's progress
    // pane, in thousandths.
    void holdForFileWork(bool hold) override;
    void showFileWorkProgress(int thousandths) override;
    // The window's one file dialog, shared by every open and save.
    FileDialog* CDL = nullptr;

    // ======================================================================
    // Warehouse and container data (defined in warehouse/)
    // ======================================================================

    // The pallet selection: "K" + bookmark → MG02_ID, and → selected flag.
    std::unique_ptr<KeyedDictionary> dicMagId;
    std::unique_ptr<KeyedDictionary> dicMagSel;
    // True while the pallets bar's select-all fills the selection.
    bool bSelezioneInCorso = false;
    // The columns of the grid whose filter bar changed last.
    DataGrid* colsFiltro = nullptr;
    // Column layouts of gridCamion, gridPallet, gridArticoli and the settings
    // of navContainer, navMagazzino, navArticoli beyond the window's own.
    void designWarehouseGrids();
    // Connects the warehouse grids' and bars' events to their handlers.
    void connectWarehouseEvents();
    // The answer handler of TSK: a Yes confirms sAzioneConferma, which the
    // question carries out once it has closed.
    void TSK_ButtonClicked(int id);
    void rstContainers_MoveComplete();
    void rstBoxes_MoveComplete();
    void rstArticoli_MoveComplete();

    // The filter expression of the grid whose columns colsFiltro holds (the
    // empty text when no filter text yields a clause), and the emptying of
    // every filter text of that grid. Callers set colsFiltro first.
    QString getFilter();
    void clearFilter();
    // Asks on TSK to confirm a delete, after noting its key in
    // sAzioneConferma; the answer reaches TSK_ButtonClicked, and a
    // confirmed delete runs once the question has closed. A close waits
    // for its end.
    void AskConfirmation(const QString& key, const QString& mainText, const QString& content);
    // Carries out a confirmed key; a file that another workstation holds
    // or a full disk deletes nothing and is told in one box.
    void deleteConfirmed(const QString& key);
    // The key the question's Yes confirmed, while the question is open.
    QString m_confirmedDelete;
    // Drops the selection entries of pallet rows gone from the table.
    void DropGoneSelection();

    // The containers grid and bar (warehouse/fmain_gridcamion.cpp,
    // warehouse/fmain_navcontainer.cpp).
    void gridCamion_AfterColEdit(int ColIndex);
    void gridCamion_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);
    void gridCamion_ButtonClick(int ColIndex);
    void gridCamion_Error(long DataError, int* Response);
    void gridCamion_FilterChange();
    void gridCamion_FormatText(int ColIndex, QVariant* Value);
    void gridCamion_MouseMove();
    void navContainer_Aggiungi();
    void navContainer_Inizio();
    void navContainer_Indietro();
    void navContainer_Avanti();
    void navContainer_Ultimo();
    void navContainer_SelezionaTutti();
    void navContainer_DeselezionaTutti();
    void navContainer_AzzeraQuantita();
    void navContainer_Elimina();
    void navContainer_EliminaTutti();
    void navContainer_NoFilter();
    void navContainer_EsportaExcel();
    void navContainer_MouseIn(Trackpane::NavButton* Ctrl);

    // The pallets grid and bar (warehouse/fmain_gridpallet.cpp,
    // warehouse/fmain_navmagazzino.cpp).
    void gridPallet_UnboundColumnFetch(const QVariant& Bookmark, int Col, QVariant* Value);
    void gridPallet_AfterColEdit(int ColIndex);
    void gridPallet_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);
    void gridPallet_ButtonClick(int ColIndex);
    void gridPallet_Error(long DataError, int* Response);
    void gridPallet_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style);
    void gridPallet_FilterChange();
    void gridPallet_FormatText(int ColIndex, QVariant* Value);
    void gridPallet_MouseMove();
    void gridPallet_RowColChange();
    void navMagazzino_Aggiungi();
    void navMagazzino_Inizio();
    void navMagazzino_Indietro();
    void navMagazzino_Avanti();
    void navMagazzino_Ultimo();
    void navMagazzino_SelezionaTutti();
    void navMagazzino_DeselezionaTutti();
    void navMagazzino_AzzeraQuantita();
    void navMagazzino_AzzeraOrdinamento();
    void navMagazzino_Elimina();
    void navMagazzino_EliminaTutti();
    void navMagazzino_NoFilter();
    void navMagazzino_EsportaExcel();
    void navMagazzino_MouseIn(Trackpane::NavButton* Ctrl);

    // The articles grid and bar (warehouse/fmain_gridarticoli.cpp,
    // warehouse/fmain_navarticoli.cpp).
    void gridArticoli_AfterColEdit(int ColIndex);
    void gridArticoli_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);
    void gridArticoli_Error(long DataError, int* Response);
    void gridArticoli_FilterChange();
    void gridArticoli_FormatText(int ColIndex, QVariant* Value);
    void gridArticoli_MouseMove();
    void gridArticoli_RowColChange();
    void navArticoli_Aggiungi();
    void navArticoli_Inizio();
    void navArticoli_Indietro();
    void navArticoli_Avanti();
    void navArticoli_Ultimo();
    void navArticoli_Elimina();
    void navArticoli_EliminaTutti();
    void navArticoli_NoFilter();
    void navArticoli_EsportaExcel();
    void navArticoli_MouseIn(Trackpane::NavButton* Ctrl);
    void navArticoli_CaricaMagazzino();
    void navArticoli_CalcolaPezzi();

    // ======================================================================
    // Optimisation and load plans (defined in optimisation/)
    // ======================================================================

    // Column layouts of the result and load-plan grids and navPdc's settings.
    void designOptimisationGrids();
    // Connects the result and load-plan grids, bars and toolbar buttons.
    void connectOptimisationEvents();
    // Runs one optimisation of the selected pallets: kind 0 containers only,
    // 1 with the containers' costs (optimisation/fmain_optimisationrun.cpp).
    void OttimizzaMagazzino(short kind);
    // Container types marked available (MG01_DISPONIBILE), 0 after an error.
    long GetNumContScelti();
    // Enables or disables the two optimisation commands and the container
    // and pallet grids around a run.
    void AbilitaPulstantiOttimizzazione(bool enabled);
    // True while a run rebuilds the result, and while a load plan is made
    // from it; the result's move handler keeps quiet meanwhile.
    bool bOttimizzazione = false;
    bool bCreazionePdc = false;
    // The result grids' handlers (optimisation/fmain_resultgrids.cpp).
    void gridOptimCont_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle);
    void gridOptimCont_FormatText(int ColIndex, QVariant* Value);
    void gridOptim_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle);
    void rstOptimCont_MoveComplete();
    void rstOptim_MoveComplete();
    // "Esporta" and "Importa" of the result toolbar: save the current result
    // to a file, or bring a saved one back.
    void btnOptimSalva_Click();
    void btnOptimApri_Click();

    // "Crea PDC": stores the current result as a new numbered load plan
    // (optimisation/fmain_loadplancreation.cpp).
    void btnOptimCreaPDC_Click();
    // The load-plan grids, their calendar and bar
    // (optimisation/fmain_loadplangrids.cpp).
    // Which plan date the calendar edits: 0 PC01_DATAPDC, 1 PC01_DATASPED.
    short nTipoData = 0;
    void gridPdc_ButtonClick(int ColIndex);
    void cboCal_DateClick();
    void gridPdc_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);
    void gridPdc_FilterChange();
    void gridPdcC_FilterChange();
    void gridPdcB_FilterChange();
    void gridPdcC_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle);
    void gridPdcB_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle);
    void navPdc_Elimina();
    void navPdc_EliminaTutti();
    void navPdc_NoFilter();
    void rstPdc_MoveComplete();
    void rstPdcC_MoveComplete();

    // ======================================================================
    // Three-dimensional load viewer (defined in viewer3d/)
    // ======================================================================

    // Copies the current result (mode 0) or load plan (mode 1) into the 3D
    // database; false when there is nothing to show or it failed.
    bool TrasferisciDati3D(short mode);
    // The 3D commands: the viewer's mode set, TrasferisciDati3D, and on
    // success the grey background, RefreshContainer3D and the modal viewer.
    void showViewer3D(short mode);

    // ======================================================================
    // Customers, destinations, countries and colours (defined in customers/)
    // ======================================================================

    // Column layouts of gridClienti, gridProvince, gridCountry, gridColor.
    void designCustomerGrids();
    // Connects those grids' and their bars' events.
    void connectCustomerEvents();

    // The four grids' events (customers/fmain_mastergrids.cpp): write
    // failures answered by the panel's own dialog, the filter bars, hints.
    void gridClienti_Error(long DataError, int* Response);
    void gridColor_Error(long DataError, int* Response);
    void gridCountry_Error(long DataError, int* Response);
    void gridProvince_Error(long DataError, int* Response);
    void gridClienti_FilterChange();
    void gridCountry_FilterChange();
    void gridProvince_FilterChange();
    void gridClienti_MouseMove();
    void gridColor_MouseMove();
    void gridCountry_MouseMove();
    void gridProvince_MouseMove();
    // Coordinates typed with a point or a comma (customers and destinations).
    void gridClienti_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);
    void gridProvince_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel);

    // The four bars (customers/fmain_masterbars.cpp): moves, deletes without
    // a question, clear filter, export, hints.
    void navClienti_Inizio();
    void navClienti_Indietro();
    void navClienti_Avanti();
    void navClienti_Ultimo();
    void navClienti_Elimina();
    void navClienti_NoFilter();
    void navClienti_EsportaExcel();
    void navClienti_MouseIn(Trackpane::NavButton* Ctrl);
    void navColori_Inizio();
    void navColori_Indietro();
    void navColori_Avanti();
    void navColori_Ultimo();
    void navColori_Elimina();
    void navColori_EsportaExcel();
    void navColori_MouseIn(Trackpane::NavButton* Ctrl);
    void navDestinazioni_Inizio();
    void navDestinazioni_Indietro();
    void navDestinazioni_Avanti();
    void navDestinazioni_Ultimo();
    void navDestinazioni_Elimina();
    void navDestinazioni_NoFilter();
    void navDestinazioni_EsportaExcel();
    void navDestinazioni_MouseIn(Trackpane::NavButton* Ctrl);
    void navNazioni_Inizio();
    void navNazioni_Indietro();
    void navNazioni_Avanti();
    void navNazioni_Ultimo();
    void navNazioni_Elimina();
    void navNazioni_NoFilter();
    void navNazioni_EsportaExcel();
    void navNazioni_MouseIn(Trackpane::NavButton* Ctrl);

    // Customers (customers/fmain_clienti.cpp): a free code, the "Geo!"
    // button (18) and the destination of the customer's city (20).
    void navClienti_Aggiungi();
    void gridClienti_ButtonClick(int ColIndex);
    // Destinations (customers/fmain_destinazioni.cpp): a free code and the
    // "Geo!" button (7).
    void navDestinazioni_Aggiungi();
    void gridProvince_ButtonClick(int ColIndex);
    // Countries and default colours (customers/fmain_nazionicolori.cpp).
    void navNazioni_Aggiungi();
    void navColori_Aggiungi();
    void gridColor_ButtonClick(int ColIndex);
    void gridColor_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style);
    void gridColor_RowColChange();

    // Keep the four recordsets on a row (customers/fmain_customers.cpp).
    void rstClienti_MoveComplete();
    void rstColor_MoveComplete();
    void rstCountry_MoveComplete();
    void rstProvince_MoveComplete();

    // ======================================================================
    // Routes and maps (defined in routes/)
    // ======================================================================

    // The company map's place in rqdPosAzienda; the web view inside it is
    // made at the first page it shows. Its left edge is the card's design.
    QWidget* webAzienda = nullptr;
    static constexpr int kCompanyMapLeft = 440;
    // The card's buttons "Salva dati Azienda", "Aggiorna mappa", "Carica
    // Logo Azienda".
    QPushButton* cmdDestSalva = nullptr;
    QPushButton* cmdDestRefreshMap = nullptr;
    QPushButton* cmdLogoAzienda = nullptr;
    // Creates the map's place, the card's buttons and the countdown timer,
    // and connects the route buttons of navMagazzino.
    void designCompanyMap();
    // Saves the card, geolocates its address and shows the map.
    void cmdDestSalva_Click();
    // Shows the map of the stored position and name.
    void cmdDestRefreshMap_Click();
    void AggiornaMappaAzienda(double Latitudine, double Longitudine, const QString& RagSoc);
    // The address the company map shows last (empty before the first).
    QString companyMapShown() const;
    // Lets the user pick a BMP file and makes it the company logo.
    void cmdLogoAzienda_Click();
    // Shows "_LOGO_AZIENDA.bmp" of the data folder in picLogoAzienda.
    void CaricaLogoAzienda();
    // Shows or hides the route buttons of navMagazzino.
    void AbilitaPilsantiMappa(bool enable);

    // Orders the destinations of the selected pallets into the shortest
    // open route from the company and numbers their MG02_ORDER.
    void navMagazzino_OrdinaDestinazioni();
    void OrdinaPunti(qint16 tipoRoute);
    // The route search of the ordering running, else null.
    cOptimize* cOptim = nullptr;
    void cOptim_RouteProgress(double xProg);
    void cOptim_RouteFinish(double DistanzaTotale, double SecondiElaborazione, qint16 TotPoints);

    // Writes the legs of the selection's route, opens its page and starts
    // the countdown to its road distances.
    void navMagazzino_PercorsoSuMappa();
    void ViewPercorsoSuMappa();
    // The stored route of the current load plan in the default browser.
    void VisualPercorsoPDC();

    // The one-second timer of the countdown, its ticks to wait and counted.
    QTimer* TimerFunction = nullptr;
    qint16 totCountTimer = 0;
    qint16 nCountTimer = 0;
    // True while the fetch waits for its answer; ticks meanwhile do nothing.
    bool bRecuperoPercorso = false;
    void TimerFunction_Timer();
    // Fetches the road distances of the route and spreads them over the legs.
    void TimerGetRouteKm();
    // Empties the route legs of the work database; pane 5 "Nessun percorso".
    void AzzeraPercorso();
    // What follows route legs gone from the work database: the countdown to
    // their road distances stops and pane 5 says "Nessun percorso".
    void showNoRoute();
    // Stops a countdown to the road distances without a word: a route reset
    // or a new route command leaves it nothing to fetch.
    void stopRoadDistanceCountdown();
    // The countdown to the road distances held while work beside the window
    // uses the databases' connections (windowlocks.h).
    using CountdownHold = WindowLocks::CountdownHold;
    // The nearby-customers search over the destinations and customers of
    // cnDati, read from their tables.
    void showNearbyCustomers();

    // ======================================================================
    // Reports and statistics (defined in reports/)
    // ======================================================================

    // The kind of print in preparation: 0 load list, 1 load-plan
    // statistics, 2 container statistics.
    long nTipoStampa = 0;
    // The ribbon combos of the load-plan filter and of the statistics.
    CommandBarControl* cmdPdcAnno = nullptr;
    CommandBarControl* cmdPdcClienti = nullptr;
    CommandBarControl* cmbStatsAnno = nullptr;
    CommandBarControl* cmbStatsMese = nullptr;
    CommandBarControl* cmbStatsGiorno = nullptr;
    void StampaStatistichePdC_CUSTOM();
    void StampaStatisticheContainer();
    void StampaListaDiCaricoDaPDC();
    // The filter of rstPdc for the year and customer combos.
    QString PdcFiltra();
    // Fills the five combos once, when the ribbon has created them all.
    void AddVociPdcFilter();
    // Exports a grid's rows to an HTML file the user names.
    void EsportaInExcel(DataGrid* grid);
    // Connects the result toolbar's print and the print grid's callbacks.
    void connectReportEvents();
    // The load list of the current result (the result toolbar's print).
    void cmdStpLstMag_Click();
    // The print grid's colours: the load lists' colour cell, the
    // statistics' row bands.
    void gridStampa_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* CellStyle);
    void gridStampa_FetchRowStyle(const QVariant& Bookmark, CellStyle* RowStyle);
    // The statistics' rows while they print, and the band state.
    std::shared_ptr<jet::Recordset> rstStampa;
    long nColoreBanda = 0;
    long nUltimoGruppo = 0;
    QString sUltimoGruppo;
    bool bVociPdcCaricate = false;

    // ======================================================================
    // Data import (defined in import/)
    // ======================================================================

    // The modal import window for a kind of data (0 containers, 1 pallets,
    // 4 customers, 5 destinations, 7 articles).
    void showImport(short TipoImport);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    fMain();
    ~fMain() override;

    // The window's design: panels, grids, bars, company card (fmain_panels.cpp).
    void createPanels();
    void createCompanyCard();
    void createResultToolbar();
    void createSplitBars();
    void connectWindowEvents();

    // Start-up (fmain_startup.cpp).
    void Form_Initialize();
    void Form_Load();
    void Form_Paint();
    void Form_Resize();
    void Form_Activate();
    void RefreshCommandBars();
    void stBar_PaneDblClick(StatusBarPane* Pane);
    void addGroupDividers();
    void setUpStatusBar();
    // While the window is built at the start, before the splash's next
    // step: moves the splash's bar `share` (0 to 1) of the way there and
    // turns the message loop, so the splash is drawn and answers between
    // two stages of the building. Nothing without a splash on screen.
    void showBuildProgress(double share);
    // The share of the building done once the grids are designed; their
    // colouring takes it on from there.
    static constexpr double kGridsDesignedShare = 0.75;

    // Shutdown (fmain_shutdown.cpp). Form_Terminate ends the program.
    void Form_Unload();
    void Form_Terminate();
    // Saves pending edits before a close; false when the user keeps the
    // window open after a failed save.
    bool saveBeforeClosing();
    // The locks a command holds while the message loop runs under it
    // (windowlocks.h).
    using LongCommand = WindowLocks::LongCommand;
    using CommandLock = WindowLocks::CommandLock;
    using GridLock = WindowLocks::GridLock;
    friend class WindowLocks::LongCommand;
    friend class WindowLocks::CommandLock;
    friend class WindowLocks::GridLock;
    // Whether a close has to wait for a command still running; if so, the
    // planner is told and the close is remembered.
    bool closeWaitsForCommands();
    // The commands that may run while another is under way: help, the about
    // box, the web links, and the exit, which waits for it to end.
    static bool runsAlongside(const QString& key, int type);

    // The ribbon commands (fmain_dispatcher.cpp).
    void showPanel(const QString& key);
    // Shows the panel that holds `widget` as its ribbon button would;
    // nothing when it is in front already or no panel holds it.
    void showPanelHolding(const QWidget* widget);
    // Brings the row `grid` holds for correction to view (fmain_pending.cpp).
    void showRefusedRow(DataGrid* grid);
    void cmdOttimizza();
    void cmdOptimisation(bool withCosts);
    void cmdHelp();
    void cmdInfo();
    void cmdHomePage();
    void cmdEmail();
    void cmdEsci();
    void cmdPdcFilter();
    void cmdDatabaseChoice();
    void cmdCheckBox();
    void cmdPopup();
    static bool changesData(const QString& key, int type);
    // A control used while another command runs.
    void runAlongside(CommandBarControl& control);

    // The load plans (optimisation/): the bar's moves, a plan grid's filter
    // over its master's.
    void connectLoadPlanEvents();
    void movePlans(void (jet::Recordset::*move)());
    void applyPlanFilter(DataGrid* grid, jet::Recordset* recordset, const QString& master,
                         std::initializer_list<DataGrid*> dependents, bool masterFirstWithAnd);

    // The recordsets (fmain_recordsets.cpp).
    // A new recordset over source on the connection, its move events going
    // to the handler (null: none); throws when it cannot be opened. When
    // `onFirstUse`, its rows are read when first needed (see
    // jet::Recordset::OpenOnFirstUse); otherwise it takes the rows read
    // ahead for it (readRecordsetRowsAhead), when there are any.
    std::shared_ptr<jet::Recordset> openSlot(const QString& source,
                                             const std::shared_ptr<jet::Connection>& connection,
                                             void (fMain::*moveComplete)(),
                                             bool onFirstUse = false);
    template <class... Controls>
    void replaceSlot(std::shared_ptr<jet::Recordset>& slot,
                     const std::shared_ptr<jet::Recordset>& fresh, Controls*... controls);
    void fillCompanyCard();
    // A number of the company card as a text box shows it: every stored
    // digit, the program's decimal separator, no grouping.
    static QString CardNumberText(double value);

    std::map<const jet::Recordset*, std::shared_ptr<jet::Connection>> m_slotConnections;
    // The rows read ahead for the next InizialieRecordset, which drops them.
    std::vector<std::shared_ptr<jet::RowsApart>> m_rowsAhead;

    // The panels' rows read apart from the window's thread
    // (fmain_rowsapart.cpp): the readers of the grids, and the progress of
    // the reads on the progress pane while no command uses it.
    void installRowsReaders();
    void showRowsReadProgress(int thousandths);
    std::unique_ptr<RowsReadApart> m_rowsReadApart;
    // The progress pane's range before the reads first showed theirs.
    int m_progressMaximumBeforeRows = -1;
    // The pallet recordset whose row changes keep the selection tidy
    // (warehouse/fmain_warehouse.cpp).
    void watchPalletRows();
    QPointer<jet::Recordset> m_watchedBoxes;
    CommandBarControl* m_executedControl = nullptr;
    bool m_commandRunning = false;
    // A save of pending edits: whether it failed and, for the exit command,
    // the words of the saves the file refused, which its question tells.
    struct SaveOutcome {
        bool failed = false;
        QString notSaved;
    };
    // The last command's save; the exit command's, while the close it asks
    // for runs (that close has saved already).
    SaveOutcome m_lastSave;
    std::optional<SaveOutcome> m_exitSave;
    bool m_terminated = false;
    int m_longCommands = 0;
    bool m_closeWaiting = false;
    // The command locks held, and the controls the first of them disabled.
    int m_commandLocks = 0;
    std::vector<QPointer<CommandBarControl>> m_lockedControls;
    // The grid locks held, the widgets the first of them disabled, and the
    // widget that had the keyboard then.
    int m_gridLocks = 0;
    std::vector<QPointer<QWidget>> m_lockedWidgets;
    QPointer<QWidget> m_focusBeforeGridLock;
    // The holds of file work beside the message loop, and the progress
    // pane's range before the first of them.
    std::vector<std::unique_ptr<WindowLocks::FileWorkHold>> m_fileWorkHolds;
    int m_progressMaximumBeforeFileWork = 0;
    QWidget* m_panelHost = nullptr;
    QWidget* m_front = nullptr;
    fInfoSu* m_about = nullptr;
};
