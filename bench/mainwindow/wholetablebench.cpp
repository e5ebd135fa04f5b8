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
//   and within 200 km (tens of thousands found), and the heap in use and
//   the resident memory after the window closed against before it opened
//   (goal: at most 0.5 s each, no heap kept, resident within 50 MB);
// - "Ordina destinazioni" of 10 selected pallets, twice (goal: at most
//   0.5 s; no re-read of every pallet);
// - the re-import through the import window of a CSV file of 400,000 pallets
//   that are all present (goal: at most 0.5 s);
// - "Azzera percorso" of the stop numbers just given, and "Zero" of every
//   pallet's quantity, written beside the window (goal: at most 0.5 s each);
// - "Ordina destinazioni", "Azzera percorso" and "Zero" each after another
//   workstation changed a pallet, which has every pallet read again apart
//   from the window's thread (goal: at most 0.5 s each);
// - "Importa" of the result panel, answered with a saved result whose
//   snapshot holds every pallet (saved through "Esporta" of a work database
//   filled before the start): the longest stand-still (goal: at most
//   0.5 s with progress, 1 s at all), whether the progress moved, the time,
//   and the resident memory and heap kept afterwards (goal: at most 400 MB
//   more resident);
// - "Aggiungi" of every panel's bar and "Carica in Magazzino" while another
//   workstation holds the data file for itself, for 2 s and for 6 s, past
//   the busy time-out (heldfileadds.h; goal: at most 0.5 s each);
// - "Azzera percorso", "Crea destinazione" and "Geo!" of a customer, an edit
//   saved as its customer's row is left, and "Geo!" of a destination, each
//   while another workstation holds a write of the data file past the
//   database layer's wait, measured as the planner sees it: a call posted
//   every 50 ms (heldcommands.h; goal: at most 0.5 s each, and one box);
// - "Elimina tutti" of the pallets bar, answered Yes (goal: at most 0.5 s);
// - "Esporta su Excel" of the pallets, the customers and the destinations,
//   each beside a bare loop that writes the same text (gridexportlines.h;
//   goal: at most 0.5 s, with progress, and within 3x the bare loop).
// --open-only measures the open of the saved result alone, --export-only
// the three exports alone, --killed-open the start after that open was
// killed halfway (killedopenstart.h) beside a plain start, alone, and
// --map-only the company map and the close after it alone
// (companymapclose.h), --adds-only the adds against a held file alone, --held-only
// the commands under a write hold alone, --nearby-only "Cerca clienti
// vicini" alone, and --sweep every command of the window, quiet and under a
// write hold and whole-file holds of the data file and of the work database
// (sweptcommands.h; goal: at most 0.5 s each).
// Runs with a display (xvfb-run -a).
#include "../benchsql.h"
#include "../freshinstallation.h"
#include "../importcolumns.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "companymapclose.h"
#include "gridexportlines.h"
#include "heldcommands.h"
#include "heldfileadds.h"
#include "import/fimport.h"
#include "killedopenstart.h"
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "navbar/navbutton.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbarpane.h"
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
#include "sweptcommands.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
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
    // The article whose pallet "Carica in Magazzino" puts into the warehouse.
    ok = ok && runSql(db, QStringLiteral("INSERT INTO MG03_GOODS (MG03_CODE, MG03_CODEPALL) "
                                         "VALUES ('A1', 'PA1')"));
    ok = ok && runSql(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return ok;
}

