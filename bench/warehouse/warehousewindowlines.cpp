// The pallets panel of the real main window over a large warehouse (400,000
// or 1,000,000 pallets), started as the program starts on a freshly installed
// data folder and worked through its filter bar and its bar's buttons as the
// planner does. 2,000 pallets, spread over the table, have a description
// with an "s" in it, so the first key "s" in the description's filter cell
// shows exactly those.
//
// Each command is measured as the longest time the window's event loop stood
// still (the longest gap between two turns of a 10 ms timer) from the click
// until the window has painted and stays idle:
// - the first key in the filter bar (2,000 shown);
// - "Sel. tutti" and "Desel. tutti" of the 2,000 the filter shows (goal: at
//   most 0.5 s each);
// - the same two, each after another workstation changed 100 pallets, which
//   has every pallet read again (goal: at most 0.5 s each, and the grid
//   shows the change), with the heap the re-reads keep per pallet;
// - the delete of one pallet with nothing selected;
// - "Sel. tutti" of every pallet, with the heap it keeps per pallet (the
//   pallet recordset keeps about 136 bytes per row), the delete of one pallet
//   while every pallet is selected, and "Desel. tutti" of every pallet (goal:
//   at most 0.5 s each);
// - and the time fMain::DropGoneSelection takes, which every change of the
//   grid's rows runs (a filter key, a delete, an import's end, a restore):
//   with nothing selected (goal: no pass over the rows), with the 2,000
//   selected and with every pallet selected (goal: work in proportion to the
//   selection).
#include "warehousewindowlines.h"

#include "../benchsql.h"
#include "../freshinstallation.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/filterheader.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "startup/bmain.h"
#include "warehouse/warehousecolumns.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kShownByFilter = 2000;

// `pallets` pallets; every step-th one is named "Scelto ...", the others
// "Pallet ..." (no "s" in it).
bool fill(const QString& database, int pallets) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    // The program's tables declare its text collation.
    jet::SqlFunctions::registerTextCollation(db);
    const int step = std::max(1, pallets / kShownByFilter);
    const bool filled =
        runSql(db, QStringLiteral("BEGIN")) &&
        runSql(db,
               QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, "
                   "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT, MG02_COLOR) SELECT 'P' || i, "
                   "CASE WHEN i % %2 = 0 THEN 'Scelto ' ELSE 'Pallet ' END || i, "
                   "800 + i % 800, 800, 1300, 1 + i % 9, 250, i * 37 % 16777216 FROM n")
                   .arg(pallets)
                   .arg(step)) &&
        runSql(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return filled;
}

// Another workstation gives 100 pallets spread over the table, 1 of the
// 2,000 shown among them, the weight `kg`.
bool changeElsewhere(const QString& database, int pallets, int kg) {
    sqlite3* db = nullptr;
    const bool changed =
        sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
        jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
        runSql(db, QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = %1 WHERE MG02_ID % %2 = 0")
                       .arg(kg)
                       .arg(std::max(1, pallets / 100)));
    sqlite3_close(db);
    return changed;
}

// The weight the pallets grid holds for the first pallet another
// workstation changed, which the filter shows.
int weightShown(fMain& window, int pallets) {
    const auto row = window.rstBoxes->Clone();
    row->setBookmark(qlonglong(std::max(1, pallets / 100)));
    return row->Fields(QStringLiteral("MG02_WEIGHT")).Value().toInt();
}

} // namespace

