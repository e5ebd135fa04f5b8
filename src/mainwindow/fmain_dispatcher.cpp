// The ribbon command dispatcher: every executed ribbon control arrives here,
// the pending grid edits are saved, and the control's type and key choose
// the command. The panel buttons form one group in which only the button of
// the panel on view is checked.
#include "mainwindow/fmain.h"

#include "mainwindow/fhelp.h"
#include "mainwindow/finfosu.h"
#include "mainwindow/makerlinks.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "services/mousepointer.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QPushButton>

namespace {

fMain::CommandRunner& runner() {
    static fMain::CommandRunner instance;
    return instance;
}

// Runs a command through the runner a test installed, or else itself.
void runCommand(fMain& window, const fMain::RibbonCommand& command) {
    if (runner())
        runner()(window, command);
    else
        command.run(window);
}

// The panels: key, panel button, help page.
struct PanelEntry {
    const char* key;
    int button;
    const char* page;
};

constexpr PanelEntry kPanels[] = {
    {"ID_CAMION", 1021, "Container.htm"},
    {"ID_PALLET", 1022, "Pallet.htm"},
    {"ID_ARTICOLI", 1024, "Articoli.htm"},
    {"ID_OTTIMIZZA", 1025, "RisultatoCorrente.htm"},
    {"ID_DESTINAZIONI", 1026, "Destinazioni.htm"},
    {"ID_NAZIONI", 1027, "Nazioni.htm"},
    {"ID_DEFAULTCOLOR", 1031, "ColoriDiDefault.htm"},
    {"ID_CLIENTI", 1032, "Clienti.htm"},
    {"ID_COMPANY", 1034, nullptr},
    {"ID_PIANI_DI_CARICO", 1058, "PianiDiCarico.htm"},
};

const PanelEntry* panelEntry(const QString& key) {
    for (const PanelEntry& entry : kPanels)
        if (key == QLatin1String(entry.key))
            return &entry;
    return nullptr;
}

// The panel of each entry of kPanels, in its order.
std::array<QWidget*, std::size(kPanels)> entryPanels(const fMain& w) {
    return {w.picCamion,  w.picPallet, w.picArticoli, w.picOptim,      w.picProvince,
            w.picCountry, w.picColor,  w.picClienti,  w.picPosAzienda, w.picPDC};
}

const fMain::RibbonCommand* findCommand(const std::vector<fMain::RibbonCommand>& commands,
                                        const QString& key) {
    for (const fMain::RibbonCommand& command : commands)
        if (command.key == key)
            return &command;
    return nullptr;
}

// Keeps other commands out while one runs, even when it yields to the
// message loop (the wait before an optimisation, modal dialogs).
class CommandGuard {
public:
    explicit CommandGuard(bool& running) : m_running(running) { m_running = true; }
    ~CommandGuard() { m_running = false; }

private:
    bool& m_running;
};

} // namespace