// The work database's snapshot holds every pallet of `data`, as a run over
// the whole warehouse leaves it, beside one container of its result.
bool fillWork(const QString& work, const QString& data) {
    sqlite3* db = nullptr;
    QString quoted = data;
    quoted.replace(u'\'', QStringLiteral("''"));
    bool ok = sqlite3_open(work.toUtf8().constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
              runSql(db, QStringLiteral("ATTACH DATABASE '") + quoted + QStringLiteral("' AS d")) &&
              runSql(db, QStringLiteral("BEGIN"));
    ok = ok && runSql(db, QStringLiteral("INSERT INTO MG02_BOXES SELECT * FROM d.MG02_BOXES"));
    ok = ok && runSql(db, QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME, "
                                         "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, "
                                         "MG07_MAXWEIGHT, MG07_LATOCARICO, MG07_LATOINIZIO, "
                                         "MG07_COSTO) VALUES ('Bilico 13,6m', 1, 13600, 2450, "
                                         "2700, 24000, 2, 1, 900)"));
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

// Another workstation gives pallet `id` the weight `kg`.
bool changeElsewhere(const QString& database, long id, int kg) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
                    jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
                    runSql(db, QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = %1 WHERE "
                                              "MG02_ID = %2")
                                   .arg(kg)
                                   .arg(id));
    sqlite3_close(db);
    return ok;
}

// The weight the pallets grid holds for pallet `id`.
int weightShown(fMain& window, long id) {
    const auto row = window.rstBoxes->Clone();
    row->setBookmark(qlonglong(id));
    return row->Fields(QStringLiteral("MG02_WEIGHT")).Value().toInt();
}

struct Nearby {
    double opening = 0;
    double choice = 0;
    double search = 0;
    int found = 0;
    double wideSearch = 0;
    int wideFound = 0;
    double keptMb = 0;
    double residentKeptMb = 0;
};

// The nearby-customers window from the ribbon: until it answers, the choice
// of destination D500000 typed into its box, the search within 10 km and
// within 200 km, and what the window left in the heap after it closed, and
// in the resident memory as the program leaves it.
Nearby nearbyCustomers(fMain& window) {
    Nearby figures;
    QTest::qWait(300);
    malloc_trim(0);
    const double heapBefore = heapMb();
    const double residentBefore = statusMb("VmRSS:");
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
    figures.residentKeptMb = statusMb("VmRSS:") - residentBefore;
    malloc_trim(0);
    figures.keptMb = heapMb() - heapBefore;
    return figures;
}

void printNearby(const Nearby& nearby) {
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
    std::printf("  resident kept after it closed             %8.1f MB  (goal: within 50)\n",
                nearby.residentKeptMb);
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

struct Reopened {
    double still = 0; // ms
    double seconds = 0;
    int progressShown = 0; // the different states of the progress bar
    double residentKeptMb = 0;
    double heapKeptMb = 0;
    QString message;
};

// Saves the current result into `file` as "Esporta" does, then opens it
// through "Importa" of the result panel, the file dialog answered with it:
// the longest stand-still from the click until settled, the progress
// shown meanwhile, and the memory kept afterwards against before. The
// messages are answered by `answerer` again afterwards.
Reopened reopenSavedResult(fMain& window, const QString& file,
                           const TaskDialog::Answerer& answerer) {
    Reopened figures;
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return file; });
    bMain::oFunction->SaveOptimize();
    execute(window, "ID_OTTIMIZZA");
    QTest::qWait(300);
    const double residentBefore = statusMb("VmRSS:");
    const double heapBefore = heapMb();
    QProgressBar* bar = window.prgPane->findChild<QProgressBar*>();
    QSet<int> shown;
    QTimer sample;
    sample.setInterval(20);
    QObject::connect(&sample, &QTimer::timeout, [&] {
        shown.insert(bar->maximum() == 0 && bar->minimum() == 0 ? -1 : bar->value());
    });
    TaskDialog::setAnswerer([&](const TaskDialog::Message& m) {
        figures.message = m.mainInstruction;
        return int(TaskDialog::OkButton);
    });
    CommandStill still;
    QElapsedTimer clock;
    figures.still = still.of([&] {
        sample.start();
        clock.start();
        QTest::mouseClick(window.btnOptimApri, Qt::LeftButton);
        figures.seconds = double(clock.nsecsElapsed()) / 1e9;
        sample.stop();
    });
    TaskDialog::setAnswerer(answerer);
    figures.progressShown = int(shown.size());
    figures.residentKeptMb = statusMb("VmRSS:") - residentBefore;
    figures.heapKeptMb = heapMb() - heapBefore;
    return figures;
}

