// Closing the main window ends the program: the pending grid edits are saved
// (a failed save asks first), the database choice, the window's settings
// and the command-bar layout are stored (what could not be, said in one
// warning), the window's references and the service objects are released
// and the program ends; the rows of the window's recordsets go with the
// process (RowsAtTheEnd). A close that arrives while a command lets the
// message loop run waits for the command to end.
#include "mainwindow/fmain.h"

#include "mainwindow/rowsattheend.h"
#include "mainwindow/rowsreadapart.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/dropdowngrid.h"
#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "startup/windowsettings.h"

#include <QCoreApplication>
#include <QThread>

WindowLocks::LongCommand::LongCommand(fMain& window) : m_window(window) {
    ++m_window.m_longCommands;
}

WindowLocks::LongCommand::~LongCommand() {
    if (--m_window.m_longCommands > 0 || !m_window.m_closeWaiting)
        return;
    m_window.m_closeWaiting = false;
    // From the message loop, once the command has returned all the way.
    QMetaObject::invokeMethod(
        &m_window, [window = &m_window] { window->close(); }, Qt::QueuedConnection);
}

bool fMain::closeWaitsForCommands() {
    // The exit command closes from inside itself and runs nothing after the
    // close; any other command still running has to end first.
    if (m_longCommands - (m_exitSave ? 1 : 0) <= 0)
        return false;
    m_closeWaiting = true;
    if (StatusBarPane* hints = stBar ? stBar->pane(0) : nullptr)
        hints->setText(QStringLiteral("Il programma verrà chiuso al termine dell'operazione in "
                                      "corso."));
    return true;
}

bool fMain::saveBeforeClosing() {
    // The saves the file refused (another workstation holds it, a full
    // disk) are told in the question itself: one box for the close.
    QString notSaved;
    bool saved = true;
    if (m_exitSave) {
        saved = !m_exitSave->failed;
        notSaved = m_exitSave->notSaved;
    } else {
        saved = AggiornaTuttiRecordset(RefusedRow::LeftWhereItIs, &notSaved);
    }
    if (saved)
        return true;
    // A dialog of its own: the window's TSK would carry out a pending
    // delete confirmation on Yes.
    TaskDialog question;
    question.setWindowTitle(QStringLiteral("Attenzione"));
    question.setMainInstruction(QStringLiteral("Modifiche non salvate."));
    question.setContent((notSaved.isEmpty()
                             ? QStringLiteral("Alcune modifiche delle griglie non sono state "
                                              "salvate e andranno perse.")
                             : notSaved + QStringLiteral("\r\n\r\nChiudendo ora, le modifiche non "
                                                         "salvate andranno perse.")) +
                        QStringLiteral("\r\n\r\nChiudere comunque il programma?"));
    question.setFooter(AppTitle::title());
    question.setOwner(this);
    question.setMainIcon(TaskDialog::QuestionIcon);
    question.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    return question.showDialog() == TaskDialog::YesButton;
}

void fMain::Form_Unload() {
    Procedure proc(QStringLiteral("fMain.Form_Unload"));
    // Every settings file that could not be written (the database choice,
    // the window's settings and grid widths, the command-bar layout: a
    // full disk, a file made read-only) is named in one warning.
    QStringList unsaved;
    {
        // The settings are written beside the window, which turns its loop
        // meanwhile: a close asked again then waits, as for any command.
        const WindowLocks::LongCommand saving(*this);
        proc.run([&] {
            proc.at(1000);
            SaveComboDatabaseChoose(&unsaved);
            proc.at(1005);
            if (bMain::oSetting) {
                bMain::oSetting->SaveAllFormSetting(this, &unsaved);
                proc.at(1010);
                bMain::oSetting->SaveSettingCommandBars(this, &unsaved);
            }
        });
    }
    WindowSettings::sayUnsaved(unsaved, this);
    Form_Terminate();
}

void fMain::Form_Terminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    ResumeNext skip;
    skip.step([&] { stBar = nullptr; });
    skip.step([&] { prgPane = nullptr; });
    skip.step([&] { colsFiltro = nullptr; });
    // Reads of rows under way end first: their rows are never shown.
    skip.step([&] { m_rowsReadApart.reset(); });
    // The controls let go of the recordsets before these are released.
    skip.step([&] {
        for (DataGrid* grid :
             {gridCamion, gridPallet, gridArticoli, gridClienti, gridProvince, gridCountry,
              gridColor, gridOptimCont, gridOptim, gridPdc, gridPdcC, gridPdcB})
            grid->setDataSource(nullptr);
        for (DropDownGrid* list : {cmbClienti, cmbCountry, cmbDestinazioni, cmbLatoDiCarico,
                                   cmbLatoDiInizio, cmbRotations})
            list->setDataSource(nullptr);
    });
    for (std::shared_ptr<jet::Recordset>* slot :
         {&rstAziende, &rstContainers, &rstBoxes, &rstArticoli, &rstProvince, &rstCountry,
          &rstColor, &rstClienti, &rstOptim, &rstOptimCont, &rstRotations, &rstLatoDiCarico,
          &rstLatoDiInizio, &rstPdc, &rstPdcB, &rstPdcC})
        skip.step([&] {
            // Set aside, a recordset no longer tells the window anything.
            if (*slot)
                disconnect(slot->get(), nullptr, this, nullptr);
            RowsAtTheEnd::keep(std::move(*slot));
        });
    m_slotConnections.clear();
    skip.step([&] { bMain::oSetting.reset(); });
    skip.step([&] { bMain::oFunction.reset(); });
    skip.step([&] { bMain::oRegistry.reset(); });
    // The connections end with the process, never closed here. Only a
    // running loop can be ended: asked with none running (a close while the
    // program starts, or code that drives the window without a loop), the
    // request would stay behind and end every later modal loop at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
