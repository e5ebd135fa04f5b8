// The start after a killed "Importa" of a saved result, one process a step.
#include "killedopenstart.h"

#include "../splashsteps.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/commandbarcontrol.h"
#include "platform/commandbars/commandbars.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "services/openjournal.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/fsplash.h"
#include "startup/startupenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace KilledOpenStart {

namespace {

// The part of the pallets' copy (of 5,000 pallets each) at which "Importa"
// is killed: half of a million pallets copied.
constexpr int kKilledAtPart = 100;

QString dataFolderBelow(const QString& root) {
    return root + QStringLiteral("/documents/") + QString::fromLatin1(AppTitle::kMakerFolder) +
           QLatin1Char('/') + AppTitle::dataFolderName() + QLatin1Char('/');
}

// This process works on the installation below `root`, as a planner's
// computer has it.
void useInstallation(const QString& root) {
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    StartupEnvironment::setProgramFolder(root + QStringLiteral("/program"));
    StartupEnvironment::setDocumentsFolder(root + QStringLiteral("/documents"));
}

// Another workstation changes the first pallet in stock, so that the
// pallets in stock are not the saved result's.
bool changeAPallet(const QString& database) {
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
        jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "UPDATE MG02_BOXES SET MG02_WEIGHT = MG02_WEIGHT + 1 WHERE MG02_ID = "
                     "(SELECT min(MG02_ID) FROM MG02_BOXES)",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The program started on the installation, the result saved into `file`
// through "Esporta", a pallet changed elsewhere, and "Importa" of `file`
// killed while it copies the pallets. Returns only when it was not killed.
int killOpen(const QString& root, const QString& file) {
    useInstallation(root);
    const ScopedTaskDialogAnswerer answerer([](const TaskDialog::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.mainInstruction));
        return int(TaskDialog::OkButton);
    });
    if (!bMain::Main())
        return 1;
    fMain* window = fMain::Existing();
    window->showNormal();
    window->resize(1400, 900);
    QTest::qWait(300);
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return file; });
    bMain::oFunction->SaveOptimize();
    execute(*window, "ID_OTTIMIZZA");
    QTest::qWait(300);
    if (!QFile::exists(file) || !changeAPallet(dataFolderBelow(root) + "BrimloData.mdb"))
        return 1;
    int part = 0;
    FileSteps::setProbe([&part](const QString& step) {
        if (step == QLatin1String("copy pallets") && ++part == kKilledAtPart)
            std::raise(SIGKILL);
    });
    QTest::mouseClick(window->btnOptimApri, Qt::LeftButton);
    std::fprintf(stderr, "the open ended before its %dth part\n", kKilledAtPart);
    return 3;
}

// How long this process has run, in seconds, by the system's clock since
// boot (to its hundredth of a second); -1 when it cannot be read.
double processAge() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    timespec now{};
    if (!stat.open(QIODevice::ReadOnly) || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // The fields after the name in brackets, which may hold spaces; the
    // start time is the 22nd field, the 20th after the name.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double started = fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
}

// The file steps the start passed, each with when it was passed, told from
// whichever thread passed it.
class StepsPassed {
public:
    explicit StepsPassed(const QElapsedTimer& clock) : m_clock(clock) {
        FileSteps::setProbe([this](const QString& step) {
            const std::lock_guard<std::mutex> lock(m_noting);
            if (m_steps.empty() || m_steps.back().name != step)
                m_steps.push_back({double(m_clock.nsecsElapsed()) / 1e6, step});
        });
    }
    ~StepsPassed() { FileSteps::setProbe({}); }
    StepsPassed(const StepsPassed&) = delete;
    StepsPassed& operator=(const StepsPassed&) = delete;

