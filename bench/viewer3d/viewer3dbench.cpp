// Timings of the 3D viewer on a 40-container result of 4,000 boxes whose
// first container, a 40-foot box, holds 2,000 of them: each step on its own —
// emptying and compacting the 3D database, the copy (and the bare SQLite copy
// of the same rows for comparison), loading the first container into the
// shown viewer (scene, list, label textures, fit and the first frames), and
// the step replay and load-by-load walk through it.
//
// Then the whole copy as the main window runs it before the viewer opens
// (emptying, compaction, copy), of those 4,000 boxes and of a result of
// 1,024,000, each over a 3D database that holds as many from the opening
// before: its time, the longest time the window's event loop stands still,
// seen by a call posted every 50 ms (goal: at most 0.5 s), and the heap it
// keeps once it has ended, in bytes a box (goal: at most 200).
//
// Then the viewer's opening on a plan of 1,024,000 boxes in 512 containers
// (LargePlanOpening): its longest stand-still (goal: at most 0.5 s) and the
// resident memory kept once it has gone. --opening-only [CONTAINERS]
// measures that alone, on a database filled for it.
//
// Run under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" viewer3d_bench
#include "../windowwatch.h"
#include "largeplanopening.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/cfunction.h"
#include "services/fakehost.h"
#include "services/filework.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"
#include "support/datafolder.h"
#include "viewer3d/f3d.h"
#include "viewer3d/transfer3d.h"
#include "workresult.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kContainers = 40;
constexpr int kBoxes = 4000;
constexpr int kFirstContainerBoxes = 2000;
constexpr int kRepeats = 5;
// Boxes of the large result, doubled from the 4,000 until at least as many.
constexpr long kLargeResult = 1000000;

