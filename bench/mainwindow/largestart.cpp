// The real start over large data folders, one process per start.
#include "largestart.h"

#include "../benchsql.h"
#include "../splashsteps.h"
#include "../windowwatch.h"
#include "creadestinazionelines.h"
#include "installer.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/startupenvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace LargeStart {

namespace {

constexpr int kKeyRepeats = 5;
constexpr long kFew = 1000;
// How long a panel may take to show its rows before the bench gives up.
constexpr qint64 kPanelPatienceMs = 600000;

// The resident memory of this process now and at its peak, in MB, from its
// status file (both -1 when it cannot be read).
struct Resident {
    double nowMb = -1;
    double peakMb = -1;
};

Resident resident() {
    Resident found;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return found;
    const auto megabytes = [](const QByteArray& line) {
        return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    };
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            found.nowMb = megabytes(line);
        else if (line.startsWith("VmHWM:"))
            found.peakMb = megabytes(line);
    }
    return found;
}

// The processor time this process has used, in seconds: the start's own
// work, whatever else the machine runs meanwhile.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString thousands(long n) {
    return QLocale(QLocale::English).toString(qlonglong(n));
}

// Runs until the event loop has answered a zero timer: the window answers.
void waitForAnswer() {
    bool answered = false;
    QTimer::singleShot(0, qApp, [&answered] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void pressWithControl(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
}

struct KeyFigures {
    double first = -1;
    double median = -1;
    int lastRow = -1;
};

// The first showing of a master panel whose rows the start left unread.
struct PanelFigures {
    double seconds = -1;     // from the command to its rows shown
    double standStill = -1;  // the longest time the window stood still meanwhile
    double residentMb = -1;  // after it
    double addedMb = -1;     // resident memory it added
    double heapAddedMb = -1; // heap in use it kept
    long rows = 0;           // the rows the grid shows
};

// A close of the window while the customers panel's first read runs.
struct CloseFigures {
    double standStill = -1;  // the longest time the window's loop stood still meanwhile
    double seconds = -1;     // the close on the window's thread, to the loop's end
    bool duringRead = false; // the read was still under way when the close came
    qint64 startedMs = -1;   // when the close came, on the machine's monotonic clock
};

// Milliseconds on the monotonic clock, which every process of the machine
// shares.
qint64 monotonicMs() {
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

void executeKey(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key)) {
            window.CmdBars_Execute(c);
            return;
        }
}

// The panel of `key` brought to the front for the first time, `then` run
// right after the command, and the loop turned until `done` holds: the time
// from the command, the longest time the window's event loop stood still
// meanwhile, and the memory taken.
PanelFigures firstShowing(fMain& window, const char* key, DataGrid* grid,
                          const std::function<void()>& then, const std::function<bool()>& done) {
    const double before = resident().nowMb;
    const double heapBefore = heapMb();
    StandStill still;
    still.start();
    QElapsedTimer clock;
    clock.start();
    executeKey(window, key);
    then();
    while (!done() && clock.elapsed() < kPanelPatienceMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
    QCoreApplication::processEvents();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double standStill = still.next();
    still.stop();
    const double after = resident().nowMb;
    const long rows = long(grid->rowCountShown());
    return {seconds, standStill, after, after - before, heapMb() - heapBefore, rows};
}

// The customers panel, then the destinations panel, brought to the front
// for the first time: the time from the command until the grid shows its
// rows, and the longest time the window's event loop stood still meanwhile.
std::vector<PanelFigures> firstPanels(fMain& window) {
    std::vector<PanelFigures> figures;
    const struct {
        const char* key;
        DataGrid* grid;
    } panels[] = {{"ID_CLIENTI", window.gridClienti}, {"ID_DESTINAZIONI", window.gridProvince}};
    for (const auto& panel : panels)
        figures.push_back(firstShowing(
            window, panel.key, panel.grid, [] {},
            [&panel] { return panel.grid->rowCountShown() != 0; }));
    return figures;
}

// The customers panel brought to the front for the first time, and the
// window closed once its read has come a tenth of the way, as the planner
// closes it from the title bar: how long the close takes on the window's
// thread, until the message loop has ended, and the longest time the loop
// stood still meanwhile.
CloseFigures closeDuringRead(fMain& window) {
    executeKey(window, "ID_CLIENTI");
    QElapsedTimer clock;
    clock.start();
    while (window.prgPane->value() < 100 && window.gridClienti->rowCountShown() == 0 &&
           clock.elapsed() < kPanelPatienceMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    CloseFigures figures;
    figures.duringRead = window.gridClienti->rowCountShown() == 0;
    StandStill still;
    QTimer::singleShot(0, &window, [&window, &figures, &still] {
        QElapsedTimer closing;
        closing.start();
        figures.startedMs = monotonicMs();
        still.start();
        window.close();
        figures.seconds = double(closing.nsecsElapsed()) / 1e9;
        figures.standStill = still.next();
        still.stop();
    });
    QApplication::exec();
    return figures;
}

// The customers panel, then (in a start of its own) the destinations panel,
// brought to the front for the first time and "Aggiungi" of its bar pressed
// at once, while the panel's rows are still being read: the time from the
// command until the new row is in the grid, and the longest time the
// window's event loop stood still meanwhile.
std::vector<PanelFigures> firstPanelAdds(fMain& window) {
    std::vector<PanelFigures> figures;
    const struct {
        const char* key;
        DataGrid* grid;
        void (fMain::*add)();
    } panels[] = {{"ID_CLIENTI", window.gridClienti, &fMain::navClienti_Aggiungi},
                  {"ID_DESTINAZIONI", window.gridProvince, &fMain::navDestinazioni_Aggiungi}};
    for (const auto& panel : panels) {
        bool added = false;
        // Pressed as soon as the panel is in front, its rows not yet read.
        const auto press = [&] {
            QTimer::singleShot(0, &window, [&] {
                (window.*panel.add)();
                added = true;
            });
        };
        figures.push_back(
            firstShowing(window, panel.key, panel.grid, press, [&added] { return added; }));
    }
    return figures;
}

// The pallets panel brought to the front, then Ctrl+End pressed in its grid
// (back to the first row with Ctrl+Home between the presses): the time from
// the key to the grid repainted on the last row.
KeyFigures ctrlEnd(fMain& window) {
    executeKey(window, "ID_PALLET");
    window.repaint();
    QCoreApplication::processEvents();
    QTableView* view = window.gridPallet->view();
    view->setFocus();
    std::vector<double> times;
    KeyFigures figures;
    for (int i = 0; i < kKeyRepeats; ++i) {
        pressWithControl(view, Qt::Key_Home);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        QElapsedTimer clock;
        clock.start();
        pressWithControl(view, Qt::Key_End);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
        figures.lastRow = window.gridPallet->row();
    }
    figures.first = times.front();
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    return figures;
}

// The folders of one start below `base`: its registry store, program
// folder and documents folder, as the start-up tests lay them out.
QString dataFolderBelow(const QString& base) {
    return base + QStringLiteral("/documents/") + QString::fromLatin1(AppTitle::kMakerFolder) +
           QLatin1Char('/') + AppTitle::dataFolderName() + QLatin1Char('/');
}

QString numbered(long count, const char* insert) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) ")
               .arg(count) +
           QString::fromUtf8(insert);
}

// The rows as the main window bench fills them, in these numbers.
bool fill(const QString& database, long pallets, long customers, long destinations) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
              runSql(db, QStringLiteral("BEGIN"));
    ok =
        ok && runSql(db, numbered(pallets, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, "
                                           "MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, "
                                           "MG02_WEIGHT, MG02_COLOR) SELECT 'P' || i, 'Pallet ' || "
                                           "(i % 997), 800 + i % 800, 800, 1300, 1 + i % 9, 250.5, "
                                           "i * 37 % 16777216 FROM n"));
    ok = ok &&
         runSql(db, numbered(destinations,
                             "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, "
                             "AN01_COUNTRY_AN00) SELECT 'D' || i, 'Città ' || i, 'IT' FROM n"));
    ok = ok && runSql(db, numbered(customers, "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, "
                                              "AN04_LOCALITA, AN04_DESTIN_AN01) SELECT 'C' || i, "
                                              "'Cliente ' || i, 'Città ' || i, 'D' || i FROM n"));
    ok = ok && runSql(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return ok;
}

struct StartFigures {
    bool ok = false;
    double seconds = 0;
    double processorSeconds = 0;
    double residentMb = 0;
    double peakMb = 0;
    double heapMb = 0;
    double splashStill = 0;
    double stillFrom = -1; // the bar's value where the longest stand-still began
    double stillTo = -1;   // and where it ended, -1 for the window answering
    KeyFigures key;
    std::vector<PanelFigures> panels;
    std::vector<CreaDestinazioneFigures> creates;
    CloseFigures close;
    double endedAfterClose = -1; // the process ended, seconds after the close came
};

// What a start measures after its own figures.
enum class After { Nothing, CtrlEnd, MasterPanels, CloseDuringRead, MasterAdds, CreaDestinazione };

// One start by `program` in a process of its own, on a new data folder
// with these rows.
StartFigures startOver(const QString& program, long pallets, long customers, long destinations,
                       After after) {
    StartFigures figures;
    QTemporaryDir base;
    for (const char* folder : {"config", "program", "documents"})
        QDir().mkpath(base.path() + QLatin1Char('/') + QString::fromLatin1(folder));
    const QString data = dataFolderBelow(base.path());
    QString error;
    if (!Installation::installDataFolder(data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return figures;
    }
    if (!fill(data + QStringLiteral("BrimloData.mdb"), pallets, customers, destinations))
        return figures;
    QStringList arguments{QStringLiteral("--start"), base.path()};
    if (after == After::CtrlEnd)
        arguments << QStringLiteral("--ctrl-end");
    else if (after == After::MasterPanels)
        arguments << QStringLiteral("--master-panels");
    else if (after == After::CloseDuringRead)
        arguments << QStringLiteral("--close-during-read");
    else if (after == After::MasterAdds)
        arguments << QStringLiteral("--master-adds");
    else if (after == After::CreaDestinazione)
        arguments << QStringLiteral("--crea-destinazione");
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(program, arguments);
    const bool finished = start.waitForFinished(-1);
    const qint64 endedMs = monotonicMs();
    if (!finished || start.exitCode() != 0) {
        std::fprintf(stderr, "the start did not end well\n");
        return figures;
    }
    const QList<QByteArray> lines = start.readAllStandardOutput().trimmed().split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> panel = line.split(' ');
        if (panel.size() == 7 && panel[0] == "panel")
            figures.panels.push_back({panel[1].toDouble(), panel[2].toDouble(), panel[3].toDouble(),
                                      panel[4].toDouble(), panel[5].toDouble(), panel[6].toLong()});
        if (const auto crea = creaDestinazioneFromLine(line))
            figures.creates.push_back(*crea);
        if (panel.size() == 5 && panel[0] == "close") {
            figures.close = {panel[1].toDouble(), panel[2].toDouble(), panel[3] == "1",
                             panel[4].toLongLong()};
            figures.endedAfterClose = double(endedMs - figures.close.startedMs) / 1000;
        }
    }
    const QList<QByteArray> words = lines.value(0).split(' ');
    if (words.size() != 12 || words[0] != "figures")
        return figures;
    figures.seconds = words[1].toDouble();
    figures.processorSeconds = words[2].toDouble();
    figures.residentMb = words[3].toDouble();
    figures.peakMb = words[4].toDouble();
    figures.heapMb = words[5].toDouble();
    figures.key.first = words[6].toDouble();
    figures.key.median = words[7].toDouble();
    figures.key.lastRow = words[8].toInt();
    figures.splashStill = words[9].toDouble();
    figures.stillFrom = words[10].toDouble();
    figures.stillTo = words[11].toDouble();
    figures.ok = true;
    return figures;
}

void printStart(const QString& what, const StartFigures& f) {
    if (!f.ok) {
        std::printf("  %s: the start failed\n", qPrintable(what));
        return;
    }
    std::printf("  %s: %.2f s to a window that answers (%.2f s of processor time); %.0f MB "
                "resident, %.0f MB peak, %.0f MB heap\n",
                qPrintable(what), f.seconds, f.processorSeconds, f.residentMb, f.peakMb, f.heapMb);
    const QString where = f.stillTo < 0
                              ? QStringLiteral("from %1 until the window answered").arg(f.stillFrom)
                              : QStringLiteral("from %1 to %2").arg(f.stillFrom).arg(f.stillTo);
    std::printf("    the splash's bar stood still at most %.2f s between two of its steps, the "
                "last until the window answers (goal: at most 0.5 s), %s\n",
                f.splashStill, qPrintable(where));
}

} // namespace

