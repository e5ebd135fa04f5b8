// importwindowbench: a large CSV file of pallets (4,000,000 rows, about
// 117 MB, unless a row count is given) chosen and imported through the
// import window itself, as the planner does it, on a freshly installed data
// folder. First a bare SQLite loop stores the same rows in one transaction,
// for the rows per second to compare with. Then two imports, each in a
// window of its own:
// - the same file with one field too many on every data row, so every row
//   is read and skipped and nothing is written: the memory and time the
//   file's reading takes on its own;
// - the file itself, every row added.
// For each: the time to choose the file, the longest time the window's
// event loop stood still (a 50 ms timer whose gaps are kept) while the file
// was chosen, while the import read and wrote its rows, and while it closed
// (the main window's recordset takes the new rows in), the rows per second, and
// the peak resident memory (VmHWM, set back before each import) over the
// rows and at the end. Goals: no stand-still over 0.5 s while the rows are
// read nor over 1 s after the last one, a peak under 300 MB whatever the
// file's size while the rows are read, at least a fifth of the bare loop's
// rows per second, and at most 400 bytes kept per stored row. Runs with a display (owndisplay.sh).
// With --skipped-only, the first import alone, for files far larger than the rows could be stored
// of.
#include "../importcolumns.h"
#include "../windowwatch.h"
#include "import/fimport.h"
#include "installer.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/flexgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The values of pallet `i`, as the file holds them.
void palletRow(long i, char* line, size_t size) {
    std::snprintf(line, size, "P%07ld;%ld;%ld;%ld;%ld,%ld\n", i, 1000 + i % 400, 800 + i % 300,
                  900 + i % 700, 100 + i % 900, i % 10);
}

// With `extra`, every data row has one field more than the names line.
bool writeCsv(const QString& path, long rows, bool extra) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file)
        return false;
    std::fputs("code;len;wid;hei;weight\n", file);
    char line[96];
    for (long i = 0; i < rows; ++i) {
        palletRow(i, line, sizeof line);
        if (extra)
            line[std::strlen(line) - 1] = ';';
        std::fputs(line, file);
        if (extra)
            std::fputs("x\n", file);
    }
    return std::fclose(file) == 0;
}

// Sets the peak resident memory back to the memory resident now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "the peak memory cannot be reset\n");
}

double bareLoop(const QString& database, long rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(database).constData(), &db);
    jet::SqlFunctions::registerTextCollation(db);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* exists = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT MG02_CODE FROM MG02_BOXES WHERE MG02_CODE = ? COLLATE BRIMLO_NOCASE LIMIT 1",
        -1, &exists, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
                       "MG02_WEIGHT, MG02_COLOR) VALUES (?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    char line[96];
    for (long i = 0; i < rows; ++i) {
        palletRow(i, line, sizeof line);
        const QList<QByteArray> v = QByteArray(line).trimmed().split(';');
        sqlite3_bind_text(exists, 1, v[0].constData(), int(v[0].size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(exists) == SQLITE_ROW;
        sqlite3_reset(exists);
        if (found)
            continue;
        sqlite3_bind_text(insert, 1, v[0].constData(), int(v[0].size()), SQLITE_TRANSIENT);
        for (int c = 1; c < 4; ++c)
            sqlite3_bind_int(insert, c + 1, v[c].toInt());
        sqlite3_bind_double(insert, 5, QByteArray(v[4]).replace(',', '.').toDouble());
        sqlite3_bind_int(insert, 6, int(1 + i % 16581375));
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "commit failed: %s\n", sqlite3_errmsg(db));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_finalize(exists);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

bool installed(QTemporaryDir& dir) {
    QString error;
    if (dir.isValid() && Installation::installDataFolder(dir.path() + u'/', &error))
        return true;
    std::fprintf(stderr, "cannot lay out a data folder: %s\n", qPrintable(error));
    return false;
}

struct Run {
    double chooseSeconds = 0;
    double chooseStill = 0;
    double importSeconds = 0;
    double rowsStill = 0;    // from the import's start to its last row
    double closingStill = 0; // after its last row
    double rowsPeakMb = 0;   // at the last row
    double peakMb = 0;
    ImportCounts counts;
    QStringList messages;
};

// Chooses the file in a new window on the data folder's pallets, maps the
// five columns and imports it.
Run chooseAndImport(const QString& csv, const QString& database, long rows) {
    auto connection = std::make_shared<jet::Connection>(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database + u';');
    auto pallets = std::make_shared<jet::Recordset>();
    pallets->Open(QStringLiteral("select * from [MG02_BOXES]"), *connection);
    ImportTables tables;
    tables.recordset = [&](int tipo) {
        return tipo == 1 ? pallets.get() : nullptr;
    };
    tables.connection = [&](int) {
        return connection;
    };
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return csv; });
    Run run;
    TaskDialog::setAnswerer([&](const TaskDialog::Message& message) {
        run.messages.append(message.mainInstruction + QStringLiteral(" ") + message.content);
        return int(TaskDialog::OkButton);
    });

    fImport window(tables);
    window.show();
    window.cmbTo->setCurrentIndex(1);
    window.chkPrimaRigaHead->setChecked(true);
    QApplication::processEvents();
    resetPeak();
    StandStill still;
    QElapsedTimer clock;
    clock.start();
    still.start();
    window.cmdSelFileDati_Click();
    run.chooseStill = still.next();
    run.chooseSeconds = double(clock.nsecsElapsed()) / 1e9;
    mapColumns(window, {{"MG02_CODE", "code"},
                        {"MG02_LENGTH", "len"},
                        {"MG02_WIDTH", "wid"},
                        {"MG02_HEIGHT", "hei"},
                        {"MG02_WEIGHT", "weight"}});
    window.onRowProgress = [&](long row) {
        if (row == rows - 1) {
            run.rowsStill = still.next();
            run.rowsPeakMb = statusMb("VmHWM:");
        }
    };
    clock.start();
    window.cmdImporta_Click();
    run.importSeconds = double(clock.nsecsElapsed()) / 1e9;
    run.closingStill = still.next();
    still.stop();
    run.peakMb = statusMb("VmHWM:");
    run.counts = window.lastCounts();
    return run;
}

