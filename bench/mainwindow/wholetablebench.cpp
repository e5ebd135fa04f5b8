// wholetablebench: the planner's commands that reach a whole table, through
// the real start and the real main window over 1,000,000 pallets, 1,000,000
// customers and 1,000,000 destinations (or the count given), freshly
// installed. Destinations lie spread over Italy; every customer and every
// pallet goes to one of them.
//
// Each command is measured as the longest time the window's event loop stood
// still (the longest gap between two turns of a 10 ms timer) from the click
// until the window has settled:
// - the first customers' and the first destinations' drop-down list of a
//   pallet's cell, opened before their panels were ever shown, until the
//   list shows every row (goal: at most 0.5 s each);
// - "Cerca clienti vicini" from the ribbon until its window answers, then a
//   destination chosen by typing its code and the searches within 10 km
//   and within 200 km (tens of thousands found), and the heap in use after
//   the window closed against before it opened (goal: at most 0.5 s each,
//   and nothing kept);
// - "Ordina destinazioni" of 10 selected pallets, twice (goal: at most
//   0.5 s; no re-read of every pallet);
// - the re-import through the import window of a CSV file of 400,000 pallets
//   that are all present (goal: at most 0.5 s);
// - "Azzera percorso" of the stop numbers just given (goal: at most 0.5 s),
//   and "Zero" of every pallet's quantity, which writes every row and reads
//   every row again on the window's thread (no goal met yet);
// - "Elimina tutti" of the pallets bar, answered Yes (goal: at most 0.5 s).
// Runs with a display (xvfb-run -a).
#include "../benchsql.h"
#include "../freshinstallation.h"
#include "../importcolumns.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "import/fimport.h"
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/flexgrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "routes/fclientivicini.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "startup/bmain.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr long kReimported = 400000;
constexpr int kOrdered = 10;

QString numbered(long count, const char* insert) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) ")
               .arg(count) +
           QString::fromUtf8(insert);
}

// `rows` pallets, customers and destinations; destination i lies at a
// pseudo-random place between 36° and 47° north and 6° and 19° east, and
// customer i and pallet i go to it.
bool fill(const QString& database, long rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
              runSql(db, QStringLiteral("BEGIN"));
    ok = ok && runSql(db, numbered(rows, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, "
                                         "MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, "
                                         "MG02_WEIGHT, MG02_COLOR, MG02_DESTIN_AN01) SELECT 'P' || "
                                         "i, 'Pallet ' || (i % 997), 800 + i % 800, 800, 1300, 1 "
                                         "+ i % 9, 250, i * 37 % 16777216, 'D' || i FROM n"));
    ok = ok && runSql(db, numbered(rows, "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, "
                                         "AN01_COUNTRY_AN00, AN01_LATITUDE, AN01_LONGITUDE) "
                                         "SELECT 'D' || i, 'Città ' || i, 'IT', "
                                         "36 + (i * 7919 % 110000) / 10000.0, "
                                         "6 + (i * 104729 % 130000) / 10000.0 FROM n"));
    ok = ok && runSql(db, numbered(rows, "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, "
                                         "AN04_LOCALITA, AN04_DESTIN_AN01) SELECT 'C' || i, "
                                         "'Cliente ' || i, 'Città ' || i, 'D' || i FROM n"));
    ok = ok && runSql(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return ok;
}

// Every second pallet, up to `rows` of them, with its sizes and a new quantity.
bool writeCsv(const QString& path, long rows) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file)
        return false;
    std::fputs("code;len;wid;hei;qta\n", file);
    for (long i = 1; i <= rows; ++i)
        std::fprintf(file, "P%ld;%ld;800;1300;%ld\n", i * 2, 800 + i % 800, 1 + i % 7);
    return std::fclose(file) == 0;
}

void execute(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key)) {
            window.CmdBars_Execute(c);
            return;
        }
    std::fprintf(stderr, "no command %s\n", key);
}

struct Nearby {
    double opening = 0;
    double choice = 0;
    double search = 0;
    int found = 0;
    double wideSearch = 0;
    int wideFound = 0;
    double keptMb = 0;
};

