// f3D, the three-dimensional load viewer: a modal window that shows the
// current optimisation result or a stored load plan, copied beforehand into
// the 3D database, container by container in its view control Draw3D1, lists
// the loads of the shown container, walks from load to load and replays the
// loading step by step.
//
// Opening, as the main window's dispatcher does it:
//   1. f3D::Instance(mainWindow)->TipoVisualizzazione = mode;
//   2. fMain::TrasferisciDati3D(mode), stop unless it returns true;
//   3. Draw3D1()->setBackColor(8421504): the first touch of the view runs the
//      window's load step (settings, caption and info text by mode);
//   4. RefreshContainer3D();
//   5. exec() over the main window, then f3D::Release().
// The four database routines work on the object before its window is loaded
// and touch no control. Closing the window saves its settings and releases
// its connection and recordsets.
//
// The controls keep the names the program's procedures use; their places are
// design places in pixels (15 twips to a pixel).
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class Draw3D;
class FileWork;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QToolButton;
class QWidget;
namespace jet {
class Connection;
class Recordset;
} // namespace jet

class f3D : public QDialog {
    Q_OBJECT
    // Read and written by name by the window-settings store.
    Q_PROPERTY(qint16 MouseVisible MEMBER MouseVisible)

public:
    // The viewer the main window opens: created at the first call over
    // `owner`, the same object until Release().
    static f3D* Instance(QWidget* owner = nullptr);
    // The viewer when it exists, else null; never creates it.
    static f3D* Existing();
    // Deletes the viewer (after it was closed).
    static void Release();

    explicit f3D(QWidget* owner = nullptr);
    ~f3D() override;

    // --- Viewer state --------------------------------------------------------
    // 1-based current load of the shown container; also the number of loads
    // the view draws.
    qint16 PosCurr = 0;
    // 1-based number of the shown container.
    qint16 ContCurr = 0;
    // 0 the current optimisation result, 1 a stored load plan; set before
    // the window is loaded.
    qint32 TipoVisualizzazione = 0;
    // 1 when the mouse-help panel is open, 0 when closed to its icon.
    qint16 MouseVisible = 1;

    // --- The 3D database -----------------------------------------------------
    // The two work on the file beside the window under `work`, which holds
    // it; their reports and messages come from the calling (window's)
    // thread. Nothing else may use cn3D meanwhile: they run before the
    // viewer's window is loaded.
    //
    // Deletes every row of MG08_TMPROUTE, MG07_OPTIM_CONT and MG04_OPTIMIZED
    // and closes cn3D. False, after its error report, when a delete failed:
    // the tables may keep old rows and the copy must not run; false after a
    // message naming the file and the cause when the 3D database cannot be
    // opened, or when a delete was refused for a reason that passes (its
    // disk full, the file held: tellNotOpened).
    bool SvuotaTabelle(FileWork& work);
    // Compacts the 3D database in place through "BrimloData3D.mdb.tmp" in the
    // data folder (a leftover one is removed first). The file is replaced in
    // one step: a failure, reported, leaves it exactly as it was.
    void CompactDatabase(FileWork& work);
    // Tells the planner, in one box over the viewer's owner, that the 3D view
    // was not opened: `what` was not done, `why` (naming the file) says why.
    void tellNotOpened(const QString& what, const QString& why);
    // A new connection to the 3D database in cn3D, opened; failures ignored.
    // Gives why the database did not open, for the message that it is
    // unusable; empty when it opened.
    QString ApriConnessione();
    // Closes cn3D and releases it; failures ignored.
    void ChiudiConnessione();

    std::shared_ptr<jet::Connection> cn3D;
    // The containers of the shown data in order of use; the current row is
    // the shown container.
    std::shared_ptr<jet::Recordset> rst3Dcontainer;
    // The loads, kept filtered to the shown container in loading order; the
    // current row is the current load.
    std::shared_ptr<jet::Recordset> rst3Dpallet;