void print(const char* what, const Run& run, long rows) {
    std::printf("%s\n  choose: %.2f s, longest stand-still %.2f s\n"
                "  import: %.2f s, %.0f rows/s (added %ld, skipped %ld); longest stand-still "
                "%.2f s over the rows, %.2f s after the last row\n"
                "  memory: peak %.0f MB at the last row, %.0f MB at the end\n",
                what, run.chooseSeconds, run.chooseStill, run.importSeconds,
                double(rows) / run.importSeconds, run.counts.added, run.counts.skipped,
                run.rowsStill, run.closingStill, run.rowsPeakMb, run.peakMb);
    for (const QString& message : run.messages)
        std::printf("  message: %s\n", qPrintable(message.left(200).replace(u'\n', u' ')));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QStringList arguments = QApplication::arguments().mid(1);
    // --skipped-only: the file whose rows are all skipped alone, so a file
    // of any size can be read without the hours its rows take to store.
    const bool skippedOnly = arguments.contains(QStringLiteral("--skipped-only"));
    long rows = 4000000;
    for (const QString& argument : arguments)
        if (!argument.startsWith(u'-'))
            rows = argument.toLong();

    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("pallets.csv"));
    const QString skipped = files.filePath(QStringLiteral("skipped.csv"));
    if (!files.isValid() || !writeCsv(skipped, rows, true) ||
        (!skippedOnly && !writeCsv(csv, rows, false))) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    if (!skippedOnly)
        std::printf("file: %ld rows, %.1f MB\n", rows, double(QFile(csv).size()) / 1e6);
    std::printf("file with a field too many on every row: %ld rows, %.1f MB\n", rows,
                double(QFile(skipped).size()) / 1e6);
    std::fflush(stdout);

    double bareSeconds = 0;
    if (!skippedOnly) {
        QTemporaryDir bare;
        if (!installed(bare))
            return 1;
        bareSeconds = bareLoop(bare.path() + QStringLiteral("/BrimloData.mdb"), rows);
        std::printf("bare SQLite loop (one transaction): %.2f s, %.0f rows/s\n", bareSeconds,
                    double(rows) / bareSeconds);
        std::fflush(stdout);
    }

    QTemporaryDir skippedData;
    if (!installed(skippedData))
        return 1;
    const Run skippedRun =
        chooseAndImport(skipped, skippedData.path() + QStringLiteral("/BrimloData.mdb"), rows);
    print("every row read and skipped", skippedRun, rows);
    if (skippedOnly)
        return 0;

    QTemporaryDir data;
    if (!installed(data))
        return 1;
    const Run imported =
        chooseAndImport(csv, data.path() + QStringLiteral("/BrimloData.mdb"), rows);
    print("every row added", imported, rows);
    std::printf("import / bare loop: %.2f of its rows per second\n",
                bareSeconds / imported.importSeconds);
    // What the program keeps for each row it stored (goal: at most 400
    // bytes): the memory at the end beyond that of the import that stored
    // nothing.
    std::printf("memory kept per stored row: %.0f bytes\n",
                (imported.peakMb - skippedRun.peakMb) * 1024 * 1024 / double(rows));
    return 0;
}
