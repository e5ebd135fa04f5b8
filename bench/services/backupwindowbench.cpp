// How long a backup and a restore of the local database, and the attach and
// the leave of a shared one, hold the main window, with 400,000 and
// 1,000,000 pallets (or the counts given): the program started on a fresh
// installation whose pallets table holds that many rows, then the ribbon's
// "Backup" pressed, the file dialog answered with a new file, and the
// ribbon's "Ripristino" pressed and answered with that backup, as the
// planner does; then "Imposta percorso database" pressed and answered with
// that backup, which becomes the shared database ("attach"), and "Collega al
// database locale" ("leave"), twice. For each: the whole command, the longest time
// the window's event loop stood still (a 20 ms timer whose gaps are kept;
// goal: at most 1 s), whether the status bar's progress moved (the values
// and the busy look it showed, and its repaints), the closing message, and
// the file steps of the command with the time from each to the next and the
// thread it ran on, and the resident memory and heap in use it left against
// before (goal: resident within 50 MB: the window's rows read anew take the
// place of those it held). Then the parts of the window's own that
// follow a restore, timed alone on the same rows: the reopening of its
// recordsets and the selection's drop of gone pallets, with no pallet
// selected and with every pallet selected, and the reopening as a restore
// makes it, on the rows read ahead off the window's thread.
// Each count runs in a process of its own. The data folder lies under
// TMPDIR (/tmp when unset). Run under Xvfb:
// xvfb-run -a bin/backupwindowbench [--address-book] [PALLETS...]
// --address-book puts as many customers and as many destinations beside the
// pallets.
#include "../benchsql.h"
#include "../freshinstallation.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/sqlfunctions.h"
#include "services/filesteps.h"
#include "services/filework.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// `pallets` pallets of the common footprints (1200 x 800, 1200 x 1000 and
// 800 x 600 in turn), half of them stackable, with a code, a name and a
// colour each, and `customers` customers each with a destination of its own.
// False when it fails.
bool fill(const QString& database, int pallets, int customers) {
    const auto numbered = [](int count, const char* insert) -> QString {
        return QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                   .arg(count) +
               QString::fromUtf8(insert);
    };
    QStringList statements{QStringLiteral("BEGIN"),
                           numbered(pallets, "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, "
                                             "MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA, "
                                             "MG02_WEIGHT, MG02_IMPILABILE, MG02_PZXPALLET, "
                                             "MG02_COLOR) SELECT 'P' || i, 'Pallet ' || i, 1200 "
                                             "- 400 * (i % 3 = 2), 800 + 200 * (i % 3 = 1) - 200 "
                                             "* (i % 3 = 2), 900 + (i * 7) % 900, 1, 200 + (i * "
                                             "13) % 500, -(i % 2), 24, i * 37 % 16777216 FROM n")};
    if (customers > 0)
        statements << numbered(customers, "INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_CITY, "
                                          "AN01_COUNTRY_AN00) SELECT 'D' || i, 'Città ' || i, "
                                          "'IT' FROM n")
                   << numbered(customers, "INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, "
                                          "AN04_LOCALITA, AN04_DESTIN_AN01) SELECT 'C' || i, "
                                          "'Cliente ' || i, 'Città ' || i, 'D' || i FROM n");
    statements << QStringLiteral("COMMIT");
    sqlite3* db = nullptr;
    // The program's tables declare its text collation.
    bool filled = sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK &&
                  jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK;
    for (const QString& sql : statements)
        filled = filled && runSql(db, sql);
    if (!filled)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return filled;
}

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The gaps between two turns of a 20 ms timer of the event loop, and what
// the progress bar showed at each turn.
class Watch : public QObject {
public:
    Watch(QProgressBar* bar, const QElapsedTimer& clock) : m_bar(bar), m_clock(clock) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
        bar->installEventFilter(this);
    }
    struct Gap {
        double fromMs;
        double ms;
    };
    void start() {
        gaps.clear();
        shown.clear();
        busyTurns = 0;
        paints = 0;
        m_last = msSince(m_clock);
        m_timer.start();
    }
    // Ends the measure, the time since the last turn counted as a gap.
    void stop() {
        turn();
        m_timer.stop();
    }
    double longest() const {
        double longest = 0;
        for (const Gap& gap : gaps)
            longest = std::max(longest, gap.ms);
        return longest;
    }

    std::vector<Gap> gaps;
    QSet<int> shown; // the values shown, -1 for the busy look
    int busyTurns = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    void turn() {
        const double now = msSince(m_clock);
        gaps.push_back({m_last, now - m_last});
        m_last = now;
        const bool busy = m_bar->maximum() == 0 && m_bar->minimum() == 0;
        busyTurns += busy ? 1 : 0;
        shown.insert(busy ? -1 : m_bar->value());
    }

    QProgressBar* m_bar;
    const QElapsedTimer& m_clock;
    QTimer m_timer;
    double m_last = 0;
};

