// The commands under another workstation's write hold, one at a time.
#include "heldcommands.h"

#include "../windowcommands.h"
#include "../windowwatch.h"
#include "localwebserver.h"
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/recordset.h"
#include "platform/web/webaddresses.h"

#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

// Another workstation in the middle of a write of the file: its
// transaction holds the file for writing (others still read it) for as
// long as it lives.
class WriteHold {
public:
    explicit WriteHold(const QString& file) {
        m_holds = sqlite3_open(QFile::encodeName(file).constData(), &m_db) == SQLITE_OK &&
                  sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteHold() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;
    bool holds() const { return m_holds; }

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};

void showPanel(fMain& window, const char* key, DataGrid* grid) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key))
            window.CmdBars_Execute(c);
    expect(QTest::qWaitFor(
               [&] { return !grid->saysRowsAreBeingRead() && grid->rowCountShown() > 1; }, 600000),
           "the panel shows its rows");
    QTest::qWait(300);
}

// The longest stand-still from `command`, posted to the window's loop,
// until the window has settled after it, under the hold; the boxes it
// ended with are answered and noted.
HeldCommand measure(const char* name, const QString& file, const std::function<void()>& command) {
    HeldCommand figures{name, 0, {}};
    const ScopedTaskDialogAnswerer answers([&](const TaskDialog::Message& m) {
        figures.told += (figures.told.isEmpty() ? QString() : QStringLiteral(" / ")) +
                        (m.mainInstruction.isEmpty() ? m.windowTitle : m.mainInstruction);
        return int(TaskDialog::OkButton);
    });
    QTest::qWait(200);
    const WriteHold otherWorkstation(file);
    expect(otherWorkstation.holds(), "another workstation holds a write of the file");
    StandStill still;
    still.start();
    bool done = false;
    QTimer::singleShot(0, [&] {
        command();
        done = true;
    });
    expect(QTest::qWaitFor([&] { return done; }, 600000), "the command ended");
    QTest::qWait(300);
    figures.stillMs = still.next() * 1000;
    still.stop();
    return figures;
}

} // namespace

std::vector<HeldCommand> measureHeldCommands(fMain& window, const QString& dataFile) {
    LocalWebServer geocoding([](const QString&) {
        LocalWebServer::Reply found;
        found.body = R"([{"lat":"44.8015","lon":"10.3279"}])";
        return found;
    });
    web::setGeocodingBase(geocoding.base());
    std::vector<HeldCommand> figures;

    showPanel(window, "ID_PALLET", window.gridPallet);
    figures.push_back(measure("\"Azzera percorso\"", dataFile,
                              [&] { clickBar(window.navMagazzino, "cmdAzzeraOrdinamento"); }));

    // The destinations were shown before, as the whole run's drop-down
    // lists read them; the first customer's city has no destination yet.
    showPanel(window, "ID_DESTINAZIONI", window.gridProvince);
    showPanel(window, "ID_CLIENTI", window.gridClienti);
    window.rstClienti->MoveFirst();
    figures.push_back(measure("\"Crea destinazione\" of a customer", dataFile,
                              [&] { window.gridClienti_ButtonClick(20); }));
    figures.push_back(
        measure("\"Geo!\" of a customer", dataFile, [&] { window.gridClienti_ButtonClick(18); }));
    // As the cell's editor leaves it, then the click on the next row.
    QTableView* view = window.gridClienti->view();
    window.rstClienti->Fields(QStringLiteral("AN04_RAGSOC")).setValue(QStringLiteral("Rinominato"));
    figures.push_back(measure("an edit saved as its customer is left", dataFile, [&] {
        const QModelIndex next = window.gridClienti->model()->index(1, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(next).center());
    }));
    if (window.rstClienti->editMode() != jet::adEditNone)
        window.rstClienti->CancelUpdate();
    // An edit left in the customer's row, saved before what the planner
    // does next: a ribbon command, the bar's next button, the close (its
    // question answered No, the window staying).
    const struct {
        const char* name;
        std::function<void()> next;
    } goingsOn[] = {
        {"an edit saved before a ribbon command",
         [&] {
             execute(window, "ID_CLIENTI");
         }},
        {"an edit saved by the bar's next button",
         [&] {
             clickBar(window.navClienti, "cmdAvanti");
         }},
        {"an edit saved at the close",
         [&] {
             window.close();
         }},
    };
    for (const auto& goingOn : goingsOn) {
        window.rstClienti->MoveFirst();
        window.rstClienti->Fields(QStringLiteral("AN04_RAGSOC"))
            .setValue(QStringLiteral("Rinominato"));
        figures.push_back(measure(goingOn.name, dataFile, goingOn.next));
        if (window.rstClienti->editMode() != jet::adEditNone)
            window.rstClienti->CancelUpdate();
    }

    showPanel(window, "ID_DESTINAZIONI", window.gridProvince);
    window.rstProvince->MoveFirst();
    figures.push_back(measure("\"Geo!\" of a destination", dataFile,
                              [&] { window.gridProvince_ButtonClick(7); }));
    showPanel(window, "ID_PALLET", window.gridPallet);
    return figures;
}

void printHeldCommands(const std::vector<HeldCommand>& commands) {
    std::printf("  under another workstation's write hold (a call posted every 50 ms):\n");
    for (const HeldCommand& c : commands)
        std::printf("  %-42s %8.0f ms  (goal: at most 500)  box: %s\n", c.name, c.stillMs,
                    c.told.isEmpty() ? "none" : qPrintable(c.told));
}
