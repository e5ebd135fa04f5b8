// cOptimize::OttimizzaPallet against a stand-in engine: the result codes, the
// wait that turns a missing answer into -2, the price mode, the connection
// text with the access tag, and the binding that is retried until it works
// and then remembered.
#include "fakeclock.h"

#include "optimisation/coptimize.h"
#include "optimisation/enginelibrary.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/registry/registrystore.h"
#include "startup/apptitle.h"
#include "startup/bmain.h"
#include "startup/cregistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kWhole = QStringLiteral(TEST_ENGINE_WHOLE);
const QString kHalf = QStringLiteral(TEST_ENGINE_HALF);

// What the stand-in engine in `folder` received.
struct EngineLog {
    explicit EngineLog(const QString& folder) : library(QDir(folder).filePath("BrimloLoad")) {}
    qint16 lastPrice() { return call<qint16>("TestEngineLastPrice"); }
    QString lastConnection() {
        return QString::fromLocal8Bit(call<const char*>("TestEngineLastConnection"));
    }
    int considerCalls() { return call<int>("TestEngineConsiderCalls"); }
    int optimizeCalls() { return call<int>("TestEngineOptimizeCalls"); }
    int working() { return call<int>("TestEngineWorking"); }
    // The next Optimize works until release().
    void holdNext() { resolved("TestEngineHoldNext")(); }
    void release() { resolved("TestEngineRelease")(); }

    // A missing symbol fails the test, and the call then returns R{} instead of calling through a
    // null pointer.
    template <class R> R call(const char* name) {
        auto function = reinterpret_cast<R (*)()>(library.resolve(name));
        EXPECT_NE(function, nullptr) << name;
        return function ? function() : R{};
    }
    // A missing symbol yields a no-op function, so holdNext and release can always be called.
    void (*resolved(const char* name))() {
        auto function = reinterpret_cast<void (*)()>(library.resolve(name));
        EXPECT_NE(function, nullptr) << name;
        return function ? function : [] {
        };
    }
    QLibrary library;
};

struct Answers {
    Answers(int price, int optimize) {
        qputenv("BRIMLO_TEST_ENGINE_PRICE_ANSWER", QByteArray::number(price));
        qputenv("BRIMLO_TEST_ENGINE_ANSWER", QByteArray::number(optimize));
    }
    ~Answers() {
        qunsetenv("BRIMLO_TEST_ENGINE_PRICE_ANSWER");
        qunsetenv("BRIMLO_TEST_ENGINE_ANSWER");
    }
};

// The path provider returns a fixed database path, and the tag provider returns the built-in
// access tag.
cOptimize::Services services(EngineLibrary& engine, FakeClock& clock) {
    return {&engine, &clock, [] { return QStringLiteral("/dati/BoxData.mdb"); },
            [] {
                return cOptimize::builtInAccessTag();
            }};
}

// Whole and WithoutOptimize pick the kWhole or kHalf folder. Missing asks for a library name that
// is not present.
enum class Engine { Whole, WithoutOptimize, Missing };

