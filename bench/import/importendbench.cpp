// importendbench: the end of an import, when the main window's pallets take
// the new rows in, through the real start and the real main window on
// warehouses of 400,000 and 1,000,000 pallets (or the sizes given). For
// each size, on a freshly installed data folder filled with that many
// pallets:
// - the first import after the start (which stores the run counter) of
//   100,000 new pallets through the import window;
// - a planner's save to two other tables through the window's recordsets (a
//   container on the pallets' connection, a customer on the other connection
//   to the same file), then another 100,000 new pallets;
// - the drop of gone selections the window runs after every change of the
//   pallets grid, timed on its own, so its share of the figures above is
//   known;
// - a re-read that must read the table: another workstation changes one
//   pallet (a connection of its own, outside the program's), then a
//   recordset over the pallets is resynchronised, against a bare SQLite step
//   loop that reads every column of the same rows (goal: at most twice it),
//   and the same through the main window's pallets.
// Then, on an installed data folder without pallets, the first import after
// the start of 1,000,000 pallets (or --first N; 0 leaves it out).
// Each import's end is the longest time the window's event loop stood still
// from its last row until the window has settled (goal: at most 1 s), and
// the resident memory it added meanwhile. Runs with a display (xvfb-run -a).
#include "../importcolumns.h"
#include "../windowwatch.h"
#include "import/fimport.h"
#include "installer.h"
#include "mainwindow/fmain.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/startupenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr long kNewPallets = 100000;

// Lets the event loop run for a while, so whatever the window posted runs.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    return false;
}

// A connection of its own, as another workstation's, outside the program's.
sqlite3* otherWorkstation(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(database).constData(), &db);
    jet::SqlFunctions::registerTextCollation(db);
    return db;
}

bool fillPallets(const QString& database, long pallets) {
    sqlite3* db = otherWorkstation(database);
    const QByteArray fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(qint64(pallets)) +
        ") INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
        "MG02_QTA, MG02_WEIGHT, MG02_COLOR) SELECT printf('P%07d', i), 'Pallet ' || (i % 997), "
        "800 + i % 800, 800, 1300, 1 + i % 9, 250.5, i * 37 % 16777216 FROM n";
    const bool filled =
        pallets == 0 || (exec(db, "BEGIN") && exec(db, fill.constData()) && exec(db, "COMMIT"));
    sqlite3_close(db);
    return filled;
}

// `rows` new pallets, codes from `first` on, as the import window reads them.
bool writeCsv(const QString& path, long first, long rows) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file)
        return false;
    std::fputs("code;len;wid;hei;weight\n", file);
    for (long i = first; i < first + rows; ++i)
        std::fprintf(file, "N%07ld;%ld;%ld;%ld;%ld,%ld\n", i, 1000 + i % 400, 800 + i % 300,
                     900 + i % 700, 100 + i % 900, i % 10);
    return std::fclose(file) == 0;
}

struct End {
    double still = 0;   // the longest stand-still from the last row until settled
    double seconds = 0; // the whole import
    double addedMb = 0; // resident memory from the last row until settled
    long added = 0;
};

// Imports the file through the main window's import command, as the planner
// does it: the command's window chooses the file, maps the five columns and
// imports; its end message is answered; the window is closed.
End importThroughWindow(fMain& window, const QString& csv, long rows) {
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return csv; });
    StandStill still;
    End end;
    double memoryAtLastRow = 0;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        fImport* dialog = importWindowWithFile();
        if (!dialog)
            return;
        mapColumns(*dialog, {{"MG02_CODE", "code"},
                             {"MG02_LENGTH", "len"},
                             {"MG02_WIDTH", "wid"},
                             {"MG02_HEIGHT", "hei"},
                             {"MG02_WEIGHT", "weight"}});
        dialog->onRowProgress = [&](long row) {
            if (row == rows - 1) {
                still.next();
                memoryAtLastRow = statusMb("VmRSS:");
            }
        };
        clock.start();
        still.start();
        dialog->cmdImporta_Click();
        end.added = dialog->lastCounts().added;
        dialog->close();
    });
    window.showImport(1);
    settle(500);
    end.still = still.next();
    end.seconds = double(clock.nsecsElapsed()) / 1e9 - 0.5;
    end.addedMb = statusMb("VmRSS:") - memoryAtLastRow;
    still.stop();
    return end;
}