// The file steps a command passes, with the moment and whether they ran on
// the window's thread.
struct Step {
    QString name;
    double ms;
    bool windowThread;
};

class StepLog {
public:
    explicit StepLog(const QElapsedTimer& clock) : m_clock(clock) {
        FileSteps::setProbe([this](const QString& step) {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_steps.push_back({step, msSince(m_clock),
                               QThread::currentThread() == QCoreApplication::instance()->thread()});
        });
    }
    ~StepLog() { FileSteps::setProbe({}); }
    std::vector<Step> take() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return std::exchange(m_steps, {});
    }

private:
    const QElapsedTimer& m_clock;
    std::mutex m_mutex;
    std::vector<Step> m_steps;
};

CommandBarControl* control(fMain& window, const char* key) {
    for (CommandBarControl* c : window.CmdBars->controls())
        if (c->key() == QLatin1String(key))
            return c;
    std::fprintf(stderr, "no control %s on the ribbon\n", key);
    std::exit(1);
}

QString progressText(const Watch& watch) {
    QList<int> values = watch.shown.values();
    std::sort(values.begin(), values.end());
    QStringList texts;
    for (int value : values)
        texts << (value < 0 ? QStringLiteral("busy") : QString::number(value));
    return texts.join(QLatin1Char(' '));
}

// Presses `key` on the ribbon and reports what the command held.
void press(fMain& window, const char* key, const char* name, int pallets,
           const QElapsedTimer& clock, Watch& watch, StepLog& steps, const QString& message) {
    CommandBarControl* button = control(window, key);
    const double residentBefore = statusMb("VmRSS:");
    const double heapBefore = heapMb();
    watch.start();
    const double pressed = msSince(clock);
    window.CmdBars_Execute(button);
    const double ended = msSince(clock);
    watch.stop();
    QApplication::processEvents();
    const double longest = watch.longest();
    std::printf("%s of %d pallets: whole command %.2f s, longest stand-still %.2f s (goal: at "
                "most 1 s)\n",
                name, pallets, (ended - pressed) / 1000, longest / 1000);
    std::printf("  progress: %d different states shown (%s), busy at %d of %zu turns, %d "
                "repaints of the bar\n",
                int(watch.shown.size()), qPrintable(progressText(watch)), watch.busyTurns,
                watch.gaps.size(), watch.paints);
    std::printf("  message: %s\n", qPrintable(message));
    std::printf("  memory left against before: resident %+.0f MB (goal: within 50), heap in use "
                "%+.0f MB\n",
                statusMb("VmRSS:") - residentBefore, heapMb() - heapBefore);
    double previous = pressed;
    QString previousName = QStringLiteral("press");
    for (const Step& step : steps.take()) {
        std::printf("  %-22s -> %-20s %8.0f ms\n", qPrintable(previousName), qPrintable(step.name),
                    step.ms - previous);
        std::printf("    %s on the %s\n", qPrintable(step.name),
                    step.windowThread ? "window's thread" : "thread of its own");
        previous = step.ms;
        previousName = step.name;
    }
    std::printf("  %-22s -> %-20s %8.0f ms\n", qPrintable(previousName), "end", ended - previous);
    for (const Watch::Gap& gap : watch.gaps)
        if (gap.ms > 250)
            std::printf("  still %6.0f ms from %.0f ms after the press\n", gap.ms,
                        gap.fromMs - pressed);
}

