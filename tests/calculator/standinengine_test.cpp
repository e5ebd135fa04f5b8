// The calculator against a stand-in engine that answers each code the real
// one can give: which answers show a message, which counts can be saved, and
// that the buttons come back whatever happened. The clock never really
// waits; its yields stand for the message loop turning while the engine runs.
#include "windowfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/optimizeclock.h"
#include "services/errorreport.h"
#include "support/refusedcommit.h"

#include <QFile>
#include <QPushButton>

#include <functional>

namespace {

// The engine library folders come from macros set at build time. The case list below uses kHalf
// for the engine without its entry point.
const QString kWhole = QStringLiteral(TEST_ENGINE_WHOLE);
const QString kHalf = QStringLiteral(TEST_ENGINE_HALF);

// Time moves only when the wait yields: each yield adds one second. A wait that polls
// elapsedSeconds therefore ends after a fixed number of yields without sleeping. onYield lets a
// test act on each turn, for instance writing the engine's rows while a run is in progress.
class ScriptedClock : public OptimizeClock {
public:
    std::function<void()> onYield;
    double elapsedSeconds() override { return now; }
    // The wall clock stays at 0 whatever happens.
    qint64 wallSeconds() override { return 0; }
    void yield() override {
        now += 1;
        if (onYield)
            onYield();
    }

private:
    double now = 0;
};

// The environment variable holds the code only while this object lives and is unset in the
// destructor. A case's answer therefore applies only within its scope, as the block in the test
// after a failed run relies on.
struct EngineAnswer {
    explicit EngineAnswer(int code) {
        qputenv("BRIMLO_TEST_ENGINE_ANSWER", QByteArray::number(code));
    }
    ~EngineAnswer() { qunsetenv("BRIMLO_TEST_ENGINE_ANSWER"); }
};

class StandInEngineTest : public PiecesWindowTest {
protected:
    // Each call loads a new EngineLibrary for the folder. It then points the window's optimise
    // services at that library and at this fixture's scripted clock. The unique_ptr keeps the
    // library alive for as long as the fixture or the next call.
    void useEngine(const QString& folder) {
        engine = std::make_unique<EngineLibrary>(folder, QStringLiteral("BrimloLoad"));
        window->OptimizeServices.engine = engine.get();
        window->OptimizeServices.clock = &clock;
    }
    // The values pass every check, so a run reaches the engine unless a test changes a field
    // afterwards.
    void openGoodArticle() {
        open(QStringLiteral("400"), QStringLiteral("200"), QStringLiteral("250"),
             QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("1150"),
             QStringLiteral("150"));
    }
    // What the engine would have written: `count` pieces, one per layer.
    void placePieces(int count) {
        // IDs start at 1. Each piece is 2000 by 4000 by 2500 tenths and sits directly on the one
        // before it, at PosY (i - 1) * 2500, so piece 3 stands at 5000.
        for (int i = 1; i <= count; ++i)
            executeOnExchange(QStringLiteral("INSERT INTO LoadTable (ID, BoxID, PosX, PosY, "
                                             "PosZ, Width, Length, Height) VALUES (%1, 1, 0, "
                                             "%2, 0, 2000, 4000, 2500)")
                                  .arg(i)
                                  .arg((i - 1) * 2500));
    }
    // The result is true only when all six buttons are enabled. It is checked after runs that end
    // in any way, to show that the window always gives them back.
    bool buttonsEnabled() const {
        for (QPushButton* b : {window->cmdAvanti, window->cmdIndietro, window->cmdInizio,
                               window->cmdFine, window->cmdCalcola, window->cmdSalvaNumPezzi})
            if (!b->isEnabled())
                return false;
        return true;
    }

