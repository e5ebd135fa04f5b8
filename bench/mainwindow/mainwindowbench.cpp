// How long the main window takes to open its sixteen recordsets over a data
// folder of 20,000 pallets, 500 containers, 5,000 articles, 5,000 customers,
// 5,000 destinations and 2,000 load plans (each with one container and ten
// boxes), against reading the same rows with a bare SQLite step loop; and
// how long a panel switch from the ribbon takes until the window has
// repainted.
// Then the program's real start over large data folders (largestart.h): at
// 400,000 and 1,000,000 pallets, and with as many customers and as many
// destinations, each start's time and memory and the longest time its
// splash's bar stood still between two steps, Ctrl+End in the pallets grid,
// and with as many of all three the first showing of the customers and
// destinations panels, a close while the customers panel's first read
// runs, "Aggiungi" pressed as each is first shown, and "Crea destinazione"
// of a customer before the destinations were ever read.
//
// xvfb-run -a bin/mainwindowbench [--large-only | --crea-only] [SIZE...]:
// --large-only leaves out the window over 20,000 pallets, --crea-only runs
// the start of "Crea destinazione" alone; SIZE (e.g. 1000000) starts over
// that many rows alone, in place of 400,000 and 1,000,000.
#include "../windowwatch.h"
#include "largestart.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/connection.h"
#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "startup/csetting.h"
#include "support/datafolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRepeats = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

void fill(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    // The program's tables declare its text collation.
    jet::SqlFunctions::registerTextCollation(db);
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
             "MG02_QTA, MG02_WEIGHT, MG02_COLOR) SELECT 'P' || i, 'Pallet ' || (i % 997), "
             "800 + i % 800, 800, 1300, 1 + i % 9, 250.5, i * 37 % 16777216 FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 496) "
             "INSERT INTO MG01_CONTAINERS (MG01_DISPONIBILE, MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
             "MG01_HIEGHT, MG01_QTA) SELECT i % 2, 'Camion ' || i, 13600, 2450, 2700, 1 FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR, MG03_LENGT, MG03_CODEPALL) "
             "SELECT 'A' || i, 'Articolo ' || i, 100 + i % 50, 'PA' || i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_COUNTRY_AN00) "
             "SELECT 'D' || i, 'Città ' || i, 'IT' FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_LOCALITA, AN04_DESTIN_AN01) "
             "SELECT 'C' || i, 'Cliente ' || i, 'Città ' || i, 'D' || i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO, PC01_CODICE_AN04) "
             "SELECT i, 2020 + i % 6, 'C' || (1 + i % 5000) FROM n");
    exec(db, "INSERT INTO PC02_CONTAINERS (PC02_ID_PC01, PC02_CONTNAME, PC02_CONTNUM, "
             "PC02_CONTCOUNT) SELECT PC01_ID, 'Bilico', 1, 1 FROM PC01_HEAD");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
             "INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_ORDER, PC03_BOXCODE) "
             "SELECT PC02_ID_PC01, PC02_ID, i, 'P' || i FROM PC02_CONTAINERS, n");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Every row and column of the window's sources read with a bare step loop.
double bareRead(const QString& dataDb, const QString& tempDb) {
    const char* const dataSources[] = {
        "select * from AN05_AZIENDE WHERE AN05_CODE = 1",
        "select * from MG01_CONTAINERS",
        "select * from MG02_BOXES",
        "select * from MG03_GOODS",
        "select * from MG00_ROTATIONS",
        "select * from AN01_DESTINATIONS",
        "select * from AN00_COUNTRIES order by AN00_NAME",
        "select * from AN03_COLORDEFAULT order by AN03_POS",
        "select * from AN04_CLIENTI",
        "select * from MG05_OPENSIDES",
        "select * from MG06_INTISIDE",
        "select * from PC01_HEAD order by PC01_ANNO desc, PC01_NUM desc",
        "select * from PC02_CONTAINERS order by PC02_CONTCOUNT ASC",
        "select * from PC03_BOXES order by PC03_ORDER asc"};
    const char* const tempSources[] = {
        "select * from MG07_OPTIM_CONT order by MG07_CONTCOUNT asc",
        "select * from MG04_OPTIMIZED order by MG04_CONTNUM asc, MG04_ORDER asc"};
    QElapsedTimer clock;
    clock.start();
    long long checksum = 0;
    auto readAll = [&](const QString& file, const auto& sources) {
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        for (const char* sql : sources) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c)
                    checksum += sqlite3_column_type(statement, c) == SQLITE_TEXT
                                    ? sqlite3_column_bytes(statement, c)
                                    : sqlite3_column_int64(statement, c);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    };
    readAll(dataDb, dataSources);
    readAll(tempDb, tempSources);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (checksum == 42)
        std::printf(" ");
    return ms;
}