const std::vector<fMain::RibbonCommand>& fMain::ButtonCommands() {
    auto panelCommand = [](const char* key, const char* panel) -> RibbonCommand {
        const QString k = QString::fromLatin1(key);
        return {k, QString::fromLatin1(panel), [k](fMain& w) {
                    w.showPanel(k);
                }};
    };
    static const std::vector<RibbonCommand> commands = {
        panelCommand("ID_CAMION", "picCamion"),
        panelCommand("ID_PALLET", "picPallet"),
        panelCommand("ID_ARTICOLI", "picArticoli"),
        panelCommand("ID_DESTINAZIONI", "picProvince"),
        panelCommand("ID_NAZIONI", "picCountry"),
        panelCommand("ID_DEFAULTCOLOR", "picColor"),
        panelCommand("ID_CLIENTI", "picClienti"),
        panelCommand("ID_PIANI_DI_CARICO", "picPDC"),
        panelCommand("ID_COMPANY", "picPosAzienda"),
        {QStringLiteral("ID_OTTIMIZZA"), QStringLiteral("picOptim"),
         [](fMain& w) {
             w.cmdOttimizza();
         }},
        {QStringLiteral("ID_OPTIM_COST"), QStringLiteral("OttimizzaMagazzino with costs"),
         [](fMain& w) {
             w.cmdOptimisation(true);
         }},
        {QStringLiteral("ID_OPTIM_CONT"), QStringLiteral("OttimizzaMagazzino"),
         [](fMain& w) {
             w.cmdOptimisation(false);
         }},
        {QStringLiteral("ID_VISUAL3D"), QStringLiteral("showViewer3D(0)"),
         [](fMain& w) {
             w.showViewer3D(0);
         }},
        {QStringLiteral("ID_VISUALIZZA3D"), QStringLiteral("showViewer3D(1)"),
         [](fMain& w) {
             w.showViewer3D(1);
         }},
        {QStringLiteral("ID_VIEWROUTEMAPS"), QStringLiteral("VisualPercorsoPDC"),
         [](fMain& w) {
             w.VisualPercorsoPDC();
         }},
        {QStringLiteral("ID_CUSTNEAR"), QStringLiteral("showNearbyCustomers"),
         [](fMain& w) {
             w.showNearbyCustomers();
         }},
        {QStringLiteral("ID_STATISTICHEPIANIDICARICO"),
         QStringLiteral("StampaStatistichePdC_CUSTOM"),
         [](fMain& w) {
             w.nTipoStampa = 1;
             w.StampaStatistichePdC_CUSTOM();
         }},
        {QStringLiteral("ID_STATISTICHECONTAINER"), QStringLiteral("StampaStatisticheContainer"),
         [](fMain& w) {
             w.nTipoStampa = 2;
             w.StampaStatisticheContainer();
         }},
        {QStringLiteral("ID_STAMPALISTADICARICO"), QStringLiteral("StampaListaDiCaricoDaPDC"),
         [](fMain& w) {
             w.nTipoStampa = 0;
             w.StampaListaDiCaricoDaPDC();
         }},
        {QStringLiteral("ID_IMPORTDATA"), QStringLiteral("showImport(0)"),
         [](fMain& w) {
             w.showImport(0);
         }},
        {QStringLiteral("ID_BACKUPDB"), QStringLiteral("cFunction.BakupDatabase"),
         [](fMain&) {
             bMain::oFunction->BakupDatabase();
         }},
        {QStringLiteral("ID_RESTOREDB"), QStringLiteral("cFunction.RestoreDatabase"),
         [](fMain&) {
             bMain::oFunction->RestoreDatabase();
         }},
        {QStringLiteral("ID_IMPOSTAPERCORSODATABASE"),
         QStringLiteral("cFunction.AttachDatabaseAndShare"),
         [](fMain&) {
             bMain::oFunction->AttachDatabaseAndShare();
         }},
        {QStringLiteral("ID_COLLEGATIALDATABASELOCALE"),
         QStringLiteral("cFunction.AttachDatabaseLocal"),
         [](fMain&) {
             bMain::oFunction->AttachDatabaseLocal();
         }},
        {QStringLiteral("ID_HELP"), QStringLiteral("fHelp"),
         [](fMain& w) {
             w.cmdHelp();
         }},
        {QStringLiteral("ID_INFO"), QStringLiteral("fInfoSu"),
         [](fMain& w) {
             w.cmdInfo();
         }},
        {QStringLiteral("ID_HOMEPAGE"), QStringLiteral("home page"),
         [](fMain& w) {
             w.cmdHomePage();
         }},
        {QStringLiteral("ID_EMAIL"), QStringLiteral("support mail"),
         [](fMain& w) {
             w.cmdEmail();
         }},
        {QStringLiteral("ID_ESCI"), QStringLiteral("Form_Unload"),
         [](fMain& w) {
             w.cmdEsci();
         }},
    };
    return commands;
}