    ScriptedClock clock;
    std::unique_ptr<EngineLibrary> engine;
};

// Each row gives the answer code and the rows written during the run. From these follow the
// message shown, the count, whether the "does not fit" label shows and whether saving the count is
// refused afterwards. The -1 answer makes the wait run out with no answer.
TEST_F(StandInEngineTest, EachAnswerShowsWhatItMeans) {
    struct Case {
        const char* name;
        bool wholeEngine;
        int answer;
        int placed;          // rows the engine writes while it runs
        const char* message; // empty: none
        bool saveRefused;
        bool doesNotFit;
    };
    const Case cases[] = {
        {"no answer in time", true, -1, 0, "Impossibile avviare il motore di ottimizzazione.", true,
         false},
        {"engine without its entry point", false, 0, 0,
         "Impossibile avviare il motore di ottimizzazione.", true, false},
        {"exchange database unusable", true, 1, 0,
         "Database non trovato o impossibile connettersi in questo momento.", true, false},
        {"engine error", true, 4, 0, "Errore generico.", true, false},
        {"time limit, nothing placed", true, 6, 0, "Time Out, elaborazione più lunga di 10 minuti.",
         true, false},
        {"time limit, pieces placed", true, 6, 3, "", false, false},
        {"article does not fit", true, 3, 0, "", false, true},
        {"boxes left out", true, 9, 4, "", false, false},
        {"containers not enough", true, 2, 4, "", false, false},
        {"every container used", true, 5, 4, "", false, false},
    };
    for (const Case& c : cases) {
        openGoodArticle();
        useEngine(c.wholeEngine ? kWhole : kHalf);
        // The answer lives until the end of the iteration, so the engine sees it during the click
        // below.
        const EngineAnswer answer(c.answer);
        bool placed = false;
        // The rows are written once, at the first yield during which Calcolo() reports a run in
        // progress. With a placed count of 0 nothing is inserted, but the flag still stops further
        // attempts.
        clock.onYield = [&] {
            if (!placed && window->Calcolo()) {
                placed = true;
                placePieces(c.placed);
            }
        };
        window->cmdCalcola->click();
        // The hook captures this iteration's locals by reference, so it is dropped before they go
        // out of scope and before the next case clicks.
        clock.onYield = nullptr;

        const QString expected = QString::fromUtf8(c.message);
        if (expected.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.isEmpty())
                << c.name << ": " << contents().join('|').toStdString();
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
            EXPECT_EQ(dialogs.shown[0].content, expected) << c.name;
        }
        // The count shown equals the rows written during the run, even for code 6 when pieces were
        // placed.
        EXPECT_EQ(window->nTotPezzi, c.placed) << c.name;
        EXPECT_EQ(window->lblPezziPerPallet->text(), QString::number(c.placed)) << c.name;
        EXPECT_EQ(window->lblEsito->isHidden(), !c.doesNotFit) << c.name;
        EXPECT_TRUE(buttonsEnabled()) << c.name;

        dialogs.shown.clear();
        // Saving is tried after each run. When it is refused, exactly one dialog explains why and
        // SalvaDatiPallet stays false. Otherwise there is no dialog and the flag is set.
        window->cmdSalvaNumPezzi->click();
        EXPECT_EQ(window->SalvaDatiPallet, !c.saveRefused) << c.name;
        EXPECT_EQ(dialogs.shown.size(), c.saveRefused ? 1 : 0) << c.name;
        dialogs.shown.clear();
    }
}