void print(const char* what, const End& end) {
    std::printf("  %s: %.2f s, added %ld; at its end the window stood still %.2f s "
                "(goal: at most 1 s), resident memory %+.0f MB\n",
                what, end.seconds, end.added, end.still, end.addedMb);
    std::fflush(stdout);
}

// Every row and column of the pallets read with a bare step loop, in seconds.
double bareRead(const QString& database) {
    sqlite3* db = otherWorkstation(database);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select * from MG02_BOXES", -1, &statement, nullptr);
    QElapsedTimer clock;
    clock.start();
    const int columns = sqlite3_column_count(statement);
    long long checksum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                checksum += sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                checksum += (long long)sqlite3_column_double(statement, c);
                break;
            case SQLITE_TEXT:
                checksum += *sqlite3_column_text(statement, c) + sqlite3_column_bytes(statement, c);
                break;
            default:
                break;
            }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (checksum == 42)
        std::printf(" ");
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Another workstation adds one to the quantity of the pallet.
void changeElsewhere(const QString& database, const char* code) {
    sqlite3* db = otherWorkstation(database);
    const QByteArray sql =
        QByteArray("UPDATE MG02_BOXES SET MG02_QTA = MG02_QTA + 1 WHERE MG02_CODE = '") + code +
        "'";
    exec(db, sql.constData());
    sqlite3_close(db);
}

// The forced re-read: a recordset of its own over the pallets, and the main
// window's pallets, after another workstation changed one of them.
void forcedReread(fMain& window, const QString& database) {
    std::vector<double> bare;
    for (int i = 0; i < 3; ++i)
        bare.push_back(bareRead(database));
    const double plain = median(bare);
    std::vector<double> rereads;
    {
        jet::Recordset pallets;
        pallets.Open(QStringLiteral("select * from [MG02_BOXES]"),
                     *window.ConnectionOf(window.rstBoxes.get()));
        for (int i = 0; i < 3; ++i) {
            changeElsewhere(database, "P0000002");
            QElapsedTimer clock;
            clock.start();
            pallets.Resync(jet::adAffectAll, jet::adResyncAllValues);
            rereads.push_back(double(clock.nsecsElapsed()) / 1e9);
        }
    }
    const double reread = median(rereads);
    std::printf("  re-read after another workstation's change: %.3f s, bare step loop %.3f s, "
                "ratio %.2f (goal: at most 2)\n",
                reread, plain, reread / plain);
    changeElsewhere(database, "P0000003");
    const double before = statusMb("VmRSS:");
    StandStill still;
    still.start();
    QElapsedTimer clock;
    clock.start();
    window.rstBoxes->Resync(jet::adAffectAll, jet::adResyncAllValues);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    settle(300);
    std::printf("  the same through the main window's pallets: %.3f s, stood still %.2f s, "
                "resident memory %+.0f MB\n",
                seconds, still.next(), statusMb("VmRSS:") - before);
    std::fflush(stdout);
}

// Starts afresh below `base`: a registry store, program and documents folders
// of its own, the data folder installed; returns the data folder.
QString prepareFolders(const QString& base) {
    for (const char* folder : {"config", "program", "documents"})
        QDir().mkpath(base + u'/' + QLatin1String(folder));
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    StartupEnvironment::setProgramFolder(base + QStringLiteral("/program"));
    StartupEnvironment::setDocumentsFolder(base + QStringLiteral("/documents"));
    const QString data = base + QStringLiteral("/documents/Orvanto Works Data/") +
                         QLatin1String(AppTitle::kNormalTitle) + u' ' +
                         QString::number(AppTitle::majorVersion()) + u'/';
    QString error;
    if (!Installation::installDataFolder(data, &error)) {
        std::fprintf(stderr, "cannot lay out a data folder: %s\n", qPrintable(error));
        return {};
    }
    return data;
}

