// The sweep of the window's commands, quiet and under the three holds.
#include "sweptcommands.h"

#include "../benchsql.h"
#include "../windowcommands.h"
#include "../windowwatch.h"
#include "commandsweep.h"
#include "localwebserver.h"
#include "mainwindow/fmain.h"
#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/web/desktoplinks.h"
#include "platform/web/webaddresses.h"
#include "services/cfunction.h"
#include "services/errorreport.h"
#include "startup/bmain.h"
#include "stillwhere.h"
#include "support/exclusivehold.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr auto kHeld = std::chrono::seconds(6);
constexpr double kGoalMs = 500;

// Another workstation's hold of a file, let go 6 s after it began by a
// thread of its own however the window's thread stands, or once the
// command it was taken for has ended, whichever comes first: what comes
// after that end is the next command's.
class TimedHold {
public:
    TimedHold(const QString& file, ExclusiveHold::Reach reach) : m_hold(file, reach) {
        m_clock = std::thread([this] {
            std::unique_lock lock(m_lock);
            m_over.wait_for(lock, kHeld, [this] { return m_ended; });
            m_hold.letGo();
        });
    }
    ~TimedHold() {
        {
            const std::lock_guard lock(m_lock);
            m_ended = true;
        }
        m_over.notify_all();
        m_clock.join();
    }
    TimedHold(const TimedHold&) = delete;
    TimedHold& operator=(const TimedHold&) = delete;
    const ExclusiveHold& hold() const { return m_hold; }

private:
    ExclusiveHold m_hold;
    std::mutex m_lock;
    std::condition_variable m_over;
    bool m_ended = false;
    std::thread m_clock;
};

// The tables a pass may empty ("Elimina tutti") or replace (the pallets of
// an opened result, a restore), in an order their references allow.
const char* const kRestocked[] = {"PC04_ROUTES", "PC03_BOXES", "PC02_CONTAINERS", "PC01_HEAD",
                                  "MG03_GOODS",  "MG02_BOXES", "MG01_CONTAINERS"};

// Puts the rows of those tables back as `pristine` (a copy of the data file
// taken before the first pass) holds them, and has the window read them.
bool restock(fMain& window, const QString& dataFile, const QString& pristine) {
    sqlite3* db = nullptr;
    QString quoted = pristine;
    quoted.replace(u'\'', QStringLiteral("''"));
    bool ok = sqlite3_open(QFile::encodeName(dataFile).constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK &&
              runSql(db, QStringLiteral("ATTACH DATABASE '") + quoted + QStringLiteral("' AS p")) &&
              runSql(db, QStringLiteral("BEGIN"));
    for (const char* table : kRestocked)
        ok = ok && runSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (auto it = std::rbegin(kRestocked); it != std::rend(kRestocked); ++it)
        ok =
            ok &&
            runSql(db, QStringLiteral("INSERT INTO %1 SELECT * FROM p.%1").arg(QLatin1String(*it)));
    ok = ok && runSql(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    window.InizialieRecordset();
    return ok;
}

// What the commands need that a fresh installation lacks: the company's
// place, a second article, the articulated lorry on offer, ten pallets
// selected, a result of them and two load plans made of it.
bool prepare(fMain& window, const QString& dataFile) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(dataFile).constData(), &db) == SQLITE_OK &&
              jet::SqlFunctions::registerTextCollation(db) == SQLITE_OK;
    ok = ok && runSql(db, QStringLiteral("UPDATE AN05_AZIENDE SET AN05_LAT = 41.5, "
                                         "AN05_LNG = 12.5, AN05_RAGSOC = 'Sede'"));
    ok = ok && runSql(db, QStringLiteral("INSERT OR IGNORE INTO MG03_GOODS (MG03_CODE, "
                                         "MG03_CODEPALL) VALUES ('A2', 'PA2')"));
    ok = ok && runSql(db, QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = "
                                         "(MG01_NAME = 'Bilico'), MG01_QTA = 1"));
    sqlite3_close(db);
    window.InizialieRecordset();
    CommandSweep::selectFirstPallets(window, 10);
    execute(window, "ID_OPTIM_CONT");
    window.btnOptimCreaPDC->click();
    window.btnOptimCreaPDC->click();
    return expect(ok, "the sweep's rows written") &&
           expect(window.rstPdc->RecordCount() >= 2, "two load plans made");
}

struct PassKind {
    const char* name;
    const QString* file; // none: quiet
    ExclusiveHold::Reach reach;
};

SweptFigure measure(fMain& window, const CommandSweep::Command& command, const PassKind& kind,
                    QStringList& told, StillWhere& where) {
    SweptFigure figure;
    figure.name = command.name;
    told.clear();
    const CommandSweep::Outcome outcome = CommandSweep::run(
        window, command,
        [&](const std::function<void()>& step) {
            std::optional<TimedHold> other;
            if (kind.file) {
                other.emplace(*kind.file, kind.reach);
                expect(other->hold().holds(), "another workstation holds the file");
            }
            StandStill still;
            where.clear();
            still.start();
            step();
            figure.stillMs = still.next() * 1000;
            still.stop();
            if (figure.stillMs > kGoalMs)
                figure.where = where.take();
            if (other)
                figure.waitedOnTheWindow = other->hold().waitedOnTheWindowsThread();
        },
        300, 600000);
    // A countdown to the road distances left by a route command would
    // fetch them during a later command.
    window.stopRoadDistanceCountdown();
    for (const QString& opened : outcome.windows)
        told << QStringLiteral("[%1]").arg(opened);
    figure.told = told.join(QStringLiteral(" / "));
    figure.ended = outcome.shown && outcome.settled;
    return figure;
}

} // namespace