TEST_F(StandInEngineTest, ANewArticleMaySaveAgainAfterAFailedRun) {
    openGoodArticle();
    useEngine(kWhole);
    {
        const EngineAnswer answer(4);
        window->cmdCalcola->click();
    }
    window->cmdSalvaNumPezzi->click();
    EXPECT_FALSE(window->SalvaDatiPallet);
    // The next opening is a new question; its count is the article's own.
    openGoodArticle();
    dialogs.shown.clear();
    window->cmdSalvaNumPezzi->click();
    EXPECT_TRUE(window->SalvaDatiPallet);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StandInEngineTest, AMissingExchangeDatabaseIsReportedAndTheButtonsReturn) {
    openGoodArticle();
    useEngine(kWhole);
    // Deleting the exchange database file makes the run fail inside the click handler. The report
    // must carry ErrorReport's title and name the routine.
    ASSERT_TRUE(QFile::remove(bMain::sDbBoxData));
    window->cmdCalcola->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].windowTitle, QString::fromLatin1(ErrorReport::kTitle));
    EXPECT_TRUE(dialogs.shown[0].content.contains(
        QStringLiteral("Routine: fCalcolaPezzi.cmdCalcola_Click()")))
        << dialogs.shown[0].content.toStdString();
    EXPECT_TRUE(buttonsEnabled());
    // Calcolo() is back to false once the failed run unwinds, and the count from it cannot be
    // saved.
    EXPECT_FALSE(window->Calcolo());
    dialogs.shown.clear();
    window->cmdSalvaNumPezzi->click();
    EXPECT_FALSE(window->SalvaDatiPallet);
}

// Each row spoils one field of the good article. The refusal must come before anything is written:
// the container row with ID 77 placed beforehand survives, and the label keeps its preset "1.250".
TEST_F(StandInEngineTest, BadSizesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        QLineEdit* fCalcolaPezzi::*field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"text in an article size", &fCalcolaPezzi::txtLungArt, "abc",
         "Le misure dell'Articolo non sono valide."},
        {"article size 0", &fCalcolaPezzi::txtAltArt, "0",
         "Le misure dell'Articolo non sono valide."},
        {"blank pallet width", &fCalcolaPezzi::txtLargPallet, "",
         "Le misure del Pallet non sono valide."},
        {"text in the base", &fCalcolaPezzi::txtSpessPallet, "x",
         "Le misure del Pallet non sono valide."},
        {"pallet no taller than its base", &fCalcolaPezzi::txtAltPallet, "150",
         "Le misure dello Spazio utile non sono valide."},
        {"usable length typed as 0", &fCalcolaPezzi::txtSpzLung, "0",
         "Le misure dello Spazio utile non sono valide."},
    };
    useEngine(kWhole);
    // Answer 9 holds for the whole loop, so any click that got past the checks would reach the
    // engine and write its request.
    const EngineAnswer answer(9);
    for (const Case& c : cases) {
        openGoodArticle();
        executeOnExchange(QStringLiteral("DELETE FROM ContainerTable"));
        executeOnExchange(QStringLiteral("INSERT INTO ContainerTable (ID) VALUES (77)"));
        window->lblPezziPerPallet->setText(QStringLiteral("1.250"));
        (window->*c.field)->setText(QString::fromUtf8(c.text));
        window->cmdCalcola->click();

        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Impossibile continuare."))
            << c.name;
        EXPECT_EQ(dialogs.shown[0].content, QString::fromUtf8(c.message)) << c.name;
        const QList<QVariantList> rows =
            exchangeRows(QStringLiteral("SELECT ID FROM ContainerTable"));
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0][0].toInt(), 77) << c.name;
        EXPECT_EQ(window->lblPezziPerPallet->text(), QStringLiteral("1.250")) << c.name;
        EXPECT_TRUE(buttonsEnabled()) << c.name;
        dialogs.shown.clear();
    }
}

// With answer -1 the wait lasts its whole time. At each yield during the run, the hook notes
// whether Calcololo's button is disabled and tries to close the window. Every close that leaves
// the window visible counts as refused.
TEST_F(StandInEngineTest, TheWindowStaysOpenWhileTheEngineRuns) {
    openGoodArticle();
    useEngine(kWhole);
    window->show();
    const EngineAnswer answer(-1); // the wait runs its whole ten seconds
    int refusedCloses = 0;
    bool buttonsWereDisabled = false;
    clock.onYield = [&] {
        if (!window->Calcolo())
            return;
        buttonsWereDisabled = buttonsWereDisabled || !window->cmdCalcola->isEnabled();
        window->close();
        if (window->isVisible())
            ++refusedCloses;
    };
    window->cmdCalcola->click();
    clock.onYield = nullptr;
    EXPECT_GT(refusedCloses, 0);
    EXPECT_TRUE(buttonsWereDisabled);
    EXPECT_TRUE(window->isVisible());
    // Instance() still returns this same window, so the refused closes did not unload it.
    EXPECT_EQ(fCalcolaPezzi::Instance(), window);

    // Once the run is over the close box closes and unloads: the next
    // opening gets a fresh window with empty fields.
    dialogs.shown.clear();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->SalvaDatiPallet);
    // After the close, Instance() builds a new window, which is why its fields start empty.
    window = fCalcolaPezzi::Instance();
    EXPECT_TRUE(window->txtCodArt->text().isEmpty());
    EXPECT_TRUE(window->txtSpzAlt->text().isEmpty());
}