// The nearby-customers window from the ribbon: until it answers, the choice
// of destination D500000 typed into its box, the search within 10 km and
// within 200 km, and what the window left in the heap after it closed.
Nearby nearbyCustomers(fMain& window) {
    Nearby figures;
    QTest::qWait(300);
    malloc_trim(0);
    const double heapBefore = heapMb();
    CommandStill still;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<fClientiVicini*>(QApplication::activeModalWidget());
        if (!form) {
            std::fprintf(stderr, "the nearby-customers window did not open\n");
            return;
        }
        QTest::qWait(300);
        figures.opening = still.next();
        form->cmbDest->setFocus();
        QTest::keyClicks(form->cmbDest, QStringLiteral("D500000"));
        QTest::qWait(300);
        figures.choice = still.next();
        const auto search = [&](const char* km, double* longest, int* found) {
            form->txtKm->setText(QString::fromLatin1(km));
            QTest::mouseClick(form->CmdRicerca, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return form->CmdRicerca->isEnabled(); }, 600000))
                std::fprintf(stderr, "the search did not end within 10 minutes\n");
            QTest::qWait(300);
            *longest = still.next();
            *found = form->GRID->rows() - 1;
        };
        search("10", &figures.search, &figures.found);
        search("200", &figures.wideSearch, &figures.wideFound);
        form->close();
    });
    still.start();
    execute(window, "ID_CUSTNEAR");
    QTest::qWait(300);
    malloc_trim(0);
    figures.keptMb = heapMb() - heapBefore;
    return figures;
}

// The drop-down list of the first pallet's cell in `column`, opened for the
// first time and asked to show its rows: the longest stand-still until it
// shows all of `listed`'s, and how many it shows (in *shown).
double firstDropDown(fMain& window, int column, const jet::Recordset& listed, int* shown) {
    DataGrid& pallets = *window.gridPallet;
    QTest::qWait(200);
    CommandStill still;
    still.start();
    QPointer<QComboBox> list;
    QTimer::singleShot(0, [&] {
        const QModelIndex cell = pallets.model()->index(0, column);
        pallets.view()->setCurrentIndex(cell);
        pallets.view()->edit(cell);
        list = pallets.view()->viewport()->findChild<QComboBox*>();
        if (list)
            list->showPopup();
    });
    if (!QTest::qWaitFor([&] { return list && listed.rowsRead() && list->view()->isVisible(); },
                         600000))
        std::fprintf(stderr, "the drop-down list did not show its rows within 10 minutes\n");
    QTest::qWait(400);
    const double longest = still.next();
    *shown = list ? list->count() : 0;
    if (list) {
        list->hidePopup();
        QTest::keyClick(list, Qt::Key_Escape);
    }
    return longest;
}

// Selects the first `count` pallets, as ticking their rows does.
void selectFirst(fMain& window, int count) {
    window.dicMagId = std::make_unique<KeyedDictionary>();
    window.dicMagSel = std::make_unique<KeyedDictionary>();
    jet::Recordset& rows = *window.rstBoxes;
    for (long r = 0; r < count; ++r) {
        const QVariant bookmark = rows.bookmarkAt(r);
        const QString key = PalletSelection::keyOf(bookmark);
        window.dicMagId->Add(key, bookmark.toLongLong());
        window.dicMagSel->Add(key, true);
    }
}