const std::vector<fMain::RibbonCommand>& fMain::ComboCommands() {
    static const std::vector<RibbonCommand> commands = {
        {QStringLiteral("ID_PDC_FILTER_ANNO"), QStringLiteral("PdcFiltra"),
         [](fMain& w) {
             w.cmdPdcFilter();
         }},
        {QStringLiteral("ID_PDC_FILTER_CLIENTE"), QStringLiteral("PdcFiltra"),
         [](fMain& w) {
             w.cmdPdcFilter();
         }},
        {QStringLiteral("ID_DATABASECONTAINER"), QStringLiteral("SaveComboDatabaseChoose"),
         [](fMain& w) {
             w.cmdDatabaseChoice();
         }},
        {QStringLiteral("ID_DATABASEPALLET"), QStringLiteral("SaveComboDatabaseChoose"),
         [](fMain& w) {
             w.cmdDatabaseChoice();
         }},
        {QStringLiteral("ID_DATABASEARTICOLI"), QStringLiteral("SaveComboDatabaseChoose"),
         [](fMain& w) {
             w.cmdDatabaseChoice();
         }},
        // Not combos: the commands of the other control types.
        {QStringLiteral("popup"), QStringLiteral("SetComboDatabaseChoose"),
         [](fMain& w) {
             w.cmdPopup();
         }},
        {QStringLiteral("checkbox"), QStringLiteral("check box 1055"),
         [](fMain& w) {
             w.cmdCheckBox();
         }},
    };
    return commands;
}

void fMain::setCommandRunner(CommandRunner commandRunner) {
    runner() = std::move(commandRunner);
}

short fMain::OptimisationKind(bool withCosts, long availableContainerTypes) {
    return withCosts && availableContainerTypes >= 2 ? 1 : 0;
}

QString fMain::HelpPageOf(const QString& key) {
    const PanelEntry* entry = panelEntry(key);
    return entry && entry->page ? QString::fromLatin1(entry->page) : QStringLiteral("Pallet.htm");
}

bool fMain::changesData(const QString& key, int type) {
    // Moving between panels, reading help and the web links go on after a
    // value refused in a grid (moving, not after a save the file refused);
    // the commands that read or write the tables do not. The
    // combos already show the user's new choice, so the filter and the
    // database choice follow it whatever the save did.
    if (type == CommandBarControl::Popup || type == CommandBarControl::CheckBox ||
        type == CommandBarControl::ComboBox)
        return false;
    if (type == CommandBarControl::Button && (panelEntry(key) || runsAlongside(key, type)))
        return false;
    return true;
}

void fMain::runAlongside(CommandBarControl& control) {
    // A database choice made meanwhile is not taken: its combo goes back to
    // the choice in use, which the close would otherwise store.
    if (control.type() == CommandBarControl::ComboBox)
        SetComboDatabaseChoose();
    if (!runsAlongside(control.key(), control.type()))
        return;
    // Exit while a command runs: the window closes once it has ended.
    if (control.key() == QLatin1String("ID_ESCI")) {
        close();
        return;
    }
    const RibbonCommand* command = findCommand(ButtonCommands(), control.key());
    if (command == nullptr)
        return;
    // No save of pending edits first: the running command works on the
    // tables, and these commands only read and open.
    LongCommand longCommand(*this);
    Procedure proc(QStringLiteral("fMain.CmdBars_Execute"));
    proc.run([&] {
        proc.at(1015);
        runCommand(*this, *command);
    });
}

