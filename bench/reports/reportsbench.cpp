// What the statistics cost over 10,000 load plans with 40,000 containers
// (two box codes and 80,000 boxes, two route legs per plan):
// - the load-plan statistics: query, in-memory copy, trip numbers, bound to
//   the print grid; beside the bare query alone;
// - the container statistics: query, the grouped sums, subtotal lines,
//   bound to the print grid; beside the bare query and the same sums in SQL;
// - the preview of the load-plan statistics laid out on the print grid and
//   opened: the longest time the event loop stands still (a turn every
//   10 ms expected) from the call until the preview has shown for a while
//   (goal: at most 0.5 s), and the pages;
// - both statistics from the ribbon of the real main window, started on a
//   fresh installation whose data hold the same load plans: the longest
//   stand-still from the click until the preview has shown for a while
//   (goal: at most 0.5 s each), the heap each keeps once its preview has
//   closed, in bytes a line (goal: at most 200), and the resident memory
//   (goal: within 50 MB of before);
// - the load-plan statistics from the ribbon over 1, 40 and 160 plans of
//   2,000 lines (PlanScaling): its cost against its lines.
// --scaling-only [LINES] measures the last alone, with LINES lines a plan.
#include "../freshinstallation.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "planscaling.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridprint.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportpreviewdialog.h"
#include "reports/containerstatistics.h"
#include "reports/planstatistics.h"
#include "reports/printgrid.h"
#include "services/bfunction.h"
#include "support/datafolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kPlans = 10000;
constexpr int kContainersPerPlan = 4;
constexpr int kRepeats = 5;
// The lines of each plan whose count grows in the scaling measure.
constexpr int kLinesPerPlan = 2000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work) {
    std::vector<double> times;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

void fill(jet::Connection& connection) {
    connection.BeginTrans();
    long container = 0;
    for (int p = 1; p <= kPlans; ++p) {
        const QDate shipped = QDate(2020, 1, 1).addDays(p % 1500);
        connection.Execute(QStringLiteral("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM, "
                                          "PC01_DATASPED) VALUES (%1, %2, %3, #%4#)")
                               .arg(p)
                               .arg(shipped.year())
                               .arg(p)
                               .arg(shipped.toString(Qt::ISODate)));
        connection.Execute(QStringLiteral("INSERT INTO PC04_ROUTES (PC04_ID_PC01, PC04_KM_TER) "
                                          "VALUES (%1, %2), (%1, %3)")
                               .arg(p)
                               .arg(10 + p % 90)
                               .arg(5 + p % 40));
        for (int c = 0; c < kContainersPerPlan; ++c) {
            ++container;
            connection.Execute(
                QStringLiteral("INSERT INTO PC02_CONTAINERS (PC02_ID, PC02_ID_PC01, PC02_CONTNAME, "
                               "PC02_CONTNUM, PC02_COSTO, PC02_PERCUSO, PC02_KMTARIFFA) VALUES "
                               "(%1, %2, 'Cont %3', 1, %4, %5, 300)")
                    .arg(container)
                    .arg(p)
                    .arg(c % 3)
                    .arg(500 + container % 700)
                    .arg(30 + container % 70));
            for (int b = 0; b < 2; ++b)
                connection.Execute(
                    QStringLiteral("INSERT INTO PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, "
                                   "PC03_BOXCODE, PC03_PERCVOLUME, PC03_PERCUSO, PC03_INCIDENZA, "
                                   "PC03_PZXPALLET, PC03_INCPEZZO, PC03_VALORE) VALUES "
                                   "(%1, %2, 'B%3', 2.5, 3.1, 12.5, 10, 1.25, %4)")
                        .arg(p)
                        .arg(container)
                        .arg(b)
                        .arg(100 + container % 900));
        }
    }
    connection.CommitTrans();
}

// The real main window on a fresh installation, every shipping date chosen
// for the statistics; null when it did not start.
fMain* startWindow() {
    fMain* window = FreshInstallation::start();
    if (window == nullptr)
        return nullptr;
    // Every shipping date: the three statistics combos left empty.
    window->AddVociPdcFilter();
    for (CommandBarControl* combo :
         {window->cmbStatsAnno, window->cmbStatsMese, window->cmbStatsGiorno})
        combo->setListIndex(0);
    return window;
}

int scalingOnly(int linesPerPlan) {
    const FreshInstallation installation;
    fMain* window = installation.installed() ? startWindow() : nullptr;
    if (window == nullptr)
        return 1;
    const bool measured = PlanScaling::measure(
        *window, installation.dataFolder() + QStringLiteral("BrimloData.mdb"), linesPerPlan);
    fMain::Release();
    return measured ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--scaling-only") == 0)
        return scalingOnly(argc > 2 ? std::atoi(argv[2]) : kLinesPerPlan);
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    jet::Connection connection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                               folder.file(QStringLiteral("BrimloData.mdb")) + u';');
    fill(connection);
    const Reports::StatsDates every;
    DataGrid grid;

    const QString planSql = Reports::planStatisticsSql(every);
    long planLines = 0;
    const double planBare = timed([&] {
        jet::Recordset rs;
        rs.Open(planSql, connection);
        planLines = rs.RecordCount();
    });
    const double planFull = timed([&] {
        jet::Recordset rs;
        rs.Open(planSql, connection);
        const auto lines = bFunction::CopiaRecordset(rs);
        Reports::numberTrips(*lines);
        grid.setDataSource(lines.get());
        grid.setDataSource(nullptr);
    });

    const QString containerSql = Reports::containerStatisticsSql(every);
    const QString sums =
        QStringLiteral("SELECT PC02_CONTAINERS.PC02_ID, Sum(PC03_BOXES.PC03_VALORE) AS V, "
                       "(SELECT Sum(PC04_KM_TER) FROM PC04_ROUTES WHERE PC04_ID_PC01 = "
                       "PC02_CONTAINERS.PC02_ID_PC01) AS K FROM PC02_CONTAINERS LEFT JOIN "
                       "PC03_BOXES ON PC03_BOXES.PC03_ID_PC02 = PC02_CONTAINERS.PC02_ID "
                       "GROUP BY PC02_CONTAINERS.PC02_ID, PC02_CONTAINERS.PC02_ID_PC01");
    long containerLines = 0;
    const double containerBare = timed([&] {
        jet::Recordset rs;
        rs.Open(containerSql, connection);
        jet::Recordset aggregate;
        aggregate.Open(sums, connection);
    });
    const double containerFull = timed([&] {
        jet::Recordset rs;
        rs.Open(containerSql, connection);
        const auto lines = Reports::containerStatisticsLines(rs, connection);
        containerLines = lines->RecordCount();
        grid.setDataSource(lines.get());
        grid.setDataSource(nullptr);
    });

    // The preview of the load-plan statistics, closed once it has shown for
    // 300 ms.
    jet::Recordset planRows;
    planRows.Open(planSql, connection);
    const auto planPrinted = bFunction::CopiaRecordset(planRows);
    Reports::numberTrips(*planPrinted);
    Reports::layOut(grid, Reports::planStatisticsColumns(), Reports::planStatisticsSetup(),
                    planPrinted.get(), 1400);
    int previewPages = 0;
    CommandStill still;
    QElapsedTimer seen;
    QTimer poll;
    poll.setInterval(10);
    double previewStill = -1;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (!seen.isValid())
            seen.start();
        if (seen.elapsed() < 300)
            return;
        previewStill = still.next();
        previewPages = dialog->preview()->pageCount();
        poll.stop();
        dialog->reject();
    });
    const double previewMs = still.of([&] {
        poll.start();
        GridPrint::preview(grid, nullptr);
    });
    grid.setDataSource(nullptr);

    std::printf("plans %d, containers %d, boxes %d\n", kPlans, kPlans * kContainersPerPlan,
                kPlans * kContainersPerPlan * 2);
    std::printf("load-plan statistics: %ld lines, bare SQL %.1f ms, computed and bound %.1f ms "
                "(%.2fx)\n",
                planLines, planBare, planFull, planFull / planBare);
    std::printf("container statistics: %ld lines, bare SQL aggregate %.1f ms, computed and bound "
                "%.1f ms (%.2fx)\n",
                containerLines, containerBare, containerFull, containerFull / containerBare);
    std::printf("load-plan statistics previewed: %d pages, longest stand-still until shown %.0f "
                "ms (goal: at most 500), to the preview's close %.0f ms\n",
                previewPages, previewStill, previewMs);

    // The same plans in the data of a planner's first start.
    const FreshInstallation installation;
    if (!installation.installed())
        return 1;
    {
        jet::Connection data(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                             installation.dataFolder() + QStringLiteral("BrimloData.mdb;"));
        fill(data);
    }
    fMain* window = startWindow();
    if (window == nullptr)
        return 1;
    std::printf("from the ribbon of the main window (load %s): longest stand-still until the "
                "preview has shown (goal: at most 500 ms), heap kept after it closed (goal: at "
                "most 200 bytes a line), resident kept (goal: within 50 MB)\n",
                qPrintable(loadAverage()));
    const struct {
        const char* caption;
        const char* key;
        long lines;
    } commands[] = {
        {"\"Statistiche piani di carico\"", "ID_STATISTICHEPIANIDICARICO", planLines},
        {"\"Statistiche container\"      ", "ID_STATISTICHECONTAINER", containerLines},
    };
    for (const auto& command : commands) {
        QTest::qWait(300);
        const double heapBefore = heapMb();
        const double residentBefore = statusMb("VmRSS:");
        QString shown;
        const double still = untilShown([&] { execute(*window, command.key); }, &shown);
        expect(shown == QLatin1String("ReportPreviewDialog"), "the preview opened");
        QTest::qWait(300);
        const double kept = (heapMb() - heapBefore) * 1024 * 1024 / double(command.lines);
        std::printf("  %s %6ld lines: %6.0f ms, heap kept %+.1f bytes a line, resident kept "
                    "%+.1f MB\n",
                    command.caption, command.lines, still, kept,
                    statusMb("VmRSS:") - residentBefore);
    }
    const bool measured = PlanScaling::measure(
        *window, installation.dataFolder() + QStringLiteral("BrimloData.mdb"), kLinesPerPlan);
    fMain::Release();
    return measured ? 0 : 1;
}