void release() {
    fMain::Release();
    bMain::cnLocale.reset();
    bMain::cnDati.reset();
    bMain::cnTemp.reset();
    bMain::oFunction.reset();
    bMain::oRegistry.reset();
    bMain::oSetting.reset();
    StartupEnvironment::reset();
}

// Starts the program on the folder; the main window, or null.
fMain* start() {
    QElapsedTimer clock;
    clock.start();
    if (!bMain::Main()) {
        std::fprintf(stderr, "the program did not start\n");
        return nullptr;
    }
    QApplication::processEvents();
    std::printf("  start: %.1f s\n", double(clock.nsecsElapsed()) / 1e9);
    return fMain::Instance();
}

bool warehouse(long pallets) {
    std::printf("warehouse of %ld pallets\n", pallets);
    QTemporaryDir base;
    const QString data = base.isValid() ? prepareFolders(base.path()) : QString();
    const QString database = data + QStringLiteral("BrimloData.mdb");
    const QString first = base.filePath(QStringLiteral("first.csv"));
    const QString second = base.filePath(QStringLiteral("second.csv"));
    if (data.isEmpty() || !fillPallets(database, pallets) || !writeCsv(first, 0, kNewPallets) ||
        !writeCsv(second, kNewPallets, kNewPallets))
        return false;
    fMain* window = start();
    if (!window)
        return false;
    print("the first import after the start, 100,000 new pallets",
          importThroughWindow(*window, first, kNewPallets));

    // The planner saves a container (on the pallets' connection) and a
    // customer (on the other connection to the same file).
    window->rstContainers->AddNew();
    window->rstContainers->Fields(QStringLiteral("MG01_NAME"))
        .setValue(QStringLiteral("Bilico del banco di prova"));
    window->rstContainers->Update();
    window->rstClienti->AddNew();
    window->rstClienti->Fields(QStringLiteral("AN04_CODICE"))
        .setValue(QStringLiteral("BANCOPROVA"));
    window->rstClienti->Fields(QStringLiteral("AN04_RAGSOC")).setValue(QStringLiteral("Cliente"));
    window->rstClienti->Update();
    QApplication::processEvents();
    print("after a save to two other tables, 100,000 new pallets",
          importThroughWindow(*window, second, kNewPallets));

    QElapsedTimer clock;
    clock.start();
    window->DropGoneSelection();
    std::printf("  the drop of gone selections alone: %.3f s\n",
                double(clock.nsecsElapsed()) / 1e9);
    forcedReread(*window, database);
    release();
    return true;
}

bool firstImportIntoInstalledData(long rows) {
    std::printf("the installed data without pallets\n");
    QTemporaryDir base;
    const QString data = base.isValid() ? prepareFolders(base.path()) : QString();
    const QString csv = base.filePath(QStringLiteral("pallets.csv"));
    if (data.isEmpty() || !writeCsv(csv, 0, rows))
        return false;
    fMain* window = start();
    if (!window)
        return false;
    const QByteArray what =
        "the first import after the start, " + QByteArray::number(qint64(rows)) + " pallets";
    print(what.constData(), importThroughWindow(*window, csv, rows));
    release();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    TaskDialog::setAnswerer([](const TaskDialog::Message&) { return int(TaskDialog::OkButton); });
    std::vector<long> sizes;
    long firstRows = 1000000;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--first") && i + 1 < arguments.size())
            firstRows = arguments[++i].toLong();
        else
            sizes.push_back(arguments[i].toLong());
    }
    if (sizes.empty())
        sizes = {400000, 1000000};
    for (const long size : sizes)
        if (!warehouse(size))
            return 1;
    if (firstRows > 0 && !firstImportIntoInstalledData(firstRows))
        return 1;
    return 0;
}
