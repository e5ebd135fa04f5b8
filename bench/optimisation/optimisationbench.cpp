// One optimisation of the main window over selected pallets (2,000 by
// default, or the number given), pressed on the ribbon as the planner does
// and run by the program's packing engine: how long
// the run holds the window, how often the status bar's progress bar was
// repainted, and the longest stretch in which it was not (goal: at most one
// second). The stretches longer than a quarter of a second are listed with
// the progress values around them, which name the run's stage ("busy" while
// the engine works). With --shots DIR, the window and its progress pane
// (four times as large) are pictured every 1.2 seconds of the run:
// DIR/progress-N.png and DIR/progress-N-pane.png.
//
// The run is split into its stages: writing the engine's input (from the
// run's first turn of the message loop to the engine's start), the engine,
// and writing the result (from the engine's answer to the end), each with
// the disk syncs it asked for (goal: a few dozen for the whole run, and at
// most a tenth of the three stages' time outside the engine on a real disk).
// The data folder lies under TMPDIR (/tmp when unset): point it at the disk
// to measure.
//
// The pallets panel is shown, as the planner has it. With --warehouse N the
// pallets table holds N pallets, of which the pallets grid's filter bar
// shows the ones to optimise and "Sel. tutti" selects them, as a planner
// with a large warehouse does. Then, whatever the warehouse's size: the
// longest time the window stands still (a turn of its message loop every
// 50 ms expected) from the command to its end box and in the second the end
// box stays up, the window painting behind it what the run left (goal: at
// most 0.5 s each), and the memory kept after the run, resident and heap in
// use (goal: within 150 MB of the memory before the command).
//
// With --address-book N the customers and destinations tables hold N rows
// each, and every pallet names a customer and a destination among them;
// with --panels-read the window has read them before the command, as when
// the planner has shown their panels (the result's customers and
// destinations are then looked up among the rows it holds).
//
// With --changed-elsewhere another workstation, between "Sel. tutti" and the
// command, gives a tenth of the selected pallets and as many others one more
// kilogram: the run then reads the selected pallets again from the file
// before it offers them, and the figures include that.
//
// Then the commands on the result, each with the window's longest
// stand-still (a turn of its message loop every 10 ms expected) from the
// click until the window it opens has shown for a while, or until it has
// ended (goal: at most 0.5 s each): "Esporta" of the result into a file,
// which holds the snapshot of the whole warehouse; "Stampa lista carico" and
// "Vista 3D" of the result; a load plan made of it, then, from the ribbon,
// "Statistiche piani", "Lista di carico" and "Vista 3D" of that plan.
#include "../freshinstallation.h"
#include "../windowcommands.h"
#include "mainwindow/fmain.h"
#include "optimisation/enginelibrary.h"
#include "optimisation/optimizeclock.h"
#include "optimisation/runengine.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/filterheader.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "synccount.h"
#include "warehouse/warehousecolumns.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

// Another workstation gives a tenth of the `pallets` selected pallets, and
// as many others, one more kilogram.
void changeElsewhere(const QString& database, int pallets) {
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    jet::SqlFunctions::registerTextCollation(db);
    for (const char* name : {"Scelto%", "Pallet%"})
        exec(db, QStringLiteral("UPDATE MG02_BOXES SET MG02_WEIGHT = MG02_WEIGHT + 1 WHERE MG02_ID "
                                "IN (SELECT MG02_ID FROM MG02_BOXES WHERE MG02_NAME LIKE '%1' "
                                "LIMIT %2)")
                     .arg(QLatin1String(name))
                     .arg(pallets / 10));
    sqlite3_close(db);
}

