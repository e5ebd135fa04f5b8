#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/taskdialog.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "startup/bmain.h"
#include "startup/csetting.h"
#include "startup/fsplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

fMain* g_instance = nullptr;

void yieldAndProgress(int value) {
    QCoreApplication::processEvents();
    fSplash::SetProgress(value);
}

} // namespace

fMain* fMain::Instance() {
    if (!g_instance) {
        g_instance = new fMain;
        ServiceHost::install(g_instance);
        g_instance->Form_Initialize();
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

    // The command bars own the host's edges; the panels fill what they leave.
    auto* host = new QWidget(this);
    setCentralWidget(host);
    m_panels = new QStackedWidget(host);
    CmdBars = new CommandBars(host);
    CmdBars->setObjectName(QStringLiteral("CmdBars"));
    connect(CmdBars, &CommandBars::resizeClient, this,
            [this](int left, int top, int right, int bottom) {
                m_panels->setGeometry(left, top, right - left, bottom - top);
            });
    auto makeGrid = [this](const char* panelName, const char* gridName) {
        auto* panel = new QWidget(m_panels);
        panel->setObjectName(QString::fromLatin1(panelName));
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new QTableView(panel);
        grid->setObjectName(QString::fromLatin1(gridName));
        layout->addWidget(grid);
        m_panels->addWidget(panel);
        return grid;
    };
    gridCamion = makeGrid("picCamion", "gridCamion");
    picCamion = gridCamion->parentWidget();
    gridPallet = makeGrid("picPallet", "gridPallet");
    gridArticoli = makeGrid("picArticoli", "gridArticoli");
    gridClienti = makeGrid("picClienti", "gridClienti");
    gridProvince = makeGrid("picProvince", "gridProvince");
    gridCountry = makeGrid("picCountry", "gridCountry");
    gridColor = makeGrid("picColor", "gridColor");
    gridOptimCont = makeGrid("picOptim", "gridOptimCont");
    gridOptim = new QTableView(gridOptimCont->parentWidget());
    gridOptim->setObjectName(QStringLiteral("gridOptim"));
    gridOptimCont->parentWidget()->layout()->addWidget(gridOptim);
}

fMain::~fMain() {
    if (ServiceHost::instance() == this)
        ServiceHost::install(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

void fMain::Form_Initialize() {
    Procedure proc(QStringLiteral("fMain.Form_Initialize"));
    proc.run([&] {
        proc.at(1000);
        yieldAndProgress(9);
        proc.at(1005);
        yieldAndProgress(14);
        proc.at(1010);
        m_panels->setCurrentWidget(picCamion);
        yieldAndProgress(19);
        proc.at(1015);
        // The database pane tells which database is the default one.
        CmdBars->setStatusBarVisible(true);
        StatusBarPane* database = CmdBars->statusBar()->addPane(1);
        database->setPaneWidth(130);
        if (bMain::nDbCondiviso != 0) {
            database->setText(QStringLiteral("Database Condiviso"));
            database->setTipText(bMain::sDbDefault);
        } else {
            database->setText(QStringLiteral("Database Locale"));
            database->setTipText(bMain::sDbLocale);
        }
        yieldAndProgress(24);
        proc.at(1020);
        yieldAndProgress(28);
    });
}

void fMain::InizialieRecordset() {
    Procedure proc(QStringLiteral("fMain.InizialieRecordset"));
    proc.run([&] {
        const int steps[] = {53, 56, 60, 63, 66, 70, 73, 76, 80, 84, 88, 94, 95, 96, 100};
        int line = 1000;
        for (int value : steps) {
            proc.at(line);
            fSplash::SetProgress(value);
            line += 5;
        }
    });
}

std::optional<QString> fMain::askFile(const FileRequest& request) {
    // "description|pattern" becomes the dialog's "description (pattern)".
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    const QString filter = parts.size() >= 2
                               ? parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')')
                               : QString();
    if (request.fileName)
        m_lastFileName = *request.fileName;
    const QString chosen =
        request.kind == FileRequest::Save
            ? QFileDialog::getSaveFileName(this, request.title, m_lastFileName, filter)
            : QFileDialog::getOpenFileName(this, request.title, m_lastFileName, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    m_lastFileName = chosen;
    return chosen;
}

void fMain::InizialieRecordsetOptim() {}

void fMain::showContainersPanel() {
    m_panels->setCurrentWidget(picCamion);
}

void fMain::Show() {
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        show();
}

void fMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    Form_Terminate();
    event->accept();
}

void fMain::Form_Unload() {
    ResumeNext skip;
    skip.step([&] {
        if (bMain::oSetting) {
            bMain::oSetting->SaveAllFormSetting(this);
            bMain::oSetting->SaveSettingCommandBars(this);
        }
    });
}

void fMain::Form_Terminate() {
    bMain::oSetting.reset();
    bMain::oFunction.reset();
    bMain::oRegistry.reset();
}
