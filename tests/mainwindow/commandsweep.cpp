// The sweep's commands, read off the window's ribbon and bars, and the way
// each is carried out: prepared, acted, settled, its windows closed.
#include "commandsweep.h"

#include "import/fimport.h"
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/flexgrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/recordset.h"
#include "routes/fclientivicini.h"
#include "services/keyeddictionary.h"
#include "warehouse/palletselection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace CommandSweep {
namespace {

// While it lives, every modal window but `spared` is closed once it has
// shown for `shownMs`. A window asked to close while the window's loop
// turns through a wait for a held file stays (no close reaches a window
// meanwhile) and is asked again at the next turn.
class WindowCloser {
public:
    WindowCloser(QWidget* spared, int shownMs) : m_spared(spared) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this, shownMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == m_spared || !modal->isVisible())
                return;
            if (modal != m_seen) {
                m_seen = modal;
                m_shown.start();
                m_opened << QString::fromLatin1(modal->metaObject()->className());
            }
            if (m_shown.elapsed() >= shownMs)
                modal->close();
        });
        m_poll.start();
    }
    const QStringList& opened() const { return m_opened; }
    bool anyOpen() const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal != m_spared;
    }

private:
    QPointer<QWidget> m_spared;
    QTimer m_poll;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_shown;
    QStringList m_opened;
};

// A command whose act runs on the main window and ends with it.
Command plain(const QString& name, std::function<void()> prepare, std::function<void()> act) {
    Command command;
    command.name = name;
    command.prepare = std::move(prepare);
    command.act = std::move(act);
    return command;
}

CommandBarControl* control(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key))
            return c;
    return nullptr;
}

// A panel's ribbon button, as the planner clicks it.
void showPanel(fMain& window, const char* key) {
    window.CmdBars_Execute(control(window, key));
}

// Whether any grid of the window is still reading its rows apart.
bool gridsReading(const fMain& window) {
    for (DataGrid* grid :
         {window.gridCamion, window.gridPallet, window.gridArticoli, window.gridClienti,
          window.gridProvince, window.gridCountry, window.gridColor, window.gridPdc})
        if (grid != nullptr && grid->saysRowsAreBeingRead())
            return true;
    return false;
}

int columnOf(const DataGrid& grid, const char* field) {
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c)->dataField() == QLatin1String(field))
            return c;
    return -1;
}

void clickCell(DataGrid& grid, int row, int column) {
    QTableView* view = grid.view();
    const QModelIndex cell = grid.model()->index(row, column);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}

// How long a grid's rows may take to show once its panel is in front: a
// million of them are read apart from the window.
constexpr int kRowsShownMs = 600000;

// A grid of the window, the panel that shows it, and a column the planner
// types into, whose table takes any value of its kind.
struct GridEdit {
    DataGrid* fMain::*grid;
    const char* panel;
    const char* field;
    bool number;
};

const GridEdit kEdits[] = {
    {&fMain::gridCamion, "ID_CAMION", "MG01_COSTO", true},
    {&fMain::gridPallet, "ID_PALLET", "MG02_NAME", false},
    {&fMain::gridArticoli, "ID_ARTICOLI", "MG03_DESCR", false},
    {&fMain::gridClienti, "ID_CLIENTI", "AN04_RAGSOC", false},
    {&fMain::gridProvince, "ID_DESTINAZIONI", "AN01_CITY", false},
    {&fMain::gridCountry, "ID_NAZIONI", "AN00_NAME", false},
    {&fMain::gridColor, "ID_DEFAULTCOLOR", "AN03_COLOR", true},
    {&fMain::gridPdc, "ID_PIANI_DI_CARICO", "PC01_COSTOSPED", true},
};

// An edit left in the grid's first row, then stored by a click on its
// second row; an edit the file refused is taken back afterwards.
Command editCommand(fMain& window, const GridEdit& edit) {
    auto serial = std::make_shared<int>(0);
    const auto grid = [&window, edit] {
        return window.*edit.grid;
    };
    Command command = plain(
        QStringLiteral("an edit stored in %1").arg(grid()->objectName()),
        [&window, edit, grid, serial] {
            showPanel(window, edit.panel);
            // The row edited and the row moved to shown: rows read apart
            // after the window opened its recordsets anew may still be on
            // their way.
            if (!QTest::qWaitFor(
                    [&] { return !grid()->saysRowsAreBeingRead() && grid()->rowCountShown() > 1; },
                    kRowsShownMs))
                return;
            clickCell(*grid(), 0, columnOf(*grid(), edit.field));
            jet::Recordset* rows = grid()->dataSource();
            if (rows->BOF() || rows->EOF_())
                return;
            ++*serial;
            rows->Fields(QString::fromLatin1(edit.field))
                .setValue(edit.number ? QVariant(100 + *serial)
                                      : QVariant(QStringLiteral("Modificato %1").arg(*serial)));
        },
        [grid, edit] { clickCell(*grid(), 1, columnOf(*grid(), edit.field)); });
    command.finish = [grid] {
        jet::Recordset* rows = grid()->dataSource();
        if (rows != nullptr && rows->editMode() != jet::adEditNone)
            rows->CancelUpdate();
    };
    return command;
}

