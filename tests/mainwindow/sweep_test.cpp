// Every command of the real main window (read off its ribbon and bars, so a
// command added later is swept too) while another workstation holds the
// data file for a write, the whole data file, or the whole work database:
// no statement of any command ever waits for the file on the window's
// thread (each wait is spent beside the window), and none ends in the
// application-error report, and none leaves a connection closed. The other
// workstation lets go the first time the program waits for the file beside
// the window, so each command goes on to its end; or it holds the file past
// the program's wait, so each command it meets is refused.
#include "commandsweep.h"
#include "routesfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/grid/datagrid.h"
#include "services/errorreport.h"
#include "support/exclusivehold.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

// Longer than the database layer waits for a held file.
constexpr qint64 kPastTheWaitMs = 8000;

struct HoldCase {
    const char* name;
    QString (*file)();
    ExclusiveHold::Reach reach;
    // Held past the program's wait: every command that meets the hold is
    // refused. The commands are shared among `shards` cases, the
    // `shard`-th of them swept here, so the waits run side by side.
    bool pastTheWait = false;
    int shard = 0;
    int shards = 1;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class SweptWindow : public RoutesFixture, public ::testing::WithParamInterface<HoldCase> {
protected:
    void SetUp() override {
        RoutesFixture::SetUp();
        if (HasFatalFailure())
            return;
        OptimisationRunEngine::services().engine = &engine;
        replies[QStringLiteral("/search?format=json")] = {200, R"([{"lat":"45.5","lon":"9.25"}])"};
        // A company with its place, two destinations near it, a customer
        // of each, two articles, three pallets for each destination in
        // turn, all selected, and the 20-foot container on offer.
        setCompany(45.0, 9.0, QStringLiteral("Sede"));
        addDestination(QStringLiteral("D1"), 45.0, 9.3);
        addDestination(QStringLiteral("D2"), 45.0, 9.1);
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC, AN04_DESTIN_AN01) "
                           "VALUES ('C1', 'Primo', 'D1'), ('C2', 'Secondo', 'D2')"));
        bMain::cnDati->Execute(
            QStringLiteral("INSERT INTO MG03_GOODS (MG03_CODE, MG03_DESCR, MG03_CODEPALL) VALUES "
                           "('A1', 'Primo', 'PA1'), ('A2', 'Secondo', 'PA2')"));
        offerARun();
        pallets().Execute(QStringLiteral(
            "UPDATE MG02_BOXES SET MG02_DESTIN_AN01 = IIf(MG02_ID % 2 = 0, 'D1', 'D2')"));
        window->InizialieRecordset();
        window->navMagazzino_SelezionaTutti();
        // A result, and two load plans made of it.
        execute(QStringLiteral("ID_OPTIM_CONT"));
        ASSERT_GT(window->gridOptim->rowCountShown(), 0);
        window->btnOptimCreaPDC->click();
        window->btnOptimCreaPDC->click();
        ASSERT_EQ(window->rstPdc->RecordCount(), 2);
        dialogs.shown.clear();
    }
    void TearDown() override {
        OptimisationRunEngine::services() = {};
        RoutesFixture::TearDown();
    }

    // The program's own engine, from the program's folder.
    EngineLibrary engine{QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad")};
};