    // The step under way at `fromMs` and those passed until `toMs`, in
    // order, as one word: "-" when none.
    QString during(double fromMs, double toMs) const {
        const std::lock_guard<std::mutex> lock(m_noting);
        QStringList names;
        for (size_t i = 0; i < m_steps.size(); ++i) {
            const bool underWayAtStart =
                m_steps[i].ms <= fromMs && (i + 1 == m_steps.size() || m_steps[i + 1].ms > fromMs);
            if (underWayAtStart || (m_steps[i].ms > fromMs && m_steps[i].ms <= toMs))
                names << m_steps[i].name;
        }
        return names.isEmpty() ? QStringLiteral("-")
                               : names.join(QLatin1Char('>')).replace(u' ', u'_');
    }

private:
    struct Step {
        double ms = 0;
        QString name;
    };
    const QElapsedTimer& m_clock;
    mutable std::mutex m_noting;
    std::vector<Step> m_steps;
};

// The program started on the installation: its figures, and the rows its
// pallets grid shows, as one line.
int startAfter(const QString& root) {
    useInstallation(root);
    QElapsedTimer clock;
    clock.start();
    const double ageAtStart = processAge();
    QString message;
    // The settling's message comes once the open is settled.
    qint64 settledMs = -1;
    const ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
        message = m.mainInstruction;
        settledMs = clock.elapsed();
        return int(TaskDialog::OkButton);
    });
    // The longest time between two turns of the loop, and when it ended.
    qint64 longestMs = 0;
    qint64 longestEndMs = 0;
    qint64 lastTurnMs = 0;
    QTimer turns;
    turns.setInterval(50);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastTurnMs > longestMs) {
            longestMs = now - lastTurnMs;
            longestEndMs = now;
        }
        lastTurnMs = now;
    });
    turns.start();
    const SplashSteps splash(clock);
    const StepsPassed steps(clock);
    if (!bMain::Main())
        return 1;
    bool answered = false;
    QTimer::singleShot(0, qApp, [&answered] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (clock.elapsed() - lastTurnMs > longestMs) {
        longestMs = clock.elapsed() - lastTurnMs;
        longestEndMs = clock.elapsed();
    }
    const SplashSteps::Still bar = splash.longestStill(seconds * 1000);
    const SplashSteps::Still drawn = splash.longestStill(seconds * 1000, SplashSteps::By::Pixels);
    fMain* window = fMain::Existing();
    if (!window)
        return 1;
    std::printf("figures %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.1f %.1f %s %.3f %.3f %.3f %.1f "
                "%.1f %ld %s\n",
                seconds, double(longestMs) / 1000, double(longestEndMs) / 1000,
                double(settledMs) / 1000, bar.seconds, bar.beganMs / 1000, bar.endedMs / 1000,
                bar.from, bar.to, qPrintable(steps.during(bar.beganMs, bar.endedMs)), drawn.seconds,
                drawn.beganMs / 1000,
                ageAtStart < 0 ? -1.0 : ageAtStart + splash.firstPaintMs() / 1000,
                statusMb("VmRSS:"), statusMb("VmHWM:"), window->rstBoxes->RecordCount(),
                message.isEmpty() ? "-" : qPrintable(QString(message).replace(u' ', u'_')));
    std::fflush(stdout);
    // The window over a million rows is not taken down: the figures are out.
    std::_Exit(0);
}

struct StartFigures {
    bool ok = false;
    double seconds = 0;
    double still = 0;
    double stillEnded = 0; // when the longest stand-still ended
    double settled = -1;   // when the settling's message came, -1 without one
    double barStill = 0;   // the bar's longest pause, by its value
    double barBegan = 0;   // when it began and ended
    double barEnded = 0;
    double barFrom = -1;   // the bar's value at its beginning and its end, -1
    double barTo = -1;     // for the window answering
    QString barSteps;      // the file steps under way meanwhile
    double drawnStill = 0; // the longest pause of the bar's drawn length
    double drawnBegan = 0;
    double splashPainted = -1; // when the splash was first painted, from the
                               // process's start
    double residentMb = 0;
    double peakMb = 0;
    long pallets = 0;
    QString message;
};