// Imports the file through the main window's import command as the planner
// does: the CSV chosen, the code, the sizes and the quantity mapped; the longest
// stand-still from the click on "Importa dati" until settled.
double reimport(fMain& window, const QString& csv, long* updated) {
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return csv; });
    CommandStill still;
    double longest = 0;
    QTimer::singleShot(0, [&] {
        fImport* dialog = importWindowWithFile();
        if (!dialog)
            return;
        mapColumns(*dialog, {{"MG02_CODE", "code"},
                             {"MG02_LENGTH", "len"},
                             {"MG02_WIDTH", "wid"},
                             {"MG02_HEIGHT", "hei"},
                             {"MG02_QTA", "qta"}});
        QTest::qWait(300);
        still.start();
        dialog->cmdImporta_Click();
        *updated = dialog->lastCounts().updated;
        QTest::qWait(300);
        longest = still.next();
        dialog->close();
    });
    window.showImport(1);
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    TaskDialog::setAnswerer([](const TaskDialog::Message& m) {
        if (!m.content.contains(QStringLiteral("Continuare?")) &&
            m.mainInstruction != QLatin1String("Importazione completata."))
            std::fprintf(stderr, "message: %s %s\n", qPrintable(m.mainInstruction),
                         qPrintable(m.content));
        return int(TaskDialog::YesButton);
    });
    const FreshInstallation installation;
    const QString csv = installation.path(QStringLiteral("present.csv"));
    if (!installation.installed() ||
        !fill(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), rows) ||
        !writeCsv(csv, std::min(kReimported, rows / 2)))
        return 1;
    fMain* window = FreshInstallation::start();
    if (!window)
        return 1;
    execute(*window, "ID_PALLET");
    QTest::qWait(500);
    bool right = true;

    int customersListed = 0;
    const double customersList = firstDropDown(*window, WarehouseColumns::Pallet::Cliente,
                                               *window->rstClienti, &customersListed);
    right = expect(customersListed == rows, "the customers' list shows every customer") && right;
    int destinationsListed = 0;
    const double destinationsList = firstDropDown(*window, WarehouseColumns::Pallet::Destinazione,
                                                  *window->rstProvince, &destinationsListed);
    right = expect(destinationsListed == rows, "the destinations' list shows every destination") &&
            right;

    const Nearby nearby = nearbyCustomers(*window);
    right = expect(nearby.found > 0, "customers found within 10 km") && right;

    // The company in the middle of the destinations, the first pallets
    // selected: each goes to a destination of its own.
    jet::Recordset& company = *window->rstAziende;
    company.Fields(QStringLiteral("AN05_LAT")).setValue(41.5);
    company.Fields(QStringLiteral("AN05_LNG")).setValue(12.5);
    company.Update();
    CommandStill still;
    selectFirst(*window, kOrdered);
    Trackpane::NavBar* bar = window->navMagazzino;
    const double firstOrder = still.of([&] { clickBar(bar, "cmdOrdinaDestinazioni"); });
    const double secondOrder = still.of([&] { clickBar(bar, "cmdOrdinaDestinazioni"); });
    right = expect(window->rstBoxes
                           ->valueAt(0, window->rstBoxes->fieldIndex(QStringLiteral("MG02_ORDER")))
                           .toDouble() > 0,
                   "the grid shows the stop numbers") &&
            right;

    long updated = 0;
    const double reimported = reimport(*window, csv, &updated);
    right =
        expect(updated == std::min(kReimported, rows / 2), "every present pallet updated") && right;

    const double clearRoute = still.of([&] { clickBar(bar, "cmdAzzeraOrdinamento"); });
    const double zero = still.of([&] { clickBar(bar, "cmdZero"); });
    const double deleteAll = still.of([&] { clickBar(bar, "cmdDelAll"); });
    right = expect(window->gridPallet->rowCountShown() == 0, "no pallet left") && right;
    right = expect(bMain::oFunction->GetTotPalletSelezionati(window->dicMagSel.get()) == 0,
                   "no pallet selected") &&
            right;

    std::printf("main window, %ld pallets, customers and destinations (load average %s):\n", rows,
                qPrintable(loadAverage()));
    std::printf("  first customers' drop-down of a pallet    %8.0f ms  (goal: at most 500)\n",
                customersList);
    std::printf("  first destinations' drop-down of a pallet %8.0f ms  (goal: at most 500)\n",
                destinationsList);
    std::printf("  \"Cerca clienti vicini\" until it answers    %8.0f ms  (goal: at most 500)\n",
                nearby.opening);
    std::printf("  a destination typed into its box          %8.0f ms  (goal: at most 500)\n",
                nearby.choice);
    std::printf("  its search within 10 km (%d found)       %8.0f ms  (goal: at most 500)\n",
                nearby.found, nearby.search);
    std::printf("  its search within 200 km (%d found)  %8.0f ms  (goal: at most 500)\n",
                nearby.wideFound, nearby.wideSearch);
    std::printf("  heap kept after it closed                 %8.1f MB  (goal: nothing)\n",
                nearby.keptMb);
    std::printf("  \"Ordina destinazioni\" of %d pallets       %8.0f ms  (goal: at most 500)\n",
                kOrdered, firstOrder);
    std::printf("  the same again                            %8.0f ms  (goal: at most 500)\n",
                secondOrder);
    std::printf("  re-import of %ld present pallets      %8.0f ms  (goal: at most 500)\n",
                std::min(kReimported, rows / 2), reimported);
    std::printf("  \"Azzera percorso\" after them               %8.0f ms  (goal: at most 500)\n",
                clearRoute);
    std::printf("  \"Zero\" of every pallet\'s quantity          %8.0f ms  (every row written and "
                "read again)\n",
                zero);
    std::printf("  \"Elimina tutti\" of the pallets            %8.0f ms  (goal: at most 500)\n",
                deleteAll);
    std::fflush(stdout);
    // The window over a million rows is not taken down: the figures are out.
    std::_Exit(right ? 0 : 1);
}