// The request's commit refused by the exchange database: another program
// reads it past the layer's wait, or its disk is full. The exchange database
// keeps what it held, one box in the planner's words says that nothing of
// the request was saved, the count is not offered for saving, and the next computation
// writes its request and counts.
class RefusedRequest : public StandInEngineTest,
                       public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    // When armed on a file, this makes the next commit to that file fail for the given cause,
    // until clear() disarms it.
    RefusedCommit refused;
};

// The first click's commit is refused. That gives one "Attenzione" box without a routine line,
// naming the file, the layer's words and the nothing-saved sentence. The placeholder container 77
// stays, BoxDataTable stays empty and the count is refused for saving. The second click, with the
// refusal cleared, must run normally.
TEST_P(RefusedRequest, LeavesTheExchangeDatabaseAsItWasAndSaysSo) {
    openGoodArticle();
    useEngine(kWhole);
    const EngineAnswer answer(5);
    executeOnExchange(QStringLiteral("DELETE FROM ContainerTable"));
    executeOnExchange(QStringLiteral("INSERT INTO ContainerTable (ID) VALUES (77)"));
    refused.arm(bMain::sDbBoxData, GetParam());
    window->cmdCalcola->click();
    // came() confirms that the refusal really happened. clear() disarms it so the second run can
    // commit.
    ASSERT_TRUE(refused.came());
    refused.clear();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Attenzione"));
    const QString said = dialogs.shown[0].content;
    EXPECT_FALSE(said.contains(QStringLiteral("Routine:"))) << said.toStdString();
    for (const QString& words : QStringList{bMain::sDbBoxData, RefusedCommit::layerSays(GetParam()),
                                            RefusedCommit::nothingSaved()})
        EXPECT_TRUE(said.contains(words)) << said.toStdString();
    const QList<QVariantList> rows = exchangeRows(QStringLiteral("SELECT ID FROM ContainerTable"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 77);
    EXPECT_TRUE(exchangeRows(QStringLiteral("SELECT ID FROM BoxDataTable")).isEmpty());
    EXPECT_EQ(refused.writesRefused(), QString());
    EXPECT_TRUE(buttonsEnabled());
    dialogs.shown.clear();
    window->cmdSalvaNumPezzi->click();
    EXPECT_FALSE(window->SalvaDatiPallet);

    dialogs.shown.clear();
    // The pieces are placed only while LoadTable is still empty, so repeated yields during the run
    // add them once.
    clock.onYield = [&] {
        if (window->Calcolo() && exchangeRows(QStringLiteral("SELECT ID FROM LoadTable")).isEmpty())
            placePieces(4);
    };
    window->cmdCalcola->click();
    clock.onYield = nullptr;
    EXPECT_TRUE(dialogs.shown.isEmpty()) << contents().join('|').toStdString();
    EXPECT_EQ(window->nTotPezzi, 4);
    // The request written by the second run replaced the placeholder: one container row and at
    // least one box row.
    EXPECT_EQ(exchangeRows(QStringLiteral("SELECT ID FROM ContainerTable")).size(), 1);
    EXPECT_FALSE(exchangeRows(QStringLiteral("SELECT ID FROM BoxDataTable")).isEmpty());
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedRequest,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

} // namespace