void printReopened(long rows, const Reopened& reopened) {
    std::printf("  \"Importa\" of a result saved with %ld pallets %8.0f ms  (goal: at most 500 "
                "with progress, 1000 at all)\n",
                rows, reopened.still);
    std::printf("    progress states shown %d (goal: moving), whole command %.1f s, message "
                "\"%s\"\n",
                reopened.progressShown, reopened.seconds, qPrintable(reopened.message));
    std::printf("    kept afterwards: resident %+.0f MB (goal: at most +400), heap %+.0f MB\n",
                reopened.residentKeptMb, reopened.heapKeptMb);
}

struct Exports {
    GridExportFigures pallets;
    GridExportFigures customers;
    GridExportFigures destinations;
};

// The panel of `key` shown, once its grid has all its rows.
bool showPanel(fMain& window, const char* key, DataGrid* grid, long rows) {
    execute(window, key);
    return QTest::qWaitFor(
        [&] { return !grid->saysRowsAreBeingRead() && grid->rowCountShown() == rows; }, 600000);
}

// "Esporta su Excel" of the three large grids, each from its own panel; the
// pallets panel is shown again at the end. False when an export did not
// write the bare loop's text.
bool exportGrids(fMain& window, const FreshInstallation& installation, long rows,
                 Exports* exports) {
    const QString database = installation.dataFolder() + QStringLiteral("BrimloData.mdb");
    const QString path = installation.path(QStringLiteral("esportati.htm"));
    Exports& figures = *exports;
    const ShownWords rotation = {{WarehouseColumns::Pallet::Rotazione,
                                  {{0, QByteArray("Tutte")}, {1, QByteArray("Verticale")}}}};
    if (showPanel(window, "ID_PALLET", window.gridPallet, rows))
        figures.pallets = measureGridExport(window, window.navMagazzino, window.gridPallet,
                                            database, QStringLiteral("MG02_BOXES"), rotation, path);
    if (showPanel(window, "ID_CLIENTI", window.gridClienti, rows))
        figures.customers = measureGridExport(window, window.navClienti, window.gridClienti,
                                              database, QStringLiteral("AN04_CLIENTI"), {}, path);
    if (showPanel(window, "ID_DESTINAZIONI", window.gridProvince, rows))
        figures.destinations =
            measureGridExport(window, window.navDestinazioni, window.gridProvince, database,
                              QStringLiteral("AN01_DESTINATIONS"), {}, path);
    execute(window, "ID_PALLET");
    QTest::qWait(500);
    bool right = true;
    for (const GridExportFigures* f : {&figures.pallets, &figures.customers, &figures.destinations})
        right = expect(f->sameText, "the export wrote the bare loop's text") && right;
    return right;
}