bool isStartRun(int argc, char** argv) {
    return argc >= 3 && qstrcmp(argv[1], "--start") == 0;
}

int runStart(int argc, char** argv) {
    const QString base = QString::fromLocal8Bit(argv[2]);
    const bool withCtrlEnd = argc > 3 && qstrcmp(argv[3], "--ctrl-end") == 0;
    const bool withPanels = argc > 3 && qstrcmp(argv[3], "--master-panels") == 0;
    const bool withClose = argc > 3 && qstrcmp(argv[3], "--close-during-read") == 0;
    const bool withAdds = argc > 3 && qstrcmp(argv[3], "--master-adds") == 0;
    const bool withCrea = argc > 3 && qstrcmp(argv[3], "--crea-destinazione") == 0;
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    StartupEnvironment::setProgramFolder(base + QStringLiteral("/program"));
    StartupEnvironment::setDocumentsFolder(base + QStringLiteral("/documents"));
    const double processorBefore = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    SplashSteps splash(clock);
    if (!bMain::Main())
        return 1;
    waitForAnswer();
    fMain* window = fMain::Existing();
    if (!window)
        return 1;
    window->repaint();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const SplashSteps::Still splashStill = splash.longestStill(seconds * 1000);
    const double processor = processorSeconds() - processorBefore;
    const Resident memory = resident();
    const double heap = double(mallinfo2().uordblks) / (1024 * 1024);
    const KeyFigures key = withCtrlEnd ? ctrlEnd(*window) : KeyFigures();
    std::printf("figures %.3f %.3f %.1f %.1f %.1f %.3f %.3f %d %.3f %.1f %.1f\n", seconds,
                processor, memory.nowMb, memory.peakMb, heap, key.first, key.median, key.lastRow,
                splashStill.seconds, splashStill.from, splashStill.to);
    if (withPanels || withAdds)
        for (const PanelFigures& panel : withAdds ? firstPanelAdds(*window) : firstPanels(*window))
            std::printf("panel %.3f %.3f %.1f %.1f %.1f %ld\n", panel.seconds, panel.standStill,
                        panel.residentMb, panel.addedMb, panel.heapAddedMb, panel.rows);
    if (withCrea)
        for (const CreaDestinazioneFigures& press : measureCreaDestinazione(*window))
            std::printf("%s\n", creaDestinazioneLine(press).constData());
    std::fflush(stdout);
    if (withClose) {
        // The program ends as it does after a close: the figures are out
        // before, the process's end is timed by the bench.
        const CloseFigures close = closeDuringRead(*window);
        std::printf("close %.3f %.3f %d %lld\n", close.standStill, close.seconds,
                    close.duringRead ? 1 : 0, static_cast<long long>(close.startedMs));
        std::fflush(stdout);
        return 0;
    }
    // The window over a million rows is not taken down: the figures are out.
    std::_Exit(0);
}