int warehouseWindowLines(int pallets) {
    TaskDialog::setAnswerer([](const TaskDialog::Message& m) {
        if (!m.content.contains(QStringLiteral("Continuare?")))
            std::fprintf(stderr, "message: %s %s\n", qPrintable(m.mainInstruction),
                         qPrintable(m.content));
        return int(TaskDialog::YesButton);
    });
    // The program starts as it does for a planner, on a fresh installation
    // in folders of its own.
    const FreshInstallation installation;
    if (!installation.installed() ||
        !fill(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), pallets))
        return 1;
    fMain* window = FreshInstallation::start();
    if (!window)
        return 1;
    for (CommandBarControl* c : window->CmdBars->controls())
        if (c->key() == QLatin1String("ID_PALLET"))
            window->CmdBars_Execute(c);
    QTest::qWait(500);

    DataGrid* grid = window->gridPallet;
    Trackpane::NavBar* bar = window->navMagazzino;
    const auto selected = [&] {
        return bMain::oFunction->GetTotPalletSelezionati(window->dicMagSel.get());
    };
    CommandStill still;
    bool right = expect(grid->rowCountShown() == pallets, "every pallet shown at the start");

    QLineEdit* filter = grid->filterHeader()->editor(WarehouseColumns::Pallet::Descrizione);
    filter->setFocus();
    const double firstKey = still.of([&] { QTest::keyClick(filter, 's'); });
    right = expect(grid->rowCountShown() == kShownByFilter, "the filter shows 2,000") && right;
    // The median of five drops of gone selections, as every change of the
    // grid's rows runs it.
    const auto medianDrop = [&] {
        std::vector<double> drops;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            window->DropGoneSelection();
            drops.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(drops.begin(), drops.end());
        return drops[drops.size() / 2];
    };
    const double selectShown = still.of([&] { clickBar(bar, "cmdSelAll"); });
    right = expect(selected() == kShownByFilter, "2,000 selected") && right;
    const double dropShownSelected = medianDrop();
    const double deselectShown = still.of([&] { clickBar(bar, "cmdDeselAll"); });
    right = expect(selected() == 0, "none selected") && right;

    // The same after another workstation's change, which has every pallet
    // read again.
    const QString data = installation.dataFolder() + QStringLiteral("BrimloData.mdb");
    const double heapBeforeChanges = heapMb();
    const auto afterChange = [&](int kg, const char* button, int selectedAfter) {
        right =
            expect(changeElsewhere(data, pallets, kg), "100 pallets changed elsewhere") && right;
        const double longest = still.of([&] { clickBar(bar, button); });
        right = expect(weightShown(*window, pallets) == kg, "the grid shows the change") && right;
        right = expect(grid->rowCountShown() == kShownByFilter, "the filter still shows 2,000") &&
                right;
        right =
            expect(selected() == selectedAfter, "the selection as the command makes it") && right;
        return longest;
    };
    const double selectShownChanged = afterChange(301, "cmdSelAll", kShownByFilter);
    const double deselectShownChanged = afterChange(302, "cmdDeselAll", 0);
    const double keptPerPallet = (heapMb() - heapBeforeChanges) * 1024 * 1024 / pallets;

    clickBar(bar, "cmdDelFilter");
    QTest::qWait(200);
    right = expect(grid->rowCountShown() == pallets, "every pallet shown again") && right;
    const double dropNoneSelected = medianDrop();
    const double deleteNoneSelected = still.of([&] { clickBar(bar, "cmdDel"); });
    right = expect(grid->rowCountShown() == pallets - 1, "one pallet deleted") && right;

    const double heapBefore = heapMb();
    const double selectAll = still.of([&] { clickBar(bar, "cmdSelAll"); });
    const double perPallet = (heapMb() - heapBefore) * 1024 * 1024 / (pallets - 1);
    right = expect(selected() == pallets - 1, "every pallet selected") && right;
    const double dropAllSelected = medianDrop();
    const double deleteAllSelected = still.of([&] { clickBar(bar, "cmdDel"); });
    right = expect(selected() == pallets - 2, "the deleted pallet no longer selected") && right;
    const double deselectAll = still.of([&] { clickBar(bar, "cmdDeselAll"); });
    right = expect(selected() == 0, "none selected at the end") && right;

    std::printf("main window, %d pallets (load average %s):\n", pallets, qPrintable(loadAverage()));
    std::printf("  first key in the filter bar (2,000 shown)      %8.0f ms\n", firstKey);
    std::printf("  \"Sel. tutti\" of the 2,000 shown               %8.0f ms  (goal: at most 500)\n",
                selectShown);
    std::printf("  \"Desel. tutti\" of the 2,000 selected          %8.0f ms  (goal: at most 500)\n",
                deselectShown);
    std::printf("  after another workstation changed 100 pallets:\n");
    std::printf("  \"Sel. tutti\" of the 2,000 shown               %8.0f ms  (goal: at most 500)\n",
                selectShownChanged);
    std::printf("  \"Desel. tutti\" of the 2,000 selected          %8.0f ms  (goal: at most 500)\n",
                deselectShownChanged);
    std::printf("  heap the two re-reads keep                     %8.1f bytes per pallet\n",
                keptPerPallet);
    std::printf("  delete of one pallet, none selected            %8.0f ms\n", deleteNoneSelected);
    std::printf("  \"Sel. tutti\" of every pallet                  %8.0f ms  (goal: at most 500)\n",
                selectAll);
    std::printf("  heap the selection of every pallet keeps       %8.1f bytes per pallet "
                "(a row of the recordset: about 136)\n",
                perPallet);
    std::printf("  delete of one pallet, every pallet selected    %8.0f ms\n", deleteAllSelected);
    std::printf("  \"Desel. tutti\" of every pallet                %8.0f ms  (goal: at most 500)\n",
                deselectAll);
    std::printf("  DropGoneSelection, none selected (median)      %8.3f ms  (goal: no pass over "
                "the rows)\n",
                dropNoneSelected);
    std::printf("  DropGoneSelection, 2,000 selected (median)     %8.3f ms  (goal: work in "
                "proportion to the selection)\n",
                dropShownSelected);
    std::printf("  DropGoneSelection, every pallet selected       %8.3f ms\n", dropAllSelected);
    std::fflush(stdout);
    fMain::Release();
    return right ? 0 : 1;
}
