// What the shared services need of the main window: its window and task
// dialog for messages, its one file dialog, the reopening of its recordsets,
// the containers panel, its container and pallet recordsets and its default
// colour cursor. The main window implements this and installs itself when it
// is created; tests install a stand-in. Keeping the services on this narrow
// surface lets them be tested without the whole window.
#pragma once

#include <QString>

#include <optional>

class FileWork;
class QWidget;
class TaskDialog;
namespace jet {
class Recordset;
}

class ServiceHost {
public:
    // One request to the main window's shared file dialog.
    struct FileRequest {
        enum Kind { Open, Save };
        Kind kind = Open;
        QString title;
        // "description|pattern", the first entry selected.
        QString filter;
        // Set the dialog's file name first (empty text empties it); nullopt
        // keeps the name the dialog remembers from its last use.
        std::optional<QString> fileName;
    };

    virtual ~ServiceHost() = default;

    // The main window, owner of messages and caption holder.
    virtual QWidget* mainWindow() = 0;
    // The main window's task-dialog control (fMain.TSK).
    virtual TaskDialog* taskDialog() = 0;
    // Shows the shared file dialog; the chosen full path, or nullopt when
    // the user cancelled.
    virtual std::optional<QString> askFile(const FileRequest& request) = 0;
    // fMain.InizialieRecordset: reopens every recordset on the connections
    // and rebinds the grids; reports its own failures.
    virtual void InizialieRecordset() = 0;
    // fMain.InizialieRecordsetOptim: reopens the result recordsets on cnTemp.
    virtual void InizialieRecordsetOptim() = 0;
    // Reads, through `work` and so off the window's thread while the window
    // is held, the rows that the next InizialieRecordset reads whole, on the
    // connections as they are open now: it then takes them instead of
    // reading its tables on the window's thread. What cannot be read ahead
    // is read by InizialieRecordset, which drops whatever it does not take.
    virtual void readRecordsetRowsAhead(FileWork& work) = 0;
    // Selects the ribbon tab 1037, checks the containers button 1021 alone
    // (DeCheckAllButton) and brings the containers page to the front.
    virtual void showContainersPanel() = 0;
    // fMain.rstContainers and fMain.rstBoxes: open and updatable.
    virtual jet::Recordset* containersRecordset() = 0;
    virtual jet::Recordset* boxesRecordset() = 0;
    // fMain.ColorCurrPos and fMain.ColorCurrVal.
    virtual qint16 colorCurrPos() = 0;
    virtual qint32 colorCurrVal() = 0;
    virtual void setColorCurrPos(qint16 pos) = 0;
    virtual void setColorCurrVal(qint32 colour) = 0;

    // While a database operation works on its files beside the message loop
    // (FileWork), the window is held: it takes no command and no edit that
    // could reach the files, or the connections the operation has closed,
    // and shows the operation's progress. Each hold (true) is ended by one
    // release (false); holds nest, and the last release puts the progress
    // back at rest.
    virtual void holdForFileWork(bool hold) = 0;
    // The progress of the file work under a hold: the share done in
    // thousandths, or -1 while it cannot be told (the bar moves on its own).
    virtual void showFileWorkProgress(int thousandths) = 0;

    // After the databases under the window changed: InizialieRecordset, then
    // showContainersPanel (a failing one does not stop the other), then the
    // normal mouse pointer; the memory of the rows let go is given back to
    // the system (FreedMemory).
    void showDataAgain();

    // The installed host (the main window), or nullptr.
    static ServiceHost* instance();
    // The installed host; throws AppError when none is installed.
    static ServiceHost& require();
    // Installs `host` (nullptr uninstalls); from then on the database layer
    // waits for held files beside the window (WindowFileWait).
    static void install(ServiceHost* host);
};