void compareStarts(const QString& program, const std::vector<long>& sizes) {
    std::printf("the real start over large data folders, each in a process of its own "
                "(load average %s)\n",
                qPrintable(loadAverage()));
    for (const long n : sizes) {
        const StartFigures pallets = startOver(program, n, kFew, kFew, After::CtrlEnd);
        printStart(thousands(n) + QStringLiteral(" pallets (") + thousands(kFew) +
                       QStringLiteral(" customers and destinations)"),
                   pallets);
        if (pallets.ok)
            std::printf("    Ctrl+End in the pallets grid: stand-still %.3f s the first time, "
                        "%.3f s median of %d, on row %d of %s (goal: at most 0.5 s)\n",
                        pallets.key.first, pallets.key.median, kKeyRepeats, pallets.key.lastRow + 1,
                        qPrintable(thousands(n)));
        const StartFigures masters = startOver(program, kFew, n, n, After::Nothing);
        printStart(thousands(n) + QStringLiteral(" customers and ") + thousands(n) +
                       QStringLiteral(" destinations (") + thousands(kFew) +
                       QStringLiteral(" pallets)"),
                   masters);
        if (pallets.ok && masters.ok)
            std::printf("    against the start with %s pallets: %.2fx the time (%.2fx the "
                        "processor time), %.2fx the resident memory, %.2fx the peak (goal: at "
                        "most 1x)\n",
                        qPrintable(thousands(n)), masters.seconds / pallets.seconds,
                        masters.processorSeconds / pallets.processorSeconds,
                        masters.residentMb / pallets.residentMb, masters.peakMb / pallets.peakMb);
        // The start leaves customers and destinations unread: what the
        // first showing of each panel then costs, with as many pallets.
        const StartFigures all = startOver(program, n, n, n, After::MasterPanels);
        printStart(thousands(n) + QStringLiteral(" pallets, customers and destinations"), all);
        const char* const panels[] = {"customers", "destinations"};
        for (size_t i = 0; i < all.panels.size() && i < std::size(panels); ++i) {
            const PanelFigures& shown = all.panels[i];
            std::printf("    the %s panel shown the first time: rows shown after %.2f s, "
                        "longest stand-still %.2f s (goal: at most 0.5 s), +%.0f MB resident, "
                        "%.0f MB after it; +%.0f MB heap kept, %.0f bytes a row of %s (goal: "
                        "at most 200)\n",
                        panels[i], shown.seconds, shown.standStill, shown.addedMb, shown.residentMb,
                        shown.heapAddedMb,
                        shown.rows > 0 ? shown.heapAddedMb * 1024 * 1024 / double(shown.rows) : -1,
                        qPrintable(thousands(shown.rows)));
        }
        const StartFigures closed = startOver(program, n, n, n, After::CloseDuringRead);
        if (closed.close.seconds < 0)
            std::printf("    a close while the customers panel's first read runs: failed\n");
        else
            std::printf("    a close while the customers panel's first read runs%s: the window "
                        "stood still at most %.2f s (goal: at most 1 s), the close took %.2f s "
                        "on its thread, the program ended %.2f s after the close\n",
                        closed.close.duringRead ? "" : " (the read had ended before it)",
                        closed.close.standStill, closed.close.seconds, closed.endedAfterClose);
        // "Aggiungi" pressed right after each panel's first showing, before
        // its rows are in.
        const StartFigures adds = startOver(program, n, n, n, After::MasterAdds);
        if (!adds.ok)
            std::printf("    \"Aggiungi\" at the first showing: the start failed\n");
        for (size_t i = 0; i < adds.panels.size() && i < std::size(panels); ++i) {
            const PanelFigures& added = adds.panels[i];
            std::printf("    \"Aggiungi\" of a %s pressed as the panel is first shown: the "
                        "row in after %.2f s, longest stand-still %.2f s (goal: at most 0.5 s), "
                        "+%.0f MB heap kept, %.0f bytes a row of %s (goal: at most 200)\n",
                        i == 0 ? "customer" : "destination", added.seconds, added.standStill,
                        added.heapAddedMb,
                        added.rows > 0 ? added.heapAddedMb * 1024 * 1024 / double(added.rows) : -1,
                        qPrintable(thousands(added.rows)));
        }
        creaDestinazioneStart(program, n);
    }
    std::printf("load average at the end %s\n", qPrintable(loadAverage()));
}

void creaDestinazioneStart(const QString& program, long rows) {
    const StartFigures start = startOver(program, rows, rows, rows, After::CreaDestinazione);
    if (!start.ok)
        std::printf("    \"Crea destinazione\" before the destinations were read: the start "
                    "failed\n");
    else
        printCreaDestinazione(start.creates);
}

} // namespace LargeStart