struct CodeCase {
    const char* name;
    Engine engine;
    int priceAnswer;
    int answer;
    qint32 expected;
    int expectedIdles; // turns of the wait loop, one simulated second each
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(EngineCodes, ResultAndWait) {
    const CodeCase& c = GetParam();
    EngineLibrary engine(c.engine == Engine::Whole ? kWhole : kHalf,
                         c.engine == Engine::Missing ? QStringLiteral("BrimloLoadAbsent")
                                                     : QStringLiteral("BrimloLoad"));
    FakeClock clock;
    Answers answers(c.priceAnswer, c.answer);
    cOptimize optim(services(engine, clock));
    EXPECT_EQ(optim.OttimizzaPallet(), c.expected);
    // Every case yields exactly twice, whether or not the engine binds.
    EXPECT_EQ(clock.yields, 2);
    EXPECT_EQ(clock.idles, c.expectedIdles);
}

// The engine's start time is read after one yield (at 1 s); every turn of
// the wait adds 1 s, so -2 comes at the turn where 11 s have passed (10.0 s
// exactly is not yet more than 10).
INSTANTIATE_TEST_SUITE_P(
    Codes, EngineCodes,
    ::testing::Values(
        CodeCase{"completed", Engine::Whole, 0, 0, 0, 0},
        CodeCase{"every_container_used", Engine::Whole, 0, 5, 5, 0},
        CodeCase{"code_of_no_meaning", Engine::Whole, 0, 12, 12, 0},
        CodeCase{"wide_negative_code", Engine::Whole, 0, -300, -300, 0},
        CodeCase{"engine_answers_minus_one", Engine::Whole, 0, -1, -2, 11},
        CodeCase{"library_missing", Engine::Missing, 0, 0, -2, 11},
        CodeCase{"optimize_missing_price_answered_0", Engine::WithoutOptimize, 0, 0, -2, 11},
        CodeCase{"optimize_missing_price_answered_5", Engine::WithoutOptimize, 5, 0, -2, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine's time is added to the 1 s start, and the elapsed check comes after each turn. With 3
// s the clock reads 4 s, so 8 turns reach 12 s, 11 s past the start. With 9 s it takes 2 turns.
// With 30 s the limit is already passed, but one turn still runs.
TEST(OttimizzaPallet, TimeTheEngineTookCountsTowardsTheWait) {
    struct Case {
        double engineSeconds;
        int idles;
    };
    for (const Case c : {Case{3, 8}, Case{9, 2}, Case{30, 1}}) {
        EngineLibrary engine(kWhole, QStringLiteral("BrimloLoad"));
        FakeClock clock;
        clock.engineSeconds = c.engineSeconds;
        Answers answers(0, -1);
        cOptimize optim(services(engine, clock));
        EXPECT_EQ(optim.OttimizzaPallet(), -2);
        EXPECT_EQ(clock.idles, c.idles) << c.engineSeconds;
    }
}

// A message loop that fails while the engine works: the failure ends the
// wait as a failed call does, so the run tells of no answer, and the
// program goes on once the engine's thread has ended (it does not stop dead
// with the engine still at work).
TEST(OttimizzaPallet, AFailureOfTheLoopWhileTheEngineWorksWaitsForTheEngine) {
    // The override is called while the engine works. It lets the held Optimize finish, then throws
    // to simulate a failing message loop.
    struct FailingLoop : FakeClock {
        EngineLog* log = nullptr;
        void engineWorking() override {
            log->release();
            throw std::runtime_error("the message loop failed");
        }
    };
    EngineLibrary engine(kWhole, QStringLiteral("BrimloLoad"));
    EngineLog log(kWhole);
    FailingLoop clock;
    clock.log = &log;
    Answers answers(0, 0);
    // The engine's counters persist across tests, so each check is taken relative to a reading
    // made before the call.
    const int before = log.optimizeCalls();
    log.holdNext();
    cOptimize optim(services(engine, clock));
    EXPECT_EQ(optim.OttimizzaPallet(), -2);
    EXPECT_EQ(log.optimizeCalls(), before + 1);
    EXPECT_EQ(log.working(), 0) << "the engine's thread has ended";
}

// Mode 0 sends 0 to the price call; 1, -1 and 7 all send -1. The final 0 shows that an earlier
// mode does not stick across calls.
TEST(OttimizzaPallet, PriceModeZeroOrMinusOne) {
    EngineLibrary engine(kWhole, QStringLiteral("BrimloLoad"));
    EngineLog log(kWhole);
    for (const auto& [mode, sent] :
         std::vector<std::pair<qint16, qint16>>{{0, 0}, {1, -1}, {-1, -1}, {7, -1}, {0, 0}}) {
        FakeClock clock;
        Answers answers(0, 0);
        cOptimize optim(services(engine, clock));
        optim.TipoOttimizzazione = mode;
        const int before = log.considerCalls();
        optim.OttimizzaPallet();
        EXPECT_EQ(log.considerCalls(), before + 1);
        EXPECT_EQ(log.lastPrice(), sent) << mode;
    }
}

// The kHalf build lacks Optimize, so the result is -2, but the price call is still made once with
// -1 for mode 1.
TEST(OttimizzaPallet, WithoutOptimizeThePriceCallStillHappens) {
    EngineLibrary engine(kHalf, QStringLiteral("BrimloLoad"));
    EngineLog log(kHalf);
    FakeClock clock;
    Answers answers(0, 0);
    cOptimize optim(services(engine, clock));
    optim.TipoOttimizzazione = 1;
    const int before = log.considerCalls();
    EXPECT_EQ(optim.OttimizzaPallet(), -2);
    EXPECT_EQ(log.considerCalls(), before + 1);
    EXPECT_EQ(log.lastPrice(), -1);
}

// The path contains spaces and a non-ASCII letter. The expected text has the tag appended straight
// after the path with no separator.
TEST(OttimizzaPallet, ConnectionTextCarriesPathAndAccessTagRunTogether) {
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldBoxData = bMain::sDbBoxData;
    bMain::sDbBoxData = QStringLiteral("/home/planner/Orvanto Works Data/Città 1/BoxData.mdb");
    const QString prefix =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + bMain::sDbBoxData;
    const auto writeSetting = [](const QString& tag) {
        cRegistry registry;
        registry.setValueEx(cRegistry::HKEY_CURRENT_USER,
                            QStringLiteral("Software\\OrvantoWorks\\") + AppTitle::title() +
                                QStringLiteral("\\Engine"),
                            QStringLiteral("AccessTag"), cRegistry::REG_SZ, QVariant(), tag);
    };
    const auto spoilStore = [] {
        QFile store(registry::Store::userFilePath());
        QDir().mkpath(QFileInfo(store).path());
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write("not a registry");
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString tag;
    };
    const Case cases[] = {
        {"no setting", [] {}, cOptimize::builtInAccessTag()},
        {"setting", [&] { writeSetting(QStringLiteral("<Zz9Yy8Xx7Ww6>")); },
         QStringLiteral("<Zz9Yy8Xx7Ww6>")},
        {"unreadable store", spoilStore, cOptimize::builtInAccessTag()},
    };
    EngineLibrary engine(kWhole, QStringLiteral("BrimloLoad"));
    EngineLog log(kWhole);
    for (const Case& c : cases) {
        // Each case gets its own empty config folder through XDG_CONFIG_HOME, so a setting written
        // in one case cannot reach the next.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        c.prepare();
        int messages = 0;
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message&) {
            ++messages;
            return int(TaskDialog::OkButton);
        });
        FakeClock clock;
        Answers answers(0, 0);
        // The providers are left empty, so the path comes from bMain::sDbBoxData and the tag from
        // the stored setting or the built-in one.
        cOptimize optim(cOptimize::Services{&engine, &clock, {}, {}});
        EXPECT_EQ(optim.OttimizzaPallet(), 0) << c.name;
        EXPECT_EQ(log.lastConnection(), prefix + c.tag) << c.name;
        // An unreadable settings store falls back to the built-in tag without showing any dialog.
        EXPECT_EQ(messages, 0) << c.name;
    }
    // The global path and XDG_CONFIG_HOME are restored for the tests that follow.
    bMain::sDbBoxData = oldBoxData;
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(OttimizzaPallet, BuiltInAccessTagHasItsShape) {
    const QString tag = cOptimize::builtInAccessTag();
    // The tag is 14 characters: '<', then 12 ASCII letters or digits, then '>'.
    ASSERT_EQ(tag.size(), 14);
    EXPECT_EQ(tag.front(), QLatin1Char('<'));
    EXPECT_EQ(tag.back(), QLatin1Char('>'));
    for (QChar c : tag.mid(1, 12))
        EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << tag.toStdString();
}

TEST(OttimizzaPallet, BindingIsRetriedUntilItWorksThenRemembered) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString late = QDir(folder.path()).filePath(QStringLiteral("libBrimloLoadLate.so"));
    EngineLibrary engine(folder.path(), QStringLiteral("BrimloLoadLate"));
    Answers answers(0, 5);
    const auto run = [&] {
        FakeClock clock;
        cOptimize optim(services(engine, clock));
        return optim.OttimizzaPallet();
    };
    // The first run finds no library file and returns -2. After the copy, the run binds and
    // returns the answer 5. After the file is removed, it still returns 5, because the binding is
    // kept.
    EXPECT_EQ(run(), -2);
    ASSERT_TRUE(QFile::copy(QDir(kWhole).filePath(QStringLiteral("libBrimloLoad.so")), late));
    EXPECT_EQ(run(), 5);
    ASSERT_TRUE(QFile::remove(late));
    EXPECT_EQ(run(), 5);
}

// The one test on the real clock: without an engine the call gives up after
// a little more than 10 s, and the event loop keeps running meanwhile.
TEST(OttimizzaPallet, MissingEngineWaitsTenRealSecondsWithTheWindowAlive) {
    EngineLibrary engine(kWhole, QStringLiteral("BrimloLoadAbsent"));
    // A null clock means the real clock and the real event loop are used.
    cOptimize optim(cOptimize::Services{&engine, nullptr, [] { return QString(); },
                                        [] {
                                            return cOptimize::builtInAccessTag();
                                        }});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The 100 ms timer ticks only if events are processed during the wait. At least 20 ticks over
    // more than 10 s shows the loop kept running.
    timer.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(optim.OttimizzaPallet(), -2);
    EXPECT_GT(elapsed.elapsed(), 10000);
    EXPECT_GE(ticks, 20);
}

} // namespace
