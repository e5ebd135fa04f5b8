// A planner's working day through the real main window, on a data folder
// laid out by the installation step: the program's own packing engine, the
// geocoding service and the map site answered on 127.0.0.1, questions
// answered Yes, the file dialog answered with the file the step names. Each
// step of the day is a member defined in its own file; every window and
// panel on the way is saved as a picture into the build folder.
#pragma once

#include "customerswindow.h"
#include "navbar/navbar.h"
#include "support/pdfreader.h"

#include <QTemporaryDir>

class QAbstractButton;
class QWidget;
namespace jet {
class Connection;
}

class Road : public CustomersWindow {
public:
    // The steps of the day, in their order.
    void addMasterData();
    void optimise();
    void loadPlanIn3D();
    void printListsAndExport();
    void saveBackUpRestoreAndReopen();
    void importData();
    void restartOnTheSameFolder();

protected:
    void SetUp() override;
    void TearDown() override;
    void prepare() override;

    // --- Helpers shared by the steps ---

    // Saves a picture of the widget as "NN-name.png" in the pictures folder.
    void shoot(QWidget* widget, const QString& name);
    QString shotsFolder() const;
    // The pictures folder's path for the next picture or file.
    QString nextShotPath(const QString& name, const QString& extension);
    // Clicks the bar button with the object name (the bar must be on view).
    void clickBarButton(QWidget* bar, const char* name);
    // Scrolls the grid back to its first column, as before a look at it.
    static void scrollHome(DataGrid* grid);
    // Clicks the button drawn in a grid's button cell of the current row.
    void clickCellButton(DataGrid* grid, int row, int column);
    // Leaves the current row for another, so the grid stores the row.
    void storeRow(DataGrid* grid, int otherRow) { clickCell(grid, otherRow, 2); }
    // A file of the day's own folder (for saved results, backups, imports).
    QString dayFile(const QString& name) const { return m_files.filePath(name); }
    // The answer the next file dialog gets.
    QString nextFile;
    // Runs `inDialog` on the modal window of the class the next command
    // opens (any class when null), then closes it if it is still open.
    void onNextModal(const std::function<void(QWidget*)>& inDialog,
                     const char* className = nullptr);
    // Saves the print preview's document through its "Salva PDF..." command
    // as "NN-name.pdf" in the pictures folder, with a picture of each page,
    // and reads it back.
    PdfContent savePdf(QWidget* preview, const QString& name);
    // What the result grids show, one line per placed pallet: container
    // name, number, code and position as the planner reads them.
    QStringList resultOnView();
    // The engine's placements in the exchange database, in the same form.
    QStringList enginePlacements();
    // The current run number stored with the result.
    double resultRunNumber();
    QStringList mainTextsSince(int first) const;

    // The result of the run saved to a file in step 2 and its run number.
    QStringList savedResult;
    double savedRunNumber = 0;

private:
    QTemporaryDir m_files;
    int m_shots = 0;
    std::unique_ptr<ScopedTaskDialogAnswerer> m_planner;
};