    // --- Loading the data ----------------------------------------------------
    // Reads the 3D database again, shows the first container and its first
    // load, fills the container panel and enables what there is to use.
    void RefreshContainer3D();
    // Loads the current container of rst3Dcontainer into the view and the
    // load list and makes its first load current. Nothing without containers.
    void CaricaContainerCorrente();
    // Fills the container panel from the current row of rst3Dcontainer.
    void VisualDatiContainer();
    // Enables or disables the eight navigation buttons.
    void AbilitaPulsantiNav(bool bValore);

    // --- Window settings (per-user registry section "Setting_f3D") ----------
    void SaveAllFormSetting(QWidget* frm);
    void LoadAllFormSetting(QWidget* frm);

    // --- Toolbar commands ----------------------------------------------------
    void cmd3dContInizio_Click();
    void cmd3dContIndietro_Click();
    void cmd3dContAvanti_Click();
    void cmd3dContFine_Click();
    void cmd3dBoxInizio_Click();
    void cmd3dBoxIndietro_Click();
    void cmd3dBoxAvanti_Click();
    void cmd3dBoxFine_Click();
    // Shows the load the list's selection stands on, chosen by mouse or keys.
    void lst3Dpallet_Click();
    void cmdStepViewNext_Click();
    void chkShowTextOnBox_Click();
    void chkMetro_Click();
    void chkDrawOnlyLastBox_Click();
    void chkHighlightLast_Click();
    void cmdZoomAll_Click();
    void cmdZoomTop_Click();
    void cmdZoomLeft_Click();
    void cmdZoomFront_Click();
    void cmdZoomRight_Click();
    // Zooms by a wheel rotation value r: zZoom grows by r / 2 (one notch of
    // the wheel is r = 2, so one metre), then redraws.
    void wlMouse_WheelRotation(qint32 r);
    void imgCloseMouse_Click();
    void picMouseMini_Click();
    void cmdHelp_Click();

    // --- Printing the load plan ----------------------------------------------
    // Photographs every container and loading step into the prints folder,
    // shows the load-plan report in the preview window and gives the viewer
    // back with the container shown before. Nothing when the shown container
    // has no load; one message and nothing else when the prints folder is
    // missing or takes no files.
    void cmdStampa_Click();
    // The same command, for callers outside the toolbar.
    void Stampa();
    // True while the pictures are taken and the report is shown: the
    // viewer's commands wait until the print is over, and a close asked
    // meanwhile is carried out when it is.
    bool isPrinting() const { return m_printing; }

    // The view control. The first call loads the window (Form_Load).
    Draw3D* Draw3D1();

    // --- Controls ------------------------------------------------------------
    QWidget* pic3D = nullptr;
    QListWidget* lst3Dpallet = nullptr;
    QWidget* pic3DToolbar = nullptr;
    QWidget* picInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QFrame* rqd = nullptr;
    QWidget* picMouse = nullptr;
    QLabel* imgCloseMouse = nullptr;
    QFrame* rqd2 = nullptr;
    QLabel* picMouseMini = nullptr;
    QProgressBar* prgStampa3D = nullptr;
    QLabel* picImgStp = nullptr;

    QLabel* lblTotContainers = nullptr;
    QLabel* lblTotPallet = nullptr;
    QToolButton* cmd3dContInizio = nullptr;
    QToolButton* cmd3dContIndietro = nullptr;
    QToolButton* cmd3dContAvanti = nullptr;
    QToolButton* cmd3dContFine = nullptr;
    QToolButton* cmd3dBoxInizio = nullptr;
    QToolButton* cmd3dBoxIndietro = nullptr;
    QToolButton* cmd3dBoxAvanti = nullptr;
    QToolButton* cmd3dBoxFine = nullptr;