void fMain::CmdBars_Execute(CommandBarControl* Control) {
    if (Control == nullptr)
        return;
    // The ribbon shows disabled what cannot run now; a control that arrives
    // all the same (from code, or queued before the lock) is weighed here.
    if (m_commandRunning || m_commandLocks > 0) {
        runAlongside(*Control);
        return;
    }
    CommandGuard guard(m_commandRunning);
    LongCommand longCommand(*this);
    Procedure proc(QStringLiteral("fMain.CmdBars_Execute"));
    proc.run([&] {
        proc.at(1000);
        // A command that stops over a refused row shows where it is. The
        // exit command asks whether to close over the saves the file
        // refused, telling why in the same box.
        const bool exits = Control->key() == QLatin1String("ID_ESCI");
        m_lastSave = {};
        m_lastSave.failed = !AggiornaTuttiRecordset(changesData(Control->key(), Control->type())
                                                        ? RefusedRow::BroughtToView
                                                        : RefusedRow::LeftWhereItIs,
                                                    &m_lastSave.notSaved);
        // A save the file refused (another program holds it, a full disk)
        // is told at once, but for the exit, whose question tells it. It
        // stops the panel buttons too: a panel shown now would read its
        // rows from the same refusing file, and its box would follow this
        // one. Help and the web links go on, reading no table.
        const bool refusedByTheFile = !m_lastSave.notSaved.isEmpty();
        if (refusedByTheFile && !exits)
            sayEditsNotSaved(m_lastSave.notSaved);
        proc.at(1005);
        m_executedControl = Control;
        const RibbonCommand* command = nullptr;
        switch (Control->type()) {
        case CommandBarControl::Button:
            command = findCommand(ButtonCommands(), Control->key());
            break;
        case CommandBarControl::ComboBox:
            command = findCommand(ComboCommands(), Control->key());
            break;
        case CommandBarControl::Popup:
            command = findCommand(ComboCommands(), QStringLiteral("popup"));
            break;
        case CommandBarControl::CheckBox:
            command = findCommand(ComboCommands(), QStringLiteral("checkbox"));
            break;
        default:
            break;
        }
        if (command == nullptr)
            return;
        proc.at(1010);
        if (m_lastSave.failed && changesData(Control->key(), Control->type()))
            return;
        if (refusedByTheFile && Control->type() == CommandBarControl::Button &&
            panelEntry(Control->key()))
            return;
        proc.at(1015);
        runCommand(*this, *command);
    });
    m_executedControl = nullptr;
}

void fMain::DeCheckAllButton(int CurrID) {
    Procedure proc(QStringLiteral("fMain.DeCheckAllButton"));
    proc.run([&] {
        auto control = [this](int id) {
            CommandBarControl* found = CmdBars->findControl(0, id);
            if (!found)
                throw AppError(QStringLiteral("Object variable or With block variable not set"));
            return found;
        };
        proc.at(1000);
        control(1021)->setChecked(false);
        control(1022)->setChecked(false);
        proc.at(1005);
        if (CommandBarControl* articles = CmdBars->findControl(0, 1024))
            articles->setChecked(false);
        proc.at(1010);
        // A button the ribbon does not hold silently ends the walk: the
        // remaining buttons keep their state and none is checked.
        for (int id : {1025, 1029, 1058, 1034, 1032, 1026, 1027, 1031}) {
            CommandBarControl* button = CmdBars->findControl(0, id);
            if (!button)
                return;
            button->setChecked(false);
        }
        if (CommandBarControl* current = CmdBars->findControl(0, CurrID))
            current->setChecked(true);
    });
}

void fMain::showPanel(const QString& key) {
    const PanelEntry* entry = panelEntry(key);
    if (!entry)
        return;
    DeCheckAllButton(entry->button);
    BringToFront(entryPanels(*this)[entry - kPanels]);
    sPaginaCorrente = key;
    if (key == QLatin1String("ID_COMPANY"))
        CaricaLogoAzienda();
}

void fMain::showPanelHolding(const QWidget* widget) {
    const auto panels = entryPanels(*this);
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i] && panels[i]->isAncestorOf(widget)) {
            if (panels[i] != m_front)
                showPanel(QString::fromLatin1(kPanels[i].key));
            return;
        }
    }
}

void fMain::cmdOttimizza() {
    DeCheckAllButton(1025);
    const bool hasResult =
        rstOptim && rstOptim->State() == jet::adStateOpen && rstOptim->RecordCount() > 0;
    btnOptimSalva->setEnabled(hasResult);
    btnOptimCreaPDC->setEnabled(hasResult);
    BringToFront(picOptim);
    sPaginaCorrente = QStringLiteral("ID_OTTIMIZZA");
}