// The ribbon's controls and the File menu's. Left out: "Esci", which ends
// the program the sweep runs in.
void ribbonCommands(fMain& window, std::vector<Command>& out) {
    for (CommandBarControl* c : window.CmdBars->controls()) {
        if (c->key() == QLatin1String("ID_ESCI"))
            continue;
        QPointer<CommandBarControl> pressed(c);
        out.push_back(plain(QStringLiteral("ribbon \"%1\" (%2)").arg(c->caption(), c->key()), {},
                            [&window, pressed] { window.CmdBars_Execute(pressed); }));
    }
}

// A bar's buttons the planner sees, the deletes last; each with its panel
// in front first (and, on the pallets bar, ten pallets selected, so that
// the route commands have stops and a million pallets no route).
void barCommands(fMain& window, QWidget* bar, const char* panel, std::vector<Command>& out) {
    QList<Trackpane::NavButton*> buttons;
    for (Trackpane::NavButton* b : bar->findChildren<Trackpane::NavButton*>())
        if (b->isVisibleTo(bar))
            buttons << b;
    std::stable_partition(buttons.begin(), buttons.end(), [](const Trackpane::NavButton* b) {
        return b->objectName() != QLatin1String("cmdDel") &&
               b->objectName() != QLatin1String("cmdDelAll");
    });
    const bool pallets = bar == window.navMagazzino;
    for (Trackpane::NavButton* b : buttons) {
        QPointer<Trackpane::NavButton> button(b);
        out.push_back(plain(
            QStringLiteral("bar %1: %2").arg(bar->objectName(), b->objectName()),
            [&window, panel, pallets] {
                showPanel(window, panel);
                if (pallets)
                    selectFirstPallets(window, 10);
            },
            [button] {
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton);
            }));
    }
}

// Buttons of a panel's own, each pressed with its panel in front, named
// "`label` \"<its text>\"".
void panelButtons(fMain& window, const char* panel, const char* label,
                  std::initializer_list<QPushButton*> buttons, std::vector<Command>& out) {
    for (QPushButton* b : buttons) {
        QPointer<QPushButton> button(b);
        out.push_back(plain(
            QStringLiteral("%1 \"%2\"").arg(QLatin1String(label), b->text()),
            [&window, panel] { showPanel(window, panel); },
            [button] {
                if (button)
                    button->click();
            }));
    }
}

// The result panel's toolbar, with the result in front.
void resultCommands(fMain& window, std::vector<Command>& out) {
    panelButtons(
        window, "ID_OTTIMIZZA", "result",
        {window.btnOptimSalva, window.btnOptimApri, window.btnOptimCreaPDC, window.btnOptimStampa},
        out);
}

// The import window on the pallets: the file chosen, its heads on the first
// row, four columns tied to them, and "Importa".
void importPallets(QWidget* shown) {
    auto* form = qobject_cast<fImport*>(shown);
    form->selectTarget(1);
    form->chkPrimaRigaHead->setChecked(true);
    form->cmdSelFileDati_Click();
    const QStringList targets{QStringLiteral("MG02_CODE"), QStringLiteral("MG02_LENGTH"),
                              QStringLiteral("MG02_WIDTH"), QStringLiteral("MG02_HEIGHT")};
    const QStringList heads{QStringLiteral("code"), QStringLiteral("len"), QStringLiteral("wid"),
                            QStringLiteral("hei")};
    for (int row = 1; row < form->GRID->rows(); ++row) {
        const qsizetype at = targets.indexOf(form->GRID->textMatrix(row, 2));
        if (at < 0)
            continue;
        form->GRID->setTextMatrix(row, 4, heads[at]);
        form->GRID->setTextMatrix(row, 0, QStringLiteral("-1"));
    }
    form->cmdImporta_Click();
}

// The commands inside the windows the ribbon opens, and the company card's.
void windowCommands(fMain& window, std::vector<Command>& out) {
    Command importing = plain(QStringLiteral("import window: \"Importa\" of two pallets"), {}, [] {
        if (QWidget* shown = QApplication::activeModalWidget())
            importPallets(shown);
    });
    importing.opens = [&window] {
        window.CmdBars_Execute(control(window, "ID_IMPORTDATA"));
    };
    importing.windowClass = "fImport";
    out.push_back(importing);
    auto search = std::make_shared<QPointer<fClientiVicini>>();
    Command nearby =
        plain(QStringLiteral("\"Cerca clienti vicini\": a search within 200 km"), {}, [search] {
            auto* form = qobject_cast<fClientiVicini*>(QApplication::activeModalWidget());
            *search = form;
            if (form == nullptr)
                return;
            form->cmbDest->setCurrentIndex(0);
            form->txtKm->setText(QStringLiteral("200"));
            QTest::mouseClick(form->CmdRicerca, Qt::LeftButton);
        });
    nearby.opens = [&window] {
        window.CmdBars_Execute(control(window, "ID_CUSTNEAR"));
    };
    nearby.windowClass = "fClientiVicini";
    nearby.ended = [search] {
        return search->isNull() || (*search)->CmdRicerca->isEnabled();
    };
    out.push_back(nearby);
    panelButtons(window, "ID_COMPANY", "company card",
                 {window.cmdDestSalva, window.cmdDestRefreshMap, window.cmdLogoAzienda}, out);
}

