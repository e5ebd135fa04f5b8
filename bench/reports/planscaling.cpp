// The load-plan statistics' cost against its lines, through the ribbon.
#include "planscaling.h"

#include "../benchsql.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "platform/jet/connection.h"
#include "platform/jet/sqlfunctions.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>

namespace PlanScaling {

namespace {

// Each plan's containers hold two box codes: a line per code and container.
constexpr int kCodesPerContainer = 2;

// `plans` plans of `linesPerPlan` lines in place of the file's plans.
bool fill(const QString& dataFile, int plans, int linesPerPlan) {
    // Two lines a container, so 2,000 lines give 1,000 containers a plan; an odd count drops its
    // last line.
    const int containersPerPlan = linesPerPlan / kCodesPerContainer;
    {
        // The block ends this connection before the same file is opened directly with sqlite3
        // below.
        jet::Connection data(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                             dataFile + u';');
        data.BeginTrans();
        data.Execute(QStringLiteral("DELETE FROM PC01_HEAD"));
        for (int p = 1; p <= plans; ++p) {
            // Each plan ships on its own day, from 2 January 2020 for plan 1 onwards.
            const QDate shipped = QDate(2020, 1, 1).addDays(p);
            // The plan's number repeats its id, since %1 is used twice.
            data.Execute(QStringLiteral("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM, "
                                        "PC01_DATASPED) VALUES (%1, %2, %1, #%3#)")
                             .arg(p)
                             .arg(shipped.year())
                             .arg(shipped.toString(Qt::ISODate)));
        }
        data.CommitTrans();
    }
    // Numbers the containers 1 to plans × containersPerPlan, for example 40 × 1,000 = 40,000, in
    // one recursive query instead of a statement per row.
    const QString numbered =
        QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < "
                       "%1) ")
            .arg(plans * containersPerPlan);
    // Maps container c to its plan: with 1,000 containers a plan, c = 1,000 gives plan 1 and c =
    // 1,001 gives plan 2.
    const QString plan = QStringLiteral("((c - 1) / %1 + 1)").arg(containersPerPlan);
    // The box insert joins each container with b = 0 and 1, so every container gets the codes B0
    // and B1 and a plan gets exactly linesPerPlan lines when that count is even.
    const QStringList statements = {
        QStringLiteral("BEGIN"),
        numbered +
            QStringLiteral("INSERT INTO PC02_CONTAINERS (PC02_ID, PC02_ID_PC01, "
                           "PC02_CONTNAME, PC02_CONTNUM, PC02_COSTO, PC02_PERCUSO, "
                           "PC02_KMTARIFFA) SELECT c, ") +
            plan +
            QStringLiteral(", 'Cont ' || (c % 3), 1, 500 + c % 700, 30 + c % 70, 300 FROM n"),
        numbered +
            QStringLiteral("INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, "
                           "PC03_BOXCODE, PC03_PERCVOLUME, PC03_PERCUSO, PC03_INCIDENZA, "
                           "PC03_PZXPALLET, PC03_INCPEZZO, PC03_VALORE) SELECT ") +
            plan +
            QStringLiteral(", c, 'B' || b, 2.5, 3.1, 12.5, 10, 1.25, 100 + c % 900 FROM n, "
                           "(SELECT 0 AS b UNION ALL SELECT 1)"),
        QStringLiteral("COMMIT"),
    };
    sqlite3* db = nullptr;
    // The program's tables declare its text collation, so it must be registered before any
    // statement touches them.
    bool filled = sqlite3_open(QFile::encodeName(dataFile).constData(), &db) == SQLITE_OK &&
                  jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK;
    for (const QString& sql : statements)
        filled = filled && runSql(db, sql);
    sqlite3_close(db);
    return filled;
}

// The times stay -1 when no preview was seen; the memory is in MB kept after the preview closed.
struct Figures {
    double toShownMs = -1;
    double stillMs = -1;
    double residentKeptMb = 0;
    double heapKeptMb = 0;
};

// The command from the ribbon until its preview has shown, which is then
// closed; the memory once it has closed.
Figures run(fMain& window) {
    // Lets the window settle before the memory is sampled, so earlier work is not counted.
    QTest::qWait(300);
    const double residentBefore = statusMb("VmRSS:");
    const double heapBefore = heapMb();
    Figures figures;
    CommandStill still;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(10);
    // Every 10 ms, the first visible modal widget counts as the preview: the time and stand-still
    // are taken then, and it is closed so the command can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        figures.toShownMs = double(clock.nsecsElapsed()) / 1e6;
        figures.stillMs = still.next();
        poll.stop();
        modal->close();
    });
    bool done = false;
    still.start();
    poll.start();
    clock.start();
    // Runs the command from the event loop that qWaitFor turns, so the poll keeps firing while the
    // preview blocks inside the command.
    QTimer::singleShot(0, [&] {
        execute(window, "ID_STATISTICHEPIANIDICARICO");
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 3600000))
        std::fprintf(stderr, "the statistics did not end within an hour\n");
    poll.stop();
    // Waits after the close so deferred deletions happen before memory is read.
    QTest::qWait(300);
    figures.residentKeptMb = statusMb("VmRSS:") - residentBefore;
    figures.heapKeptMb = heapMb() - heapBefore;
    return figures;
}

} // namespace

bool measure(fMain& window, const QString& dataFile, int linesPerPlan) {
    std::printf("\"Statistiche piani di carico\" against its lines, %d lines a plan (load %s): "
                "time until the preview has shown, longest stand-still, memory kept after it "
                "closed (goal: resident within 50 MB)\n",
                linesPerPlan, qPrintable(loadAverage()));
    // Forty and four times as many plans between steps, the ratios the goals below compare.
    const int counts[] = {1, 40, 160};
    double times[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each count replaces the data before its run, so the runs share one window and file.
        if (!fill(dataFile, counts[i], linesPerPlan))
            return false;
        const Figures figures = run(window);
        times[i] = figures.toShownMs;
        std::printf("  %3d plans, %7d lines: %9.0f ms to the preview, still %5.0f ms, resident "
                    "kept %+6.1f MB, heap kept %+6.1f MB\n",
                    counts[i], counts[i] * linesPerPlan, figures.toShownMs, figures.stillMs,
                    figures.residentKeptMb, figures.heapKeptMb);
    }
    std::printf("  40 plans / 1 plan: %.1fx (goal: at most 60); 160 plans / 40 plans: %.1fx "
                "(goal: at most 6)\n",
                times[1] / times[0], times[2] / times[1]);
    return true;
}

} // namespace PlanScaling