// Four container types of forty each, and `pallets` pallets of the common
// footprints and heights, half of them stackable. With a `warehouse` larger
// than `pallets`, the table holds that many pallets; `pallets` of them,
// spread over the table, are named "Scelto" instead of "Pallet".
void fill(const QString& database, int pallets, int warehouse, int addressBook) {
    const int rows = std::max(pallets, warehouse);
    // One of each `spacing` pallets, on odd and even rows by turns, so that
    // half of them are stackable here too.
    const int spacing = rows / pallets;
    const QString name =
        warehouse > pallets
            ? QStringLiteral("CASE WHEN (i - 1) % %1 = ((i - 1) / %1) % 2 AND (i - 1) / %1 < %2 "
                             "THEN 'Scelto ' ELSE 'Pallet ' END || i")
                  .arg(spacing)
                  .arg(pallets)
            : QStringLiteral("'Pallet ' || i");
    sqlite3* db = nullptr;
    sqlite3_open(database.toUtf8().constData(), &db);
    // The program's tables declare its text collation.
    jet::SqlFunctions::registerTextCollation(db);
    exec(db, QStringLiteral("BEGIN"));
    exec(db, QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    exec(db, QStringLiteral(
                 "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, "
                 "MG01_QTA, MG01_MAXWEIGHT, MG01_DISPONIBILE, MG01_COSTO, MG01_LATOCARICO, "
                 "MG01_LATOINIZIO) VALUES "
                 "('C20', 5900, 2350, 2390, 40, 21000, -1, 1500, 1, 1), "
                 "('C40', 12030, 2350, 2390, 40, 26000, -1, 2500, 1, 1), "
                 "('C40HC', 12030, 2350, 2690, 40, 26000, -1, 2700, 1, 1), "
                 "('Bilico', 13600, 2450, 2700, 40, 24000, -1, 1800, 1, 1)"));
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, "
                 "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT, MG02_IMPILABILE, MG02_PZXPALLET, "
                 "MG02_COLOR) SELECT 'P' || i, %2, "
                 "CASE i % 3 WHEN 0 THEN 1200 WHEN 1 THEN 1200 ELSE 800 END, "
                 "CASE i % 3 WHEN 0 THEN 800 WHEN 1 THEN 1000 ELSE 600 END, "
                 "900 + (i * 7) % 900, 1, 200 + (i * 13) % 500, -(i % 2), 24, "
                 "i * 37 % 16777216 FROM n")
                 .arg(rows)
                 .arg(name));
    if (addressBook > 0) {
        for (const char* insert :
             {"INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, AN01_COUNTRY_AN00, "
              "AN01_LATITUDE, AN01_LONGITUDE) SELECT 'D' || i, 'Città ' || i, 'IT', "
              "40 + i % 7, 9 + i % 5 FROM n",
              "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_LOCALITA, "
              "AN04_DESTIN_AN01) SELECT 'C' || i, 'Cliente ' || i, 'Città ' || i, 'D' || i "
              "FROM n"})
            exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) ")
                             .arg(addressBook) +
                         QString::fromLatin1(insert));
        // Spread over the whole book, one customer a pallet.
        exec(db, QStringLiteral("UPDATE MG02_BOXES SET MG02_CLIENTE_AN04 = 'C' || "
                                "((MG02_ID * 7919) % %1 + 1), MG02_DESTIN_AN01 = 'D' || "
                                "((MG02_ID * 7919) % %1 + 1)")
                     .arg(addressBook));
    }
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

struct Paint {
    double ms;
    int value; // -1: busy
};

QString valueText(int value) {
    return value < 0 ? QStringLiteral("busy") : QString::number(value);
}

// Notes the time and the value of every paint of the progress bar.
class PaintLog : public QObject {
public:
    PaintLog(QProgressBar* bar, const QElapsedTimer& clock) : m_bar(bar), m_clock(clock) {
        bar->installEventFilter(this);
    }
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && event->type() == QEvent::Paint)
            paints.push_back(
                {m_clock.nsecsElapsed() / 1e6, m_bar->maximum() == 0 ? -1 : m_bar->value()});
        return false;
    }

private:
    QProgressBar* m_bar;
    const QElapsedTimer& m_clock;
};

// The program's clock, noting when the run first turns the message loop
// and when the engine works, with the syncs made until then.
class StageClock : public OptimizeClock {
public:
    explicit StageClock(const QElapsedTimer& timer) : m_timer(timer) {}

    struct Moment {
        double ms = -1;
        long syncs = 0;
    };
    Moment runStart, engineStart, engineEnd;

    double elapsedSeconds() override { return program().elapsedSeconds(); }
    qint64 wallSeconds() override { return program().wallSeconds(); }
    void yield() override {
        if (runStart.ms < 0)
            runStart = now();
        program().yield();
    }
    void idle() override { program().idle(); }
    void engineWorking() override {
        engineEnd = now();
        if (engineStart.ms < 0)
            engineStart = engineEnd;
        program().engineWorking();
    }

    Moment now() const { return {m_timer.nsecsElapsed() / 1e6, SyncCount::syncs()}; }

private:
    OptimizeClock& program() { return OptimizeClock::program(); }
    const QElapsedTimer& m_timer;
};

void printStage(const char* name, const StageClock::Moment& from, const StageClock::Moment& to) {
    std::printf("  %-28s %8.0f ms %6ld syncs\n", name, to.ms - from.ms, to.syncs - from.syncs);
}