int runOne(int pallets, bool addressBook) {
    const FreshInstallation installation;
    if (!installation.installed() ||
        !fill(installation.dataFolder() + QStringLiteral("BrimloData.mdb"), pallets,
              addressBook ? pallets : 0))
        return 1;
    const QString backup = installation.path(QStringLiteral("copia.bkopt"));
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return backup; });
    QString message;
    TaskDialog::setAnswerer([&](const TaskDialog::Message& m) {
        message = m.mainInstruction;
        if (m.mainIcon == 1)
            message += QStringLiteral(": ") + m.content;
        return int(TaskDialog::OkButton);
    });
    fMain* window = FreshInstallation::start();
    if (window == nullptr)
        return 1;
    if (addressBook)
        std::printf("%d pallets, %d customers and %d destinations\n", pallets, pallets, pallets);

    QElapsedTimer clock;
    clock.start();
    Watch watch(window->prgPane->findChild<QProgressBar*>(), clock);
    {
        StepLog steps(clock);
        press(*window, "ID_BACKUPDB", "backup", pallets, clock, watch, steps, message);
        QApplication::processEvents();
        message.clear();
        press(*window, "ID_RESTOREDB", "restore", pallets, clock, watch, steps, message);
        QApplication::processEvents();
        // The backup attached as the shared database, then left for the
        // local one again, twice: four switches, whose memory is not to
        // add up.
        for (int round = 0; round < 2; ++round) {
            message.clear();
            press(*window, "ID_IMPOSTAPERCORSODATABASE", "attach", pallets, clock, watch, steps,
                  message);
            QApplication::processEvents();
            message.clear();
            press(*window, "ID_COLLEGATIALDATABASELOCALE", "leave", pallets, clock, watch, steps,
                  message);
            QApplication::processEvents();
        }
    }
    // What follows every backup and restore, alone.
    const double before = msSince(clock);
    window->InizialieRecordset();
    const double reopened = msSince(clock);
    window->DropGoneSelection();
    const double dropped = msSince(clock);
    std::printf("after each of them, alone on the same rows: the window's recordsets reopened "
                "%.0f ms (the selection's drop of gone pallets included), the selection's drop "
                "of gone pallets %.0f ms\n",
                reopened - before, dropped - reopened);
    // As a restore reopens them: the rows read ahead off the window's thread
    // while the window is held, then taken by the reopening on it.
    {
        const double start = msSince(clock);
        {
            FileWork held(*window);
            window->readRecordsetRowsAhead(held);
        }
        const double readAhead = msSince(clock);
        window->InizialieRecordset();
        std::printf("as a restore reopens them: their rows read ahead %.0f ms off the window's "
                    "thread, the reopening that takes them %.0f ms on it\n",
                    readAhead - start, msSince(clock) - readAhead);
    }
    // The same once the planner has selected every pallet.
    window->navMagazzino_SelezionaTutti();
    QApplication::processEvents();
    const double selected = msSince(clock);
    window->InizialieRecordset();
    const double reopenedSelected = msSince(clock);
    window->DropGoneSelection();
    std::printf("the same with every pallet selected: recordsets reopened %.0f ms, the "
                "selection's drop of gone pallets %.0f ms\n",
                reopenedSelected - selected, msSince(clock) - reopenedSelected);
    fMain::Release();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    QList<int> counts;
    bool addressBook = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--address-book") == 0)
            addressBook = true;
        else
            counts << std::atoi(argv[i]);
    }
    if (counts.isEmpty())
        counts = {400000, 1000000};
    if (counts.size() == 1)
        return runOne(counts.first(), addressBook);
    // One process per count: the second measure starts from a fresh program.
    int failed = 0;
    for (int count : counts) {
        QStringList arguments{QString::number(count)};
        if (addressBook)
            arguments << QStringLiteral("--address-book");
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QCoreApplication::applicationFilePath(), arguments);
        if (!one.waitForFinished(-1) || one.exitCode() != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