TEST_P(SweptWindow, NoCommandWaitsOnTheWindowsThreadNorEndsInTheApplicationErrorReport) {
    const HoldCase& hold = GetParam();
    const CommandSweep::Files files(bMain::sDbLocale);
    ASSERT_TRUE(files.ready());
    // Every question answered Yes, so each command goes as far as it can.
    DialogRecorder answered(TaskDialog::YesButton);
    QStringList waitedOnTheWindowsThread;
    QStringList reported;
    QStringList notEnded;
    QStringList leftClosed;
    int waitedBeside = 0;
    const std::vector<CommandSweep::Command> commands = CommandSweep::commands(*window);
    for (size_t index = 0; index < commands.size(); ++index) {
        if (int(index % hold.shards) != hold.shard)
            continue;
        const CommandSweep::Command& command = commands[index];
        const qsizetype before = answered.shown.size();
        bool waitedOn = false;
        const CommandSweep::Outcome outcome = CommandSweep::run(
            *window, command,
            [&](const std::function<void()>& step) {
                ExclusiveHold otherWorkstation(hold.file(), hold.reach);
                ASSERT_TRUE(otherWorkstation.holds()) << command.name.toStdString();
                if (!hold.pastTheWait)
                    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
                // Held past the wait: let go once the command has told its
                // refusal, or has met the hold for longer than it waits, so
                // the window's rows refused meanwhile are read again.
                QElapsedTimer held;
                held.start();
                std::optional<qsizetype> boxesAtTheWait;
                QTimer lettingGo;
                QObject::connect(&lettingGo, &QTimer::timeout, [&] {
                    if (!boxesAtTheWait && otherWorkstation.waitedOffTheWindowsThread())
                        boxesAtTheWait = answered.shown.size();
                    if ((boxesAtTheWait && answered.shown.size() > *boxesAtTheWait) ||
                        held.hasExpired(kPastTheWaitMs))
                        otherWorkstation.letGo();
                });
                if (hold.pastTheWait)
                    lettingGo.start(20);
                step();
                waitedOn = otherWorkstation.waitedOnTheWindowsThread();
                waitedBeside += otherWorkstation.waitedOffTheWindowsThread() ? 1 : 0;
            },
            0, kPatienceMs);
        if (!outcome.shown || !outcome.settled)
            notEnded << command.name;
        if (waitedOn)
            waitedOnTheWindowsThread << command.name;
        for (const auto& cn : {bMain::cnDati, bMain::cnLocale, bMain::cnTemp})
            if (!cn || cn->State() != jet::adStateOpen)
                leftClosed << command.name;
        for (qsizetype i = before; i < answered.shown.size(); ++i)
            if (answered.shown[i].windowTitle == QLatin1String(ErrorReport::kTitle))
                reported << command.name + QStringLiteral(": ") + answered.shown[i].content;
    }

    EXPECT_GT(commands.size(), 100u);
    EXPECT_GT(waitedBeside, 0) << "no command met the hold";
    EXPECT_TRUE(waitedOnTheWindowsThread.isEmpty())
        << waitedOnTheWindowsThread.join(u'\n').toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    EXPECT_TRUE(notEnded.isEmpty()) << notEnded.join(u'\n').toStdString();
    EXPECT_TRUE(leftClosed.isEmpty())
        << "a connection left closed: " << leftClosed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    HeldFiles, SweptWindow,
    ::testing::Values(HoldCase{"aWriteOfTheDataFile", [] { return bMain::sDbLocale; },
                               ExclusiveHold::Reach::Writes},
                      HoldCase{"theWholeDataFile", [] { return bMain::sDbLocale; },
                               ExclusiveHold::Reach::WholeFile},
                      HoldCase{"theWholeWorkDatabase", [] { return bMain::sDbTemp; },
                               ExclusiveHold::Reach::WholeFile}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// The same holds kept past the program's wait: each command the hold meets
// waits beside the window, then is refused in the planner's words.
constexpr int kShards = 3;

std::vector<HoldCase> heldPastTheWait() {
    std::vector<HoldCase> cases;
    const HoldCase holds[] = {
        {"aWriteOfTheDataFile", [] { return bMain::sDbLocale; }, ExclusiveHold::Reach::Writes},
        {"theWholeDataFile", [] { return bMain::sDbLocale; }, ExclusiveHold::Reach::WholeFile},
        {"theWholeWorkDatabase", [] { return bMain::sDbTemp; }, ExclusiveHold::Reach::WholeFile},
    };
    static const char* const names[][kShards] = {
        {"aWriteOfTheDataFile_1", "aWriteOfTheDataFile_2", "aWriteOfTheDataFile_3"},
        {"theWholeDataFile_1", "theWholeDataFile_2", "theWholeDataFile_3"},
        {"theWholeWorkDatabase_1", "theWholeWorkDatabase_2", "theWholeWorkDatabase_3"},
    };
    for (size_t h = 0; h < std::size(holds); ++h)
        for (int shard = 0; shard < kShards; ++shard) {
            HoldCase c = holds[h];
            c.name = names[h][shard];
            c.pastTheWait = true;
            c.shard = shard;
            c.shards = kShards;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(HeldPastTheWait, SweptWindow, ::testing::ValuesIn(heldPastTheWait()),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