StartFigures start(const QString& program, const QString& root) {
    StartFigures figures;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--start-after"), root});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "the start did not end well\n");
        return figures;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 18 || words[0] != "figures")
        return figures;
    figures.seconds = words[1].toDouble();
    figures.still = words[2].toDouble();
    figures.stillEnded = words[3].toDouble();
    figures.settled = words[4].toDouble();
    figures.barStill = words[5].toDouble();
    figures.barBegan = words[6].toDouble();
    figures.barEnded = words[7].toDouble();
    figures.barFrom = words[8].toDouble();
    figures.barTo = words[9].toDouble();
    figures.barSteps = QString::fromUtf8(words[10]).replace(u'_', u' ');
    figures.drawnStill = words[11].toDouble();
    figures.drawnBegan = words[12].toDouble();
    figures.splashPainted = words[13].toDouble();
    figures.residentMb = words[14].toDouble();
    figures.peakMb = words[15].toDouble();
    figures.pallets = words[16].toLong();
    figures.message =
        words[17] == "-" ? QString() : QString::fromUtf8(words[17]).replace(u'_', u' ');
    figures.ok = true;
    return figures;
}

void printStart(const char* what, const StartFigures& f) {
    std::printf("  %s: %.1f s to a window that answers, the splash first painted %.2f s after the "
                "process started, the "
                "event loop still at most %.2f s (until %.1f s%s); resident %.0f MB, peak %.0f "
                "MB; %ld pallets shown; message \"%s\"\n",
                what, f.seconds, f.splashPainted, f.still, f.stillEnded,
                f.settled < 0               ? ""
                : f.stillEnded <= f.settled ? ", while the open was settled"
                                            : ", after the open was settled",
                f.residentMb, f.peakMb, f.pallets,
                f.message.isEmpty() ? "none" : qPrintable(f.message));
    std::printf("    the splash's bar still at most %.2f s, from %.1f s to %.1f s, at %.1f %% "
                "%s, during \"%s\"; its drawn length still at most %.2f s, from %.1f s\n",
                f.barStill, f.barBegan, f.barEnded, f.barFrom,
                f.barTo < 0 ? qPrintable(QStringLiteral("until the window answered"))
                            : qPrintable(QStringLiteral("to %1 %").arg(f.barTo, 0, 'f', 1)),
                qPrintable(f.barSteps), f.drawnStill, f.drawnBegan);
}

} // namespace

bool isStepRun(int argc, char** argv) {
    return (argc == 4 && qstrcmp(argv[1], "--kill-open") == 0) ||
           (argc == 3 && qstrcmp(argv[1], "--start-after") == 0);
}

int runStep(char** argv) {
    if (qstrcmp(argv[1], "--kill-open") == 0)
        return killOpen(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return startAfter(QString::fromLocal8Bit(argv[2]));
}

bool measure(const QString& program, const QString& root, long rows) {
    const QString file = root + QStringLiteral("/risultato-interrotto.dtopt");
    QProcess killed;
    killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    killed.start(program, {QStringLiteral("--kill-open"), root, file});
    killed.waitForFinished(-1);
    const OpenJournal::Entry journal =
        OpenJournal::read(dataFolderBelow(root) + QStringLiteral("BrimloDataTemp.mdb"));
    if (killed.exitStatus() != QProcess::CrashExit || journal.step != OpenJournal::Step::InPlace) {
        std::fprintf(stderr, "\"Importa\" was not killed with its file in place\n");
        return false;
    }
    const StartFigures after = start(program, root);
    const StartFigures plain = start(program, root);
    std::printf("a start after \"Importa\" of a result saved with %ld pallets was killed "
                "halfway through their copy (load average %s):\n",
                rows, qPrintable(loadAverage()));
    printStart("the start that settles the open", after);
    printStart("a plain start after it        ", plain);
    std::printf("    goals: the window within 60 s, the event loop and the splash's bar never "
                "still over 1 s, at most 400 MB more than a plain start: resident %+.0f MB, peak "
                "%+.0f MB\n",
                after.residentMb - plain.residentMb, after.peakMb - plain.peakMb);
    return expect(after.ok && plain.ok, "both starts ended") &&
           expect(after.message == QLatin1String("Apertura dell'ottimizzazione completata"),
                  "the start completed the open") &&
           expect(after.pallets == rows && plain.pallets == rows,
                  "the grid shows every pallet of the result");
}

} // namespace KilledOpenStart
