// The main window: the one top-level window that owns the panels, grids,
// recordsets, ribbon and task dialog of the program. Created at its first
// use (during start-up, the settings restore), when its initialisation runs
// at once; shown by start-up after its recordsets are open; its unloading
// saves the window's settings and ends the program.
#pragma once

#include "services/servicehost.h"

#include <QMainWindow>

class CommandBars;
class QStackedWidget;
class QTableView;
class TaskDialog;

class fMain : public QMainWindow, public ServiceHost {
    Q_OBJECT
    // Reached by member name by the settings class.
    Q_PROPERTY(short ColorCurrPos MEMBER ColorCurrPos)
    Q_PROPERTY(int ColorCurrVal MEMBER ColorCurrVal)

public:
    // The one instance, created (and initialised) at the first call.
    static fMain* Instance();
    // The instance when it exists, else null; never creates it.
    static fMain* Existing();
    // Destroys the instance without unloading it (no settings are saved).
    static void Release();

    // Shows the window without waiting, in the state its settings gave it.
    void Show();

    // Opens and binds every recordset of the window on cnLocale, cnDati and
    // cnTemp by the database choice, advancing the splash progress to 100.
    void InizialieRecordset() override;

    // The default-colour cursor: the AN03_POS handed out last and its colour.
    short ColorCurrPos = 10;
    int ColorCurrVal = 10526975;

    // The nine data grids whose column widths the settings keep.
    QTableView* gridCamion = nullptr;
    QTableView* gridPallet = nullptr;
    QTableView* gridArticoli = nullptr;
    QTableView* gridClienti = nullptr;
    QTableView* gridProvince = nullptr;
    QTableView* gridCountry = nullptr;
    QTableView* gridColor = nullptr;
    QTableView* gridOptimCont = nullptr;
    QTableView* gridOptim = nullptr;

    // The containers page, in front when the window opens.
    QWidget* picCamion = nullptr;
    // The task-dialog control of the window's notices and confirmations.
    TaskDialog* TSK = nullptr;
    // The command bars: the ribbon above the panels, the status bar below.
    CommandBars* CmdBars = nullptr;

    // What the shared services use of the window. The result recordsets and
    // the container and pallet recordsets are not bound yet: the window shows
    // its panels without data until its recordsets are opened.
    QWidget* mainWindow() override { return this; }
    TaskDialog* taskDialog() override { return TSK; }
    std::optional<QString> askFile(const FileRequest& request) override;
    void InizialieRecordsetOptim() override;
    void showContainersPanel() override;
    jet::Recordset* rstContainers() override { return nullptr; }
    jet::Recordset* rstBoxes() override { return nullptr; }
    qint16 colorCurrPos() override { return ColorCurrPos; }
    qint32 colorCurrVal() override { return ColorCurrVal; }
    void setColorCurrPos(qint16 pos) override { ColorCurrPos = pos; }
    void setColorCurrVal(qint32 colour) override { ColorCurrVal = colour; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    fMain();
    ~fMain() override;
    void Form_Initialize();
    void Form_Unload();
    void Form_Terminate();

    QStackedWidget* m_panels = nullptr;
    QString m_lastFileName;
};