std::vector<SweptPass> measureSweep(fMain& window, const QString& dataFile,
                                    const QString& workFile) {
    LocalWebServer web([](const QString& target) {
        LocalWebServer::Reply reply;
        reply.body = target.startsWith(QLatin1String("/search"))
                         ? QByteArray(R"([{"lat":"44.8015","lon":"10.3279"}])")
                         : QByteArray("15*60");
        return reply;
    });
    web::setGeocodingBase(web.base());
    web::setRouteBase(web.base());
    web::setDesktopOpener([](const QUrl&) { return true; });
    // The program's own engine, from the bench's folder.
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    const auto back = qScopeGuard([] {
        web::setDesktopOpener({});
        OptimisationRunEngine::services() = {};
    });
    std::vector<SweptPass> passes;
    QTemporaryDir kept;
    const QString pristine = kept.filePath(QStringLiteral("pristine.mdb"));
    if (!prepare(window, dataFile) || !expect(QFile::copy(dataFile, pristine), "a pristine copy"))
        return passes;
    const CommandSweep::Files files(dataFile);
    expect(files.ready(), "the files of the file dialogs laid out");
    QStringList told;
    StillWhere where;
    const ScopedTaskDialogAnswerer answers([&](const TaskDialog::Message& m) {
        told << (m.mainInstruction.isEmpty() ? m.windowTitle : m.mainInstruction);
        // An error report is named with its routine, line and description.
        if (m.windowTitle == QLatin1String(ErrorReport::kTitle))
            told.last() +=
                QStringLiteral(" (") +
                m.content.section(QStringLiteral("Routine: "), 1).simplified().left(200) + u')';
        return int(TaskDialog::YesButton);
    });
    const PassKind kinds[] = {
        {"quiet", nullptr, ExclusiveHold::Reach::WholeFile},
        {"under a write hold of the data file", &dataFile, ExclusiveHold::Reach::Writes},
        {"under a whole-file hold of the data file", &dataFile, ExclusiveHold::Reach::WholeFile},
        {"under a whole-file hold of the work database", &workFile,
         ExclusiveHold::Reach::WholeFile},
    };
    bool first = true;
    for (const PassKind& kind : kinds) {
        // A pass whose "Torna al locale" the hold refused left the window on
        // the shared copy: it goes back to the data file the passes hold and
        // put their rows back into.
        if (QFileInfo(bMain::sDbDefault).canonicalFilePath() !=
            QFileInfo(dataFile).canonicalFilePath())
            bMain::oFunction->AttachDatabaseLocal();
        if (!first)
            expect(restock(window, dataFile, pristine), "the rows put back");
        first = false;
        CommandSweep::selectFirstPallets(window, 10);
        SweptPass pass{kind.name, {}};
        for (const CommandSweep::Command& command : CommandSweep::commands(window)) {
            pass.figures.push_back(measure(window, command, kind, told, where));
            const SweptFigure& f = pass.figures.back();
            std::fprintf(stderr, "%s: %s %.0f ms\n", kind.name, qPrintable(f.name), f.stillMs);
        }
        passes.push_back(std::move(pass));
    }
    return passes;
}

void printSweep(const std::vector<SweptPass>& passes) {
    for (const SweptPass& pass : passes) {
        std::vector<double> still;
        int over = 0;
        std::printf("  every command %s (a call posted every 50 ms; goal: at most %.0f ms):\n",
                    pass.name, kGoalMs);
        for (const SweptFigure& f : pass.figures) {
            still.push_back(f.stillMs);
            over += f.stillMs > kGoalMs ? 1 : 0;
            std::printf("  %-62s %7.0f ms%s%s%s  box: %s\n", qPrintable(f.name), f.stillMs,
                        f.stillMs > kGoalMs ? "  OVER" : "",
                        f.waitedOnTheWindow ? "  WAITED ON THE WINDOW'S THREAD" : "",
                        f.ended ? "" : "  NOT ENDED",
                        f.told.isEmpty() ? "none" : qPrintable(f.told));
            for (const QStringList& stack : f.where)
                std::printf("      the window's thread stood in: %s\n",
                            qPrintable(stack.join(QStringLiteral(" < "))));
        }
        std::sort(still.begin(), still.end());
        std::printf("  %zu commands, %d over %.0f ms, median %.0f ms, longest %.0f ms\n",
                    still.size(), over, kGoalMs, still.empty() ? 0 : still[still.size() / 2],
                    still.empty() ? 0 : still.back());
    }
}