    QGroupBox* grp3Dcontainer = nullptr;
    QLabel* lblContNome = nullptr;
    QLabel* lblContNum = nullptr;
    QLabel* lblContDimens = nullptr;
    QLabel* lblContLatoCarico = nullptr;
    QLabel* lblContDirezCarico = nullptr;
    QProgressBar* prgContCarico = nullptr;
    QLabel* lblSpazioLibero = nullptr;
    QLabel* lblSpazioUtilizzato = nullptr;
    QLabel* lblCostoCamion = nullptr;
    QLabel* lblValUtilizzato = nullptr;

    QCheckBox* chkMetro = nullptr;
    QCheckBox* chkShowTextOnBox = nullptr;
    QCheckBox* chkDrawOnlyLastBox = nullptr;
    QCheckBox* chkHighlightLast = nullptr;

    QToolButton* cmdStepViewNext = nullptr;
    QToolButton* cmdStampa = nullptr;
    QToolButton* cmdZoomAll = nullptr;
    QToolButton* cmdZoomTop = nullptr;
    QToolButton* cmdZoomLeft = nullptr;
    QToolButton* cmdZoomFront = nullptr;
    QToolButton* cmdZoomRight = nullptr;
    QToolButton* cmdHelp = nullptr;

    // The hidden camera read-out, written by every camera move of the view.
    QGroupBox* grp3Dinfo = nullptr;
    QLineEdit* txtZoomX = nullptr;
    QLineEdit* txtZoomY = nullptr;
    QLineEdit* txtZoomZ = nullptr;
    QLineEdit* txtRotationX = nullptr;
    QLineEdit* txtRotationY = nullptr;
    QLineEdit* txtRotationZ = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildToolbar();
    void buildContainerPanel();
    void buildMousePanels();
    void connectControls();

    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    // The window the viewer was opened over, back in the planner's hands as
    // the viewer goes: restored when it went down with the minimised viewer
    // (a window manager minimises a modal window's owner with it), in front,
    // active and with its keys where they were.
    void giveOwnerBack();
    void ResizePicInfo();
    // The caption and info text of the mode; the design texts for any other.
    void applyModeTexts();
    void LeggiDatabase3D();
    // Runs a step beside the window and returns once it has ended, throwing
    // what the step threw.
    using Beside = std::function<void(const std::function<void()>&)>;
    // ApriConnessione, run by `beside`; when the 3D database does not open,
    // tells the planner which file and why, and is false.
    bool openDatabase(const Beside& beside);
    void VisualDatiPallet();
    void Draw3D1_MoveScene(float ZoomX, float ZoomY, float ZoomZ, float RotationX, float RotationY,
                           float RotationZ);
    // Moves to container `target` (1-based, already bounded) and reloads it;
    // a null `move` leaves the recordset where the caller put it.
    void showContainer(qint16 target, void (jet::Recordset::*move)());
    // The snapshot series over every container; false after its error report.
    bool takeSnapshots();
    // Builds the load-plan report and shows it in fReport until the planner
    // closes it; then one message for failed steps, one for missing pictures.
    void VisualReport();
    // Blocks or frees the viewer's commands and its closing.
    void setPrinting(bool printing);
    // One warning of the print, with the viewer as owner.
    void printMessage(const QString& mainText, const QString& content);
    // The shared tail of the load buttons.
    void showCurrentLoad(bool resetStep);
    // The enabled state of the load and step buttons for the shown container.
    void enableLoadCommands();
    void zoomView(qint16 side);
    QString containerFilter() const;
    // A check box counts as ticked only when checked; the grey state is not.
    static bool ticked(const QCheckBox* box);

    Draw3D* m_draw = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    // The 3D database held at least one load when it was read.
    bool m_hasLoads = false;
    int m_wheelRemainder = 0;
    bool m_printing = false;
    // The viewer was asked to close while it printed.
    bool m_closeAfterPrint = false;
    // Pictures the series could not make, for the print's one message.
    QStringList m_failedPictures;
};