// The longest gap between two turns of a 50 ms timer of the event loop.
class StandStill : public QObject {
public:
    StandStill() {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // The longest gap until now, the time since the last turn included, in
    // milliseconds.
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// What the process holds: resident (VmRSS) and heap in use, in MB.
struct Memory {
    double residentMb = 0;
    double heapMb = 0;
};

Memory memoryNow() {
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                memory.residentMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    const struct mallinfo2 heap = mallinfo2();
    memory.heapMb = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
    return memory;
}

// The pallets grid's filter bar, its description column given `text`, as
// the planner's typing leaves it.
void filterPalletsByName(fMain& window, const QString& text) {
    FilterHeader* header = window.gridPallet->filterHeader();
    header->setFilterText(WarehouseColumns::Pallet::Descrizione, text);
    emit header->filterEdited(WarehouseColumns::Pallet::Descrizione);
}

CommandBarControl* control(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key))
            return c;
    std::fprintf(stderr, "no command %s\n", key);
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    int pallets = 2000;
    int warehouse = 0;
    int addressBook = 0;
    bool changedElsewhere = false;
    bool panelsRead = false;
    QString shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc)
            shots = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--warehouse") == 0 && i + 1 < argc)
            warehouse = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--changed-elsewhere") == 0)
            changedElsewhere = true;
        else if (std::strcmp(argv[i], "--panels-read") == 0)
            panelsRead = true;
        else if (std::strcmp(argv[i], "--address-book") == 0 && i + 1 < argc)
            addressBook = std::atoi(argv[++i]);
        else
            pallets = std::atoi(argv[i]);
    }
    // The window's longest stand-still from the command to its end box.
    StandStill still;
    qint64 stillToEndBox = -1;
    // And while the box is up, the window behind it painting what the run
    // left: the planner reads the box for a second before answering.
    qint64 stillUnderEndBox = -1;
    TaskDialog::setAnswerer([&](const TaskDialog::Message& m) {
        if (stillToEndBox < 0) {
            stillToEndBox = still.longest();
            still.start();
            QElapsedTimer reading;
            reading.start();
            while (reading.elapsed() < 1000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            stillUnderEndBox = still.longest();
        }
        std::fprintf(stderr, "message: %s %s\n", qPrintable(m.mainInstruction),
                     qPrintable(m.content));
        return int(TaskDialog::OkButton);
    });
    // The program starts as it does for a planner, on a fresh installation
    // in folders of its own; the engine is the one built beside the bench.
    const FreshInstallation installation;
    if (!installation.installed())
        return 1;
    fill(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), pallets, warehouse,
         addressBook);
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    QElapsedTimer clock;
    StageClock stages(clock);
    OptimisationRunEngine::services().engine = &engine;
    fMain* window = FreshInstallation::start();
    if (window == nullptr)
        return 1;
    // The planner works in the pallets panel, which shows its grid.
    for (CommandBarControl* c : window->CmdBars->controls())
        if (c->key() == QLatin1String("ID_PALLET"))
            window->CmdBars_Execute(c);
    QApplication::processEvents();
    if (panelsRead) {
        window->rstClienti->readRows();
        window->rstProvince->readRows();
    }
    if (warehouse > pallets)
        filterPalletsByName(*window, QStringLiteral("Scelto"));
    window->navMagazzino_SelezionaTutti();
    if (changedElsewhere)
        changeElsewhere(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), pallets);

    QProgressBar* bar = window->prgPane->findChild<QProgressBar*>();
    PaintLog log(bar, clock);
    QTimer shooter;
    int shot = 0;
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QObject::connect(&shooter, &QTimer::timeout, [&] {
            const QString name = QDir(shots).filePath(QStringLiteral("progress-%1").arg(++shot));
            window->grab().save(name + QStringLiteral(".png"));
            const QPixmap pane = window->prgPane->grab();
            pane.scaled(pane.size() * 4).save(name + QStringLiteral("-pane.png"));
            std::printf("%s at %.1f s, progress %s\n", qPrintable(name), clock.nsecsElapsed() / 1e9,
                        qPrintable(valueText(bar->maximum() == 0 ? -1 : bar->value())));
        });
        shooter.start(1200);
    }
    CommandBarControl* optimise = nullptr;
    for (CommandBarControl* c : window->CmdBars->controls())
        if (c->key() == QLatin1String("ID_OPTIM_CONT"))
            optimise = c;
    OptimisationRunEngine::services().clock = &stages;
    QApplication::processEvents();
    const Memory before = memoryNow();
    clock.start();
    still.start();
    const StageClock::Moment pressed = stages.now();
    window->CmdBars_Execute(optimise);
    const StageClock::Moment end = stages.now();
    const double total = end.ms;
    shooter.stop();
    still.stop();
    QApplication::processEvents();
    const Memory after = memoryNow();

    double longest = 0;
    double previous = 0;
    int previousValue = 0;
    std::printf("stretches without a repaint of the progress bar over 250 ms:\n");
    for (const Paint& p : log.paints) {
        const double gap = p.ms - previous;
        if (gap > 250)
            std::printf("  %7.0f ms from %.0f ms, progress %s -> %s\n", gap, previous,
                        qPrintable(valueText(previousValue)), qPrintable(valueText(p.value)));
        if (gap > longest)
            longest = gap;
        previous = p.ms;
        previousValue = p.value;
    }
    std::printf("%d pallets: run %.1f s, %zu repaints of the progress bar, longest still "
                "stretch %.0f ms (goal: at most 1000 ms)\n",
                pallets, total / 1000, log.paints.size(), longest);
    std::printf("stages of the run (data folder under %s):\n", qPrintable(QDir::tempPath()));
    printStage("command's wait, input check", pressed, stages.runStart);
    printStage("writing the engine's input", stages.runStart, stages.engineStart);
    printStage("engine", stages.engineStart, stages.engineEnd);
    printStage("writing the result", stages.engineEnd, end);
    const double engineMs = stages.engineEnd.ms - stages.engineStart.ms;
    const double outsideMs = end.ms - stages.runStart.ms - engineMs;
    std::printf("%ld syncs in all (goal: a few dozen); outside the engine %.1f %% of the "
                "stages' time (goal: at most 10 %%)\n",
                end.syncs - pressed.syncs, 100.0 * outsideMs / (end.ms - stages.runStart.ms));
    if (warehouse > pallets)
        std::printf("the pallets table holds %d pallets; the filter bar showed the %d optimised\n",
                    warehouse, pallets);
    if (changedElsewhere)
        std::printf("another workstation changed some of them, and as many others, before the "
                    "command\n");
    if (addressBook > 0)
        std::printf("the address book holds %d customers and %d destinations; each pallet "
                    "names one of each\n",
                    addressBook, addressBook);
    std::printf("from the command to its end box: longest stand-still %lld ms (goal: at most "
                "500 ms)\n",
                static_cast<long long>(stillToEndBox));
    std::printf("while the end box is up, the window behind it: longest stand-still %lld ms "
                "(goal: at most 500 ms)\n",
                static_cast<long long>(stillUnderEndBox));
    std::printf("memory kept after the run: resident %+.0f MB (%.0f -> %.0f MB), heap in use "
                "%+.0f MB (%.0f -> %.0f MB) (goal: within 150 MB)\n",
                after.residentMb - before.residentMb, before.residentMb, after.residentMb,
                after.heapMb - before.heapMb, before.heapMb, after.heapMb);

    // The commands on the result and on a plan made of it.
    const QString saved = installation.path(QStringLiteral("risultato.dtopt"));
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return saved; });
    CommandStill commandStill;
    const double save =
        commandStill.of([&] { QTest::mouseClick(window->btnOptimSalva, Qt::LeftButton); });
    const double savedMb = double(QFileInfo(saved).size()) / (1024 * 1024);
    const double loadList = untilShown([&] { window->cmdStpLstMag_Click(); });
    const double resultView3D =
        untilShown([&] { window->CmdBars_Execute(control(*window, "ID_VISUAL3D")); });
    window->btnOptimCreaPDC_Click();
    window->CmdBars_Execute(control(*window, "ID_PIANI_DI_CARICO"));
    QTest::qWait(300);
    const double statistics = untilShown(
        [&] { window->CmdBars_Execute(control(*window, "ID_STATISTICHEPIANIDICARICO")); });
    const double planList =
        untilShown([&] { window->CmdBars_Execute(control(*window, "ID_STAMPALISTADICARICO")); });
    const double view3D =
        untilShown([&] { window->CmdBars_Execute(control(*window, "ID_VISUALIZZA3D")); });
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadAverage = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : "?";
    std::printf("commands on the result (load %s), longest stand-still until shown or done "
                "(goal: at most 500 ms each):\n",
                loadAverage.constData());
    std::printf("  \"Esporta\" of the result (%.0f MB)        %8.0f ms\n", savedMb, save);
    std::printf("  \"Stampa lista carico\" of the result      %8.0f ms\n", loadList);
    std::printf("  \"Vista 3D\" of the result                 %8.0f ms\n", resultView3D);
    std::printf("  \"Statistiche piani\" from the ribbon      %8.0f ms\n", statistics);
    std::printf("  \"Lista di carico\" of the plan            %8.0f ms\n", planList);
    std::printf("  \"Vista 3D\" of the plan                   %8.0f ms\n", view3D);

    fMain::Release();
    OptimisationRunEngine::services() = {};
    // To hold against an outside count (strace -f -c -e trace=fsync,fdatasync).
    std::printf("%ld syncs in the whole process, start-up and close included\n",
                SyncCount::syncs());
    return 0;
}