std::shared_ptr<jet::Connection> open(const QString& file) {
    return std::make_shared<jet::Connection>(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file + QLatin1Char(';'));
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    TaskDialog::setAnswerer([](const TaskDialog::Message& m) {
        std::fprintf(stderr, "message: %s %s\n", qPrintable(m.mainInstruction),
                     qPrintable(m.content));
        return int(TaskDialog::OkButton);
    });
    if (LargeStart::isStartRun(argc, argv))
        return LargeStart::runStart(argc, argv);
    bool largeOnly = false;
    bool creaOnly = false;
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--large-only") == 0)
            largeOnly = true;
        else if (qstrcmp(argv[i], "--crea-only") == 0)
            creaOnly = true;
        else
            sizes.push_back(std::atol(argv[i]));
    }
    if (sizes.empty())
        sizes = {400000, 1000000};
    if (creaOnly) {
        std::printf("\"Crea destinazione\" before the destinations were read (load average %s)\n",
                    qPrintable(loadAverage()));
        for (const long n : sizes) {
            std::printf("  %ld pallets, customers and destinations:\n", n);
            LargeStart::creaDestinazioneStart(QCoreApplication::applicationFilePath(), n);
        }
        return 0;
    }
    if (largeOnly) {
        LargeStart::compareStarts(QCoreApplication::applicationFilePath(), sizes);
        return 0;
    }
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    const QString dataDb = folder.file(QStringLiteral("BrimloData.mdb"));
    const QString tempDb = folder.file(QStringLiteral("BrimloDataTemp.mdb"));
    fill(dataDb);

    bMain::sPathDati = folder.path();
    bMain::sPathHelp = folder.path() + QStringLiteral("Help/");
    bMain::sDbLocale = dataDb;
    bMain::sDbDefault = dataDb;
    bMain::oFunction = std::make_shared<cFunction>();
    bMain::oRegistry = std::make_shared<cRegistry>();
    bMain::oSetting = std::make_shared<cSetting>();
    bMain::cnLocale = open(dataDb);
    bMain::cnDati = open(dataDb);
    bMain::cnTemp = open(tempDb);
    // The large tables on the default database, as a shared installation has them.
    bMain::nDatabaseContainer = 2;
    bMain::nDatabasePallet = 2;

    fMain* window = fMain::Instance();
    window->resize(1400, 900);
    window->show();
    QApplication::processEvents();

    std::vector<double> opening, bare;
    for (int i = 0; i < kRepeats; ++i) {
        bare.push_back(bareRead(dataDb, tempDb));
        QElapsedTimer clock;
        clock.start();
        window->InizialieRecordset();
        opening.push_back(clock.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    const double open = median(opening);
    const double plain = median(bare);
    std::printf("InizialieRecordset: median %.1f ms over %d runs\n", open, kRepeats);
    std::printf("bare sqlite3 step loop over the same rows: median %.1f ms\n", plain);
    std::printf("ratio: %.2fx (goal: at most 3x)\n", open / plain);

    const char* const keys[] = {
        "ID_PALLET",       "ID_ARTICOLI", "ID_CLIENTI",         "ID_DESTINAZIONI", "ID_NAZIONI",
        "ID_DEFAULTCOLOR", "ID_COMPANY",  "ID_PIANI_DI_CARICO", "ID_OTTIMIZZA",    "ID_CAMION"};
    std::vector<double> switches;
    double worst = 0;
    const char* worstKey = "";
    for (int round = 0; round < kRepeats; ++round) {
        for (const char* key : keys) {
            CommandBarControl* button = nullptr;
            for (CommandBarControl* c : window->CmdBars->controls())
                if (c->key() == QLatin1String(key))
                    button = c;
            QElapsedTimer clock;
            clock.start();
            window->CmdBars_Execute(button);
            window->repaint();
            const double ms = clock.nsecsElapsed() / 1e6;
            switches.push_back(ms);
            if (ms > worst) {
                worst = ms;
                worstKey = key;
            }
            QApplication::processEvents();
        }
    }
    std::printf("panel switch and repaint: median %.1f ms, worst %.1f ms (%s), %zu switches "
                "(goal: under 50 ms)\n",
                median(switches), worst, worstKey, switches.size());
    fMain::Release();
    LargeStart::compareStarts(QCoreApplication::applicationFilePath(), sizes);
    return 0;
}