void printExports(const Exports& figures) {
    printGridExport("pallets", figures.pallets);
    printGridExport("customers", figures.customers);
    printGridExport("destinations", figures.destinations);
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    if (KilledOpenStart::isStepRun(argc, argv))
        return KilledOpenStart::runStep(argv);
    bool openOnly = false;
    bool exportOnly = false;
    bool killedOpen = false;
    bool mapOnly = false;
    bool mapChild = false;
    bool addsOnly = false;
    bool heldOnly = false;
    bool nearbyOnly = false;
    bool sweep = false;
    long rows = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--open-only")
            openOnly = true;
        else if (QByteArray(argv[i]) == "--export-only")
            exportOnly = true;
        else if (QByteArray(argv[i]) == "--killed-open")
            killedOpen = true;
        else if (QByteArray(argv[i]) == "--map-only")
            mapOnly = true;
        else if (QByteArray(argv[i]) == "--map-child")
            mapChild = true;
        else if (QByteArray(argv[i]) == "--bare-web")
            return CompanyMapClose::bareWebView();
        else if (QByteArray(argv[i]) == "--adds-only")
            addsOnly = true;
        else if (QByteArray(argv[i]) == "--held-only")
            heldOnly = true;
        else if (QByteArray(argv[i]) == "--nearby-only")
            nearbyOnly = true;
        else if (QByteArray(argv[i]) == "--sweep")
            sweep = true;
        else
            rows = std::atol(argv[i]);
    }
    if (mapOnly)
        return CompanyMapClose::measure(QCoreApplication::applicationFilePath(), rows) ? 0 : 1;
    const TaskDialog::Answerer answerer = [](const TaskDialog::Message& m) {
        if (!m.content.contains(QStringLiteral("Continuare?")) &&
            m.mainInstruction != QLatin1String("Importazione completata."))
            std::fprintf(stderr, "message: %s %s\n", qPrintable(m.mainInstruction),
                         qPrintable(m.content));
        return int(TaskDialog::YesButton);
    };
    TaskDialog::setAnswerer(answerer);
    if (mapChild)
        return CompanyMapClose::programWindow(rows, fill);
    const FreshInstallation installation;
    const QString csv = installation.path(QStringLiteral("present.csv"));
    if (!installation.installed() ||
        !fill(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), rows) ||
        !fillWork(installation.dataFolder() + QStringLiteral("BrimloDataTemp.mdb"),
                  installation.dataFolder() + QStringLiteral("BrimloData.mdb")) ||
        !writeCsv(csv, std::min(kReimported, rows / 2)))
        return 1;
    if (killedOpen) {
        // Each step in a process of its own; the data go with the folder.
        const bool measured = KilledOpenStart::measure(
            QCoreApplication::applicationFilePath(),
            QFileInfo(installation.path(QStringLiteral("config"))).path(), rows);
        std::fflush(stdout);
        return measured ? 0 : 1;
    }
    fMain* window = FreshInstallation::start();
    if (!window)
        return 1;
    execute(*window, "ID_PALLET");
    QTest::qWait(500);
    bool right = true;
    const QString savedResult = installation.path(QStringLiteral("risultato.dtopt"));
    const auto reopenAndCheck = [&] {
        const Reopened reopened = reopenSavedResult(*window, savedResult, answerer);
        right = expect(reopened.message == QLatin1String("Dati caricati con successo"),
                       "the saved result opened") &&
                right;
        right =
            expect(window->rstBoxes->RecordCount() == rows, "the grid shows every pallet") && right;
        execute(*window, "ID_PALLET");
        QTest::qWait(300);
        return reopened;
    };
    if (openOnly) {
        const Reopened reopened = reopenAndCheck();
        std::printf("main window, %ld pallets (load average %s):\n", rows,
                    qPrintable(loadAverage()));
        printReopened(rows, reopened);
        std::fflush(stdout);
        std::_Exit(right ? 0 : 1);
    }
    const QString dataFile = installation.dataFolder() + QStringLiteral("BrimloData.mdb");
    if (addsOnly) {
        const std::vector<HeldFileAddFigures> adds = measureHeldFileAdds(*window, dataFile);
        std::printf("main window, %ld pallets, customers and destinations (load average %s):\n",
                    rows, qPrintable(loadAverage()));
        printHeldFileAdds(adds);
        std::fflush(stdout);
        std::_Exit(right ? 0 : 1);
    }
    if (heldOnly) {
        const std::vector<HeldCommand> held = measureHeldCommands(*window, dataFile);
        std::printf("main window, %ld pallets, customers and destinations (load average %s):\n",
                    rows, qPrintable(loadAverage()));
        printHeldCommands(held);
        std::fflush(stdout);
        std::_Exit(right ? 0 : 1);
    }
    if (nearbyOnly) {
        const Nearby nearby = nearbyCustomers(*window);
        right = expect(nearby.found > 0, "customers found within 10 km") && right;
        std::printf("main window, %ld pallets, customers and destinations (load average %s):\n",
                    rows, qPrintable(loadAverage()));
        printNearby(nearby);
        std::fflush(stdout);
        std::_Exit(right ? 0 : 1);
    }
    if (sweep) {
        const std::vector<SweptPass> passes = measureSweep(
            *window, dataFile, installation.dataFolder() + QStringLiteral("BrimloDataTemp.mdb"));
        std::printf("main window, %ld pallets, customers and destinations (load average %s):\n",
                    rows, qPrintable(loadAverage()));
        printSweep(passes);
        std::fflush(stdout);
        std::_Exit(expect(!passes.empty(), "the sweep ran") && right ? 0 : 1);
    }
    Exports exports;
    if (exportOnly) {
        right = exportGrids(*window, installation, rows, &exports) && right;
        std::printf("main window, %ld pallets, customers and destinations (load average %s):\n",
                    rows, qPrintable(loadAverage()));
        printExports(exports);
        std::fflush(stdout);
        std::_Exit(right ? 0 : 1);
    }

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
    right =
        expect(window->rstBoxes
                       ->valueAt(rows - 1, window->rstBoxes->fieldIndex(QStringLiteral("MG02_QTA")))
                       .toDouble() == 0,
               "the grid shows the quantities zeroed") &&
        right;

    // The same commands after another workstation changed a pallet: every
    // pallet is read again, and the grid shows that change.
    const auto afterChange = [&](long id, int kg, const char* button) {
        right = expect(changeElsewhere(dataFile, id, kg), "a pallet changed elsewhere") && right;
        const double longest = still.of([&] { clickBar(bar, button); });
        right = expect(weightShown(*window, id) == kg, "the grid shows the change") && right;
        return longest;
    };
    const double orderChanged = afterChange(rows / 2, 301, "cmdOrdinaDestinazioni");
    const double clearRouteChanged = afterChange(rows / 3, 302, "cmdAzzeraOrdinamento");
    const double zeroChanged = afterChange(rows / 4, 303, "cmdZero");
    const std::vector<HeldCommand> held = measureHeldCommands(*window, dataFile);
    const Reopened reopened = reopenAndCheck();
    right = exportGrids(*window, installation, rows, &exports) && right;
    const std::vector<HeldFileAddFigures> adds = measureHeldFileAdds(*window, dataFile);
    execute(*window, "ID_PALLET");
    QTest::qWait(300);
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
    printNearby(nearby);
    std::printf("  \"Ordina destinazioni\" of %d pallets       %8.0f ms  (goal: at most 500)\n",
                kOrdered, firstOrder);
    std::printf("  the same again                            %8.0f ms  (goal: at most 500)\n",
                secondOrder);
    std::printf("  re-import of %ld present pallets      %8.0f ms  (goal: at most 500)\n",
                std::min(kReimported, rows / 2), reimported);
    std::printf("  \"Azzera percorso\" after them               %8.0f ms  (goal: at most 500)\n",
                clearRoute);
    std::printf("  \"Zero\" of every pallet\'s quantity          %8.0f ms  (goal: at most 500)\n",
                zero);
    std::printf("  after another workstation's change:\n");
    std::printf("  \"Ordina destinazioni\" again                 %8.0f ms  (goal: at most 500)\n",
                orderChanged);
    std::printf("  \"Azzera percorso\" again                     %8.0f ms  (goal: at most 500)\n",
                clearRouteChanged);
    std::printf("  \"Zero\" again                                %8.0f ms  (goal: at most 500)\n",
                zeroChanged);
    printHeldCommands(held);
    printReopened(rows, reopened);
    printHeldFileAdds(adds);
    std::printf("  \"Elimina tutti\" of the pallets            %8.0f ms  (goal: at most 500)\n",
                deleteAll);
    printExports(exports);
    std::fflush(stdout);
    // The window over a million rows is not taken down: the figures are out.
    std::_Exit(right ? 0 : 1);
}