void fMain::cmdOptimisation(bool withCosts) {
    if (!AggiornaTuttiRecordset())
        return;
    // The wait's hourglass is for the run: a command that ends before or
    // without it (no selection, input the run refuses, a failure) gives the
    // pointer back all the same.
    const MousePointer::RestoreAtExit pointerBack;
    {
        CommandLock waiting(*this);
        bMain::oFunction->Attendi(70, true, false);
    }
    // No selection made yet counts as none selected.
    const KeyedDictionary none;
    if (bMain::oFunction->GetTotPalletSelezionati(dicMagSel ? dicMagSel.get() : &none) == 0) {
        bMain::oFunction->ShowMessage(
            this, TSK, QStringLiteral("Attenzione"), QStringLiteral("Nessun pallet selezionato."),
            QStringLiteral("Selezionare almeno un pallet dal magazzino."), 3, 1);
        return;
    }
    DeCheckAllButton(1025);
    BringToFront(picOptim);
    OttimizzaMagazzino(OptimisationKind(withCosts, withCosts ? GetNumContScelti() : 0));
}

void fMain::cmdHelp() {
    // A fresh viewer each time: nothing of an earlier one (size, history)
    // is carried over, as with every other opener.
    fHelp help(this);
    help.ChangeTitle(QStringLiteral("Guida"));
    help.VisualizzaMenuGuida(true);
    help.LoadPage(bMain::sPathHelp + HelpPageOf(sPaginaCorrente));
    help.exec();
}

void fMain::cmdInfo() {
    if (!m_about)
        m_about = new fInfoSu(this);
    m_about->exec();
}

void fMain::cmdHomePage() {
    if (!fInfoSu::linksLanguage(bMain::sLingua))
        return;
    bMain::oFunction->Navigate(this, QString::fromLatin1(MakerLinks::kHomePage));
}

void fMain::cmdEmail() {
    if (!fInfoSu::linksLanguage(bMain::sLingua))
        return;
    bMain::oFunction->Navigate(this, QStringLiteral("mailto:") +
                                         QString::fromLatin1(MakerLinks::kSupportMail));
}

void fMain::cmdEsci() {
    // The dispatcher has just saved; a close asks only when that failed.
    m_exitSave = m_lastSave;
    close();
    m_exitSave.reset();
}

void fMain::cmdPdcFilter() {
    if (rstPdc)
        rstPdc->setFilter(PdcFiltra());
}

void fMain::cmdDatabaseChoice() {
    // The notice uses the same task dialog as the delete confirmations:
    // closing it must not carry out a confirmation left pending.
    sAzioneConferma.clear();
    // A restart is advised only for a choice the file holds. One it did not
    // take is said alone, and the combos go back to the choice in use,
    // which the close then keeps.
    QStringList unsaved;
    if (!SaveComboDatabaseChoose(&unsaved)) {
        SetComboDatabaseChoose();
        if (!unsaved.isEmpty())
            bMain::oFunction->ShowMessage(
                this, TSK, QStringLiteral("Attenzione"),
                QStringLiteral("Scelta del database non salvata."),
                QStringLiteral("Non è stato possibile salvare ") + unsaved.join(u';') +
                    QStringLiteral(".\r\n\r\nResta in uso la scelta di prima."),
                1, 1);
        return;
    }
    bMain::oFunction->ShowMessage(
        this, TSK, QStringLiteral("Attenzione"), QStringLiteral("Riavviare Brimlo Desk."),
        QStringLiteral("Hai modificato la scelta della tipologia del database.\r\n\r\n"
                       "Ti consigliamo di riavviare il programma per rendere effettive le "
                       "modifiche apportate."),
        3, 1);
}

void fMain::cmdPopup() {
    SetComboDatabaseChoose();
}

void fMain::cmdCheckBox() {
    if (CommandBarControl* tips = CmdBars->findControl(CommandBarControl::CheckBox, 1055))
        tips->setChecked(!m_executedControl->isChecked());
}