QString connectionTo(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

// Container 1: 2,000 boxes of 390 x 235 x 290 mm in rows along the length
// (6 across, 10 up). The other 39 share the other 2,000, 580 x 470 x 390.
void makeResult(std::vector<WorkResult::Container>& containers,
                std::vector<WorkResult::Box>& boxes) {
    const int colours[] = {0x3C3CC8, 0xC88C3C, 0x3CBEE6, 0x5AAA5A, 0xC86EAA};
    for (int k = 0; k < kContainers; ++k) {
        WorkResult::Container c;
        c.typeId = 1;
        c.name = QStringLiteral("40' HC");
        c.number = k + 1;
        c.order = k + 1;
        c.length = 12032;
        c.width = 2352;
        c.height = 2393;
        c.cost = 1500;
        c.usedPercent = 70;
        containers.push_back(c);
    }
    const auto fill = [&](int container, int count, int w, int h, int l) {
        const int across = 2352 / w, up = 2393 / h;
        for (int i = 0; i < count; ++i) {
            const int row = i / (across * up), inRow = i % (across * up);
            WorkResult::Box b;
            b.container = container;
            b.x = (inRow % across) * w;
            b.y = (inRow / across) * h;
            b.z = row * l;
            b.width = w;
            b.height = h;
            b.length = l;
            b.typeId = 1 + (row / 3 + inRow / across) % 5;
            b.code = QStringLiteral("ART-%1").arg(b.typeId * 111);
            b.colour = colours[b.typeId - 1];
            b.destination = QStringLiteral("D%1").arg(row % 7);
            boxes.push_back(b);
        }
    };
    fill(0, kFirstContainerBoxes, 390, 235, 290);
    const int rest = kBoxes - kFirstContainerBoxes;
    for (int k = 1; k < kContainers; ++k)
        fill(k, rest / (kContainers - 1) + (k <= rest % (kContainers - 1) ? 1 : 0), 580, 470, 390);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double millis(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

void sqliteExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        sqlite3_free(error);
        std::exit(1);
    }
}

// The same three copies as plain SQLite statements on an attached file.
double bareCopy(const QString& workDb, const QString& db3D) {
    sqlite3* db = nullptr;
    sqlite3_open(workDb.toUtf8().constData(), &db);
    const QByteArray attach = "ATTACH DATABASE '" + db3D.toUtf8() + "' AS target";
    sqliteExec(db, attach.constData());
    sqliteExec(db, "DELETE FROM target.MG08_TMPROUTE; DELETE FROM target.MG07_OPTIM_CONT; "
                   "DELETE FROM target.MG04_OPTIMIZED");
    const char* copy =
        "INSERT INTO target.MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR, "
        "MG08_COUNTER, MG08_TEMPO) SELECT MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR, "
        "MG08_COUNTER, MG08_TEMPO FROM main.MG08_TMPROUTE;"
        "INSERT INTO target.MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
        "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, MG07_MAXWEIGHT, MG07_LATOCARICO, "
        "MG07_LATOINIZIO, MG07_COSTO, MG07_PERCUSO, MG07_KMTARIFFA, MG07_PESOUTILIZZATO, "
        "MG07_METRICUBI, MG07_COUNTER, MG07_DATA) SELECT MG07_CONTID_MG01, MG07_CONTNAME, "
        "MG07_CONTNUM, MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, MG07_MAXWEIGHT, "
        "MG07_LATOCARICO, MG07_LATOINIZIO, MG07_COSTO, MG07_PERCUSO, MG07_KMTARIFFA, "
        "MG07_PESOUTILIZZATO, MG07_METRICUBI, 'X', '2026-01-01' FROM main.MG07_OPTIM_CONT;"
        "INSERT INTO target.MG04_OPTIMIZED (MG04_ORDER, MG04_BOXID_MG02, MG04_BOXCODE, "
        "MG04_BOXCOLOR, MG04_CONTID_MG01, MG04_CONTNAME, MG04_CONTNUM, MG04_CONTCOUNT, MG04_POSX, "
        "MG04_POSY, MG04_POSZ, MG04_STEPVIEWX, MG04_STEPVIEWY, MG04_LENGTH, MG04_WIDTH, "
        "MG04_HEIGHT, MG04_PERCVOLUME, MG04_PERCUSO, MG04_INCIDENZA, MG04_DESTIN, MG04_LATITUDE, "
        "MG04_LONGITUDE, MG04_WEIGHT, MG04_COUNTER, MG04_ORIGNAME, MG04_ORIGLENGTH, "
        "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_CLIENTE_AN04, MG04_CLI_RAGSOC, MG04_PZXPALLET, "
        "MG04_INCPEZZO, MG04_VALORE) SELECT MG04_ORDER, MG04_BOXID_MG02, MG04_BOXCODE, "
        "MG04_BOXCOLOR, MG04_CONTID_MG01, MG04_CONTNAME, MG04_CONTNUM, MG04_CONTCOUNT, MG04_POSX, "
        "MG04_POSY, MG04_POSZ, MG04_STEPVIEWX, MG04_STEPVIEWY, MG04_LENGTH, MG04_WIDTH, "
        "MG04_HEIGHT, MG04_PERCVOLUME, MG04_PERCUSO, MG04_INCIDENZA, MG04_DESTIN, MG04_LATITUDE, "
        "MG04_LONGITUDE, MG04_WEIGHT, MG04_COUNTER, MG04_ORIGNAME, MG04_ORIGLENGTH, "
        "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_CLIENTE_AN04, MG04_CLI_RAGSOC, MG04_PZXPALLET, "
        "MG04_INCPEZZO, MG04_VALORE FROM main.MG04_OPTIMIZED";
    const double ms = millis([&] { sqliteExec(db, copy); });
    sqliteExec(db, "DETACH DATABASE target");
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "data folder: %s\n", qPrintable(folder.error()));
        return 1;
    }
    bMain::sPathDati = folder.path();
    bMain::sDb3D = folder.file(QStringLiteral("BrimloData3D.mdb"));
    bMain::sDbTemp = folder.file(QStringLiteral("BrimloDataTemp.mdb"));
    bMain::oFunction = std::make_shared<cFunction>();
    bMain::oRegistry = std::make_shared<cRegistry>();

    auto cnTemp = std::make_shared<jet::Connection>(connectionTo(bMain::sDbTemp));
    std::vector<WorkResult::Container> containers;
    std::vector<WorkResult::Box> boxes;
    makeResult(containers, boxes);
    WorkResult::write(*cnTemp, containers, boxes);
    std::printf("result: %d containers, %zu boxes, %d in the first container\n", kContainers,
                boxes.size(), kFirstContainerBoxes);

    f3D transferHost;
    Transfer3D::Sources sources;
    sources.cnTemp = cnTemp;
    sources.db3D = bMain::sDb3D;
    const auto copyAll = [&] {
        for (Transfer3D::Table t :
             {Transfer3D::Table::Routes, Transfer3D::Table::Containers, Transfer3D::Table::Boxes})
            cnTemp->Execute(Transfer3D::statement(t, 0, bMain::sDb3D, {}, QDate::currentDate()));
    };

    // The main window as the file work sees it.
    FakeHost host;
    if (argc > 1 && qstrcmp(argv[1], "--opening-only") == 0) {
        copyAll(); // into the empty 3D database of the fresh data folder
        const bool opened =
            LargePlanOpening::measure(bMain::sDb3D, argc > 2 ? std::atoi(argv[2]) : 512);
        bMain::oFunction.reset();
        bMain::oRegistry.reset();
        return opened ? 0 : 1;
    }
    std::vector<double> emptying, compacting, copying, bare;
    for (int i = 0; i < kRepeats; ++i) {
        copyAll(); // a full 3D database to empty
        FileWork work(host);
        emptying.push_back(millis([&] { transferHost.SvuotaTabelle(work); }));
        compacting.push_back(millis([&] { transferHost.CompactDatabase(work); }));
        copying.push_back(millis(copyAll));
        bare.push_back(bareCopy(bMain::sDbTemp, bMain::sDb3D));
    }
    std::printf("emptying the 3D tables:      %8.1f ms (median of %d)\n", median(emptying),
                kRepeats);
    std::printf("compacting the 3D database:  %8.1f ms\n", median(compacting));
    std::printf("copy, three statements:      %8.1f ms\n", median(copying));
    std::printf("bare SQLite copy, same rows: %8.1f ms\n", median(bare));
    std::printf("copy / bare copy:            %8.2f (goal: at most 3)\n",
                median(copying) / median(bare));

    // The result recordsets of the window, here without a row: no pending
    // edit to write before the copy.
    jet::Recordset rstOptim;
    rstOptim.Open(QStringLiteral("select * from MG04_OPTIMIZED where 1 = 0"), *cnTemp);
    jet::Recordset rstOptimCont;
    rstOptimCont.Open(QStringLiteral("select * from MG07_OPTIM_CONT where 1 = 0"), *cnTemp);
    sources.rstOptim = &rstOptim;
    sources.rstOptimCont = &rstOptimCont;
    StandStill still;
    // The copy of `boxes` boxes over as many left by the opening before.
    const auto transferAsTheWindowDoes = [&](long boxes) {
        Transfer3D::run(transferHost, Transfer3D::CurrentResult, sources, host);
        const double heapBefore = heapMb();
        still.start();
        const double ms = millis(
            [&] { Transfer3D::run(transferHost, Transfer3D::CurrentResult, sources, host); });
        const double longest = still.next() * 1000;
        still.stop();
        const double keptPerBox = (heapMb() - heapBefore) * 1024 * 1024 / double(boxes);
        std::printf("the copy as the window runs it, %7ld boxes: %8.1f ms, longest stand-still "
                    "%6.1f ms (goal: at most 500), heap kept %+.1f bytes a box (goal: at most "
                    "200)\n",
                    boxes, ms, longest, keptPerBox);
    };
    std::printf("copy as the window runs it (load %s):\n", qPrintable(loadAverage()));
    transferAsTheWindowDoes(kBoxes);
    const QString boxColumns = QStringLiteral(
        "MG04_ORDER, MG04_BOXID_MG02, MG04_BOXCODE, MG04_BOXCOLOR, MG04_CONTID_MG01, "
        "MG04_CONTNAME, MG04_CONTNUM, MG04_CONTCOUNT, MG04_POSX, MG04_POSY, MG04_POSZ, "
        "MG04_STEPVIEWX, MG04_STEPVIEWY, MG04_LENGTH, MG04_WIDTH, MG04_HEIGHT, MG04_DESTIN");
    long large = kBoxes;
    for (; large < kLargeResult; large *= 2)
        cnTemp->Execute(QStringLiteral("insert into MG04_OPTIMIZED (") + boxColumns +
                        QStringLiteral(") select ") + boxColumns +
                        QStringLiteral(" from MG04_OPTIMIZED"));
    transferAsTheWindowDoes(large);
    cnTemp->Execute(QStringLiteral("delete from MG04_OPTIMIZED where MG04_ID > %1").arg(kBoxes));
    Transfer3D::run(transferHost, Transfer3D::CurrentResult, sources, host);

    f3D viewer;
    viewer.Draw3D1()->setBackColor(8421504);
    viewer.setWindowState(Qt::WindowNoState);
    viewer.setGeometry(40, 40, 1600, 900);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        std::fprintf(stderr, "the viewer window was not shown\n");
    const double refresh = millis([&] { viewer.RefreshContainer3D(); });
    std::printf("opening (read, first container of 2000, fit): %8.1f ms\n", refresh);
    const double reload = millis([&] { viewer.cmd3dContInizio_Click(); });
    std::printf("loading the first container again:            %8.1f ms\n", reload);

    const int loads = viewer.Draw3D1()->Items()->Count();
    std::vector<int> stops;
    const double replay = millis([&] {
        while (viewer.PosCurr < loads) {
            viewer.cmdStepViewNext->click();
            stops.push_back(viewer.PosCurr);
        }
    });
    const int presses = int(stops.size());
    // The same frames drawn alone: what the view itself costs at those steps.
    Draw3D* view = viewer.Draw3D1();
    const double frames = millis([&] {
        for (int stop : stops) {
            view->setDrawFinoA(float(stop));
            view->DrawAll();
        }
    });
    std::printf("step replay: %d steps over %d loads, %.1f ms a step = %.1f frames/s "
                "(goal: at least 30)\n",
                presses, loads, replay / presses, 1000.0 * presses / replay);
    std::printf("  of which the view's frame alone: %.1f ms = %.1f frames/s; the viewer's own "
                "work %.1f ms a step\n",
                frames / presses, 1000.0 * presses / frames, (replay - frames) / presses);
    viewer.cmd3dBoxInizio_Click();
    const int walk = 200;
    const double walking = millis([&] {
        for (int i = 0; i < walk; ++i)
            viewer.cmd3dBoxAvanti->click();
    });
    std::printf("next load: %.1f ms a press = %.1f frames/s\n", walking / walk,
                1000.0 * walk / walking);
    viewer.close();
    const bool opened = LargePlanOpening::measure(bMain::sDb3D);
    bMain::oFunction.reset();
    bMain::oRegistry.reset();
    return opened ? 0 : 1;
}