bool settle(fMain& window, const Command& command, const WindowCloser& closer, int patienceMs) {
    const bool settled = QTest::qWaitFor(
        [&] {
            return (!command.ended || command.ended()) && !gridsReading(window) &&
                   !closer.anyOpen();
        },
        patienceMs);
    // What the command posted to the loop on its way out.
    QCoreApplication::processEvents();
    return settled;
}

// The act of `command` (through `around` and `step`) in the window its
// opener shows, run from that window's loop once it shows; the window is
// closed after it. False when the window never showed.
bool runInItsWindow(const Command& command, const Around& around,
                    const std::function<void(QWidget*)>& step) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->inherits(command.windowClass) || !modal->isVisible())
            return;
        poll.stop();
        acted = true;
        QPointer<QWidget> shown(modal);
        around([&] { step(modal); });
        if (shown)
            shown->close();
    });
    poll.start();
    command.opens();
    poll.stop();
    return acted;
}

} // namespace

std::vector<Command> commands(fMain& window) {
    std::vector<Command> out;
    for (const GridEdit& edit : kEdits)
        out.push_back(editCommand(window, edit));
    ribbonCommands(window, out);
    windowCommands(window, out);
    const struct {
        QWidget* bar;
        const char* panel;
    } bars[] = {{window.navContainer, "ID_CAMION"},          {window.navMagazzino, "ID_PALLET"},
                {window.navArticoli, "ID_ARTICOLI"},         {window.navClienti, "ID_CLIENTI"},
                {window.navDestinazioni, "ID_DESTINAZIONI"}, {window.navNazioni, "ID_NAZIONI"},
                {window.navColori, "ID_DEFAULTCOLOR"},       {window.navPdc, "ID_PIANI_DI_CARICO"}};
    for (const auto& bar : bars)
        barCommands(window, bar.bar, bar.panel, out);
    resultCommands(window, out);
    return out;
}

Outcome run(fMain& window, const Command& command, const Around& around, int shownMs,
            int patienceMs) {
    Outcome outcome;
    if (command.prepare)
        command.prepare();
    const auto step = [&](QWidget* spared) {
        const WindowCloser closer(spared, shownMs);
        command.act();
        outcome.settled = settle(window, command, closer, patienceMs);
        outcome.windows = closer.opened();
    };
    if (!command.opens)
        around([&] { step(nullptr); });
    else
        outcome.shown = runInItsWindow(command, around, step);
    if (command.finish)
        command.finish();
    return outcome;
}

void selectFirstPallets(fMain& window, long count) {
    window.dicMagId = std::make_unique<KeyedDictionary>();
    window.dicMagSel = std::make_unique<KeyedDictionary>();
    jet::Recordset& rows = *window.rstBoxes;
    for (long r = 0; r < std::min(count, long(rows.RecordCount())); ++r) {
        const QVariant bookmark = rows.bookmarkAt(r);
        const QString key = PalletSelection::keyOf(bookmark);
        window.dicMagId->Add(key, bookmark.toLongLong());
        window.dicMagSel->Add(key, true);
    }
}

Files::Files(const QString& dataFile) {
    const QString backup = m_folder.filePath(QStringLiteral("copia.bkopt"));
    const QString shared = m_folder.filePath(QStringLiteral("condiviso.bkopt"));
    const QString csv = m_folder.filePath(QStringLiteral("pallet.csv"));
    const QString logo = m_folder.filePath(QStringLiteral("logo.bmp"));
    QFile pallets(csv);
    m_ready = m_folder.isValid() && QFile::copy(dataFile, shared) &&
              pallets.open(QIODevice::WriteOnly) &&
              pallets.write("code;len;wid;hei\nSW1;1200;800;1000\nSW2;1000;800;900\n") > 0 &&
              QImage(8, 8, QImage::Format_RGB32).save(logo, "BMP");
    pallets.close();
    const QString folder = m_folder.path() + u'/';
    FileDialog::setAnswerer([=](const FileDialog::Request& request) {
        if (request.title == QLatin1String("Collega un database condiviso"))
            return shared;
        const QString filters = request.nameFilters.join(u' ');
        for (const char* extension : {"bkopt", "dtopt", "htm", "csv", "bmp", "pdf"})
            if (filters.contains(QStringLiteral("*.") + QLatin1String(extension)))
                return extension == QByteArrayView("bkopt") ? backup
                       : extension == QByteArrayView("csv") ? csv
                       : extension == QByteArrayView("bmp")
                           ? logo
                           : folder + QStringLiteral("sweep.") + QLatin1String(extension);
        return QString();
    });
}

Files::~Files() {
    FileDialog::setAnswerer(nullptr);
}

} // namespace CommandSweep
