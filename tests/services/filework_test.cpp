// Long file work beside the window: a step runs on a thread of its own while
// the window's message loop turns, its failure comes back to the caller and
// its progress is shown; a backup and a restore do their compaction, copy
// and checks that way, with the window held, and end with the same files
// and the same words as when everything ran on the window's thread,
// failures and refusals included; an attach of a shared database checks the
// chosen file that way, and it and the return to the local database read
// the window's rows so.
#include "backupfixture.h"
#include "platform/jet/error.h"
#include "services/apperror.h"
#include "services/filework.h"
#include "services/leftovers.h"
#include "support/faultydisk.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

namespace {

bool onWindowThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Whether the window's thread, asked from another thread, answers while
// that thread waits for it: the message loop turns. Never asked on the
// window's thread itself, which cannot answer while it waits.
bool windowAnswers() {
    if (onWindowThread())
        return false;
    auto answered = std::make_shared<std::promise<void>>();
    std::future<void> answer = answered->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [answered] { answered->set_value(); }, Qt::QueuedConnection);
    return answer.wait_for(std::chrono::milliseconds(kPatienceMs)) == std::future_status::ready;
}

// Waits on the step's thread until `count` reaches `least`, which the
// window's thread makes it do; false when it never does.
bool waitFor(const std::atomic<int>& count, int least) {
    for (int i = 0; i < kPatienceMs && count.load() < least; ++i)
        QThread::msleep(1);
    return count.load() >= least;
}

class FileWorkSteps : public ::testing::Test {
protected:
    FakeHost host;
};

TEST_F(FileWorkSteps, AStepRunsOnAThreadOfItsOwnWhileTheWindowAnswersAndIsHeld) {
    bool stepOnWindowThread = true;
    bool answered = false;
    int holdsDuringStep = 0;
    {
        FileWork work(host);
        work.run([&] {
            stepOnWindowThread = onWindowThread();
            holdsDuringStep = host.fileWorkHolds;
            answered = windowAnswers();
        });
        EXPECT_EQ(host.fileWorkHolds, 1) << "held from the start to the end of the work";
    }
    EXPECT_FALSE(stepOnWindowThread);
    EXPECT_TRUE(answered) << "the window's message loop turned while the step worked";
    EXPECT_EQ(holdsDuringStep, 1);
    EXPECT_EQ(host.fileWorkHolds, 0) << "given back when the work ends";
}

TEST_F(FileWorkSteps, WhatAStepThrowsIsThrownToTheCallerAsItWas) {
    const struct {
        const char* name;
        std::function<void()> fail;
        std::function<bool()> caughtAsThrown;
    } cases[] = {
        {"database layer's failure",
         [] { throw jet::Error(jet::Error::DiskFull, QStringLiteral("pieno")); },
         [] {
             try {
                 throw;
             } catch (const jet::Error& e) {
                 return e.number() == jet::Error::DiskFull &&
                        e.description() == QStringLiteral("pieno");
             } catch (...) {
                 return false;
             }
         }},
        {"program's own failure", [] { throw AppError(QStringLiteral("File non trovato: x")); },
         [] {
             try {
                 throw;
             } catch (const AppError& e) {
                 return QString::fromUtf8(e.what()) == QStringLiteral("File non trovato: x");
             } catch (...) {
                 return false;
             }
         }},
        {"any other", [] { throw std::runtime_error("guasto simulato"); },
         [] {
             try {
                 throw;
             } catch (const std::runtime_error& e) {
                 return std::string(e.what()) == "guasto simulato";
             } catch (...) {
                 return false;
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool caught = false;
        bool asThrown = false;
        bool callerThread = false;
        try {
            FileWork work(host);
            work.run(c.fail);
        } catch (...) {
            caught = true;
            callerThread = onWindowThread();
            asThrown = c.caughtAsThrown();
        }
        EXPECT_TRUE(caught);
        EXPECT_TRUE(asThrown);
        EXPECT_TRUE(callerThread);
        EXPECT_EQ(host.fileWorkHolds, 0) << "a failing step gives the window back too";
    }
}

// The progress follows the meter, in thousandths within 0 and 1000, and is
// the bar that moves on its own (-1) while the meter cannot tell.
TEST_F(FileWorkSteps, TheProgressShowsWhatTheMeterTells) {
    const struct {
        const char* name;
        std::optional<double> share; // the meter's answer, or no meter at all
        bool meter;
        int shown;
    } cases[] = {
        {"no meter", std::nullopt, false, -1}, {"cannot tell", std::nullopt, true, -1},
        {"a quarter", 0.25, true, 250},        {"done", 1.0, true, 1000},
        {"beyond the end", 1.7, true, 1000},   {"below nothing", -0.5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.progressShown.clear();
        std::atomic<int> asked = 0;
        const FileWork::Meter meter = [&]() -> std::optional<double> {
            ++asked;
            return c.share;
        };
        {
            FileWork work(host);
            // A metered step lasts until the window has asked its meter a
            // few times while it works.
            work.run(
                [&] {
                    if (c.meter)
                        EXPECT_TRUE(waitFor(asked, 3));
                    else
                        EXPECT_TRUE(windowAnswers());
                },
                c.meter ? meter : FileWork::Meter{});
        }
        ASSERT_GE(host.progressShown.size(), 2) << "when the step starts and when it ends";
        for (int shown : host.progressShown)
            EXPECT_EQ(shown, c.shown);
    }
}

// The window's share of the work runs on its thread between turns of the
// loop while the step works beside it, and hands the step what it makes, in
// order; the window is held all along.
TEST_F(FileWorkSteps, TheWindowsShareRunsOnItsThreadWhileTheStepTakesWhatItMakes) {
    constexpr int kParts = 5;
    std::mutex handing;
    std::condition_variable handed;
    QList<int> made;
    bool shareOnWindowThread = true;
    int holdsDuringShare = 0;
    int parts = 0;
    QList<int> taken;
    {
        FileWork work(host);
        work.run(
            [&] {
                // The step waits for each part the window makes.
                std::unique_lock<std::mutex> hold(handing);
                while (taken.size() < kParts) {
                    handed.wait(hold, [&] { return made.size() > taken.size(); });
                    taken.append(made[taken.size()]);
                }
            },
            [&] {
                if (parts == kParts)
                    return false;
                shareOnWindowThread = shareOnWindowThread && onWindowThread();
                holdsDuringShare = host.fileWorkHolds;
                const std::lock_guard<std::mutex> hold(handing);
                made.append(++parts * 10);
                handed.notify_one();
                return true;
            },
            {});
    }
    EXPECT_TRUE(shareOnWindowThread);
    EXPECT_EQ(holdsDuringShare, 1);
    EXPECT_EQ(taken, (QList<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(host.fileWorkHolds, 0);
}

TEST_F(FileWorkSteps, AFileIsMeteredAgainstTheSizeItIsToReach) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = folder.file(QStringLiteral("modello"));
    const QString written = folder.file(QStringLiteral("scritto"));
    const QString empty = folder.file(QStringLiteral("vuoto"));
    const auto write = [](const QString& path, int bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    };
    write(model, 4000);
    write(written, 1000);
    write(empty, 0);
    const struct {
        const char* name;
        QString written;
        QString model;
        std::optional<double> share;
    } cases[] = {
        {"a quarter written", written, model, 0.25},
        {"nothing written yet", folder.file(QStringLiteral("manca")), model, 0.0},
        {"all written", model, model, 1.0},
        {"no model", written, folder.file(QStringLiteral("manca")), std::nullopt},
        {"an empty model", written, empty, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileWork::sizeAgainst(c.written, c.model)(), c.share);
    }
}

// The steps of one backup or restore: where each ran, whether the window
// was held and answered while it ran.
struct StepSeen {
    QString name;
    bool windowThread = false;
    int holds = 0;
    bool answered = false;

    bool operator==(const StepSeen&) const = default;
};

// Steps print by name in failures.
void PrintTo(const StepSeen& s, std::ostream* out) {
    *out << s.name.toStdString() << (s.windowThread ? " on the window's thread" : " beside it")
         << ", holds " << s.holds << (s.answered ? ", window answered" : "");
}

class BesideTheWindow : public Backup {
protected:
    // Runs `operation`, noting each step, and the holds when the closing
    // message shows.
    void watch(const std::function<void()>& operation) {
        seen.clear();
        messages.clear();
        holdsAtMessage.clear();
        host.progressShown.clear();
        host.mostFileWorkHolds = 0;
        holdsAtReopen.clear();
        host.onReopen = [&] {
            holdsAtReopen.append(host.fileWorkHolds);
        };
        std::mutex noting;
        FileSteps::setProbe([&](const QString& step) {
            if (duringStep)
                duringStep(step);
            StepSeen s{step, onWindowThread(), host.fileWorkHolds, windowAnswers()};
            const std::lock_guard<std::mutex> hold(noting);
            seen.append(s);
        });
        ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
            messages.append(m);
            holdsAtMessage.append(host.fileWorkHolds);
            return int(TaskDialog::OkButton);
        });
        operation();
        FileSteps::setProbe({});
        host.onReopen = {};
    }
    // The steps of the work beside the window, then those on its thread.
    static QList<StepSeen> expected(const QStringList& beside, const QStringList& onWindow) {
        QList<StepSeen> steps;
        for (const QString& step : beside)
            steps.append({step, false, 1, true});
        for (const QString& step : onWindow)
            steps.append({step, true, 1, false});
        return steps;
    }
    // Given back before the window's recordsets are reopened (`reopens`
    // times) and before the one closing message.
    void expectWindowGivenBack(int reopens) {
        EXPECT_EQ(holdsAtReopen, QList<int>(reopens, 0));
        EXPECT_EQ(host.fileWorkHolds, 0);
        EXPECT_EQ(host.mostFileWorkHolds, 1);
        EXPECT_FALSE(host.progressShown.isEmpty()) << "the progress was shown";
        EXPECT_EQ(holdsAtMessage, QList<int>{0}) << "one message, once the window is back";
        EXPECT_TRUE(allOpen());
    }

    // Called at each step before it is noted, on the step's thread.
    std::function<void(const QString& step)> duringStep;
    QList<StepSeen> seen;
    QList<TaskDialog::Message> messages;
    QList<int> holdsAtMessage;
    QList<int> holdsAtReopen;
};

TEST_F(BesideTheWindow, ABackupCompactsBesideTheWindowAndTellsAsBefore) {
    QDir().mkpath(folder.file(QStringLiteral("pieno")));
    const QString held = folder.file(QStringLiteral("aperto.bkopt"));
    backUp(held);
    // Another connection, as another workstation's, holds that backup.
    const auto other = open(held);
    FaultyDisk disk;
    disk.add(folder.file(QStringLiteral("pieno/")), FaultyDisk::Full);
    const struct {
        const char* name;
        QString target;
        const char* instruction;
        const char* says;
        QStringList pallets; // in the target afterwards, none when not written
    } cases[] = {
        {"written",
         backupFile,
         "Backup eseguito con successo",
         "Conservare il file",
         {QStringLiteral("PRIMA")}},
        {"full disk",
         folder.file(QStringLiteral("pieno/copia.bkopt")),
         "Backup non eseguito",
         "è pieno",
         {}},
        {"held by another program",
         held,
         "Backup non eseguito",
         "aperto in un altro programma",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int reopenedBefore = host.reopenedRecordsets;
        watch([&] { backUp(c.target); });
        // Every step beside the window: no connection is closed, and the
        // window's recordsets are not opened again.
        EXPECT_EQ(seen, expected({QStringLiteral("remove left copies"),
                                  QStringLiteral("compact database")},
                                 {}));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QString::fromUtf8(c.instruction));
        EXPECT_TRUE(messages[0].content.contains(QString::fromUtf8(c.says)))
            << messages[0].content.toStdString();
        EXPECT_EQ(host.reopenedRecordsets, reopenedBefore);
        expectWindowGivenBack(0);
        if (!c.pallets.isEmpty()) {
            EXPECT_EQ(column(c.target, QStringLiteral("select MG02_CODE from MG02_BOXES")),
                      c.pallets);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("pieno/copia.bkopt"))));
}

TEST_F(BesideTheWindow, ARestoreChecksAndCopiesBesideTheWindowAndTellsAsBefore) {
    backUpThenChange();
    const QString text = folder.file(QStringLiteral("testo.bkopt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("niente");
    }
    const QString copy = LeftOvers::restoreCopyOf(bMain::sDbLocale);
    const QStringList checkAndCopy = {
        QStringLiteral("check chosen file"), QStringLiteral("copy chosen file"),
        QStringLiteral("check copy"), QStringLiteral("wait for database")};
    const QStringList replace = {QStringLiteral("close connections"),
                                 QStringLiteral("lock database"),
                                 QStringLiteral("replace database")};
    const struct {
        const char* name;
        QString chosen;
        bool fullDisk;
        const char* instruction;
        const char* says;
        QList<StepSeen> steps;
        QStringList pallets;
        int reopens; // of the window's recordsets
    } cases[] = {
        {"not a backup",
         text,
         false,
         "Ripristino non eseguito",
         "non è un backup valido",
         expected({checkAndCopy[0]}, {}),
         {QStringLiteral("DOPO")},
         0},
        {"full disk beside the database",
         backupFile,
         true,
         "Ripristino non eseguito",
         "è pieno",
         expected(checkAndCopy.mid(0, 2), {}),
         {QStringLiteral("DOPO")},
         0},
        {"restored",
         backupFile,
         false,
         "Ripristino eseguito con successo",
         "Tutti i dati presenti",
         expected(checkAndCopy, replace),
         {QStringLiteral("PRIMA")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FaultyDisk> disk;
        if (c.fullDisk) {
            disk.emplace();
            disk->addPlainFiles(copy, FaultyDisk::Full);
        }
        const int readAheadBefore = host.rowsReadAheadHeld;
        watch([&] { restoreFrom(c.chosen); });
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(host.rowsReadAheadHeld - readAheadBefore, c.reopens)
            << "the rows read ahead, while the window is held";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QString::fromUtf8(c.instruction));
        EXPECT_TRUE(messages[0].content.contains(QString::fromUtf8(c.says)))
            << messages[0].content.toStdString();
        EXPECT_EQ(localPallets(), c.pallets);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        expectWindowGivenBack(c.reopens);
    }
}

// A save copies the work database and compacts it into the chosen file
// beside the window, held and answering; the work connection is closed and
// reopened on the window's thread. The chosen file is replaced in one step or
// left as it was, and the one message comes once the window is back.
TEST_F(BesideTheWindow, ASaveCopiesAndCompactsBesideTheWindowAndTellsAsBefore) {
    exec(bMain::cnTemp, "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME) VALUES ('SALVATO')");
    QDir().mkpath(folder.file(QStringLiteral("pieno")));
    const QString earlier = folder.file(QStringLiteral("pieno/risultato.dtopt"));
    host.answers = {earlier};
    f.SaveOptimize();
    exec(bMain::cnTemp, "UPDATE MG07_OPTIM_CONT SET MG07_CONTNAME = 'DOPO'");
    const QString target = folder.file(QStringLiteral("risultato.dtopt"));
    ASSERT_TRUE(QFile::copy(earlier, target));
    const auto step = [](const char* name, bool windowThread) {
        return StepSeen{QString::fromLatin1(name), windowThread, 1, !windowThread};
    };
    const struct {
        const char* name;
        QString chosen;
        bool fullDisk;
        const char* title;
        const char* says;
        QList<StepSeen> steps;
        const char* saved; // the container the chosen file holds afterwards
    } cases[] = {
        {"written over an earlier save",
         target,
         false,
         "Processo terminato",
         "Conservare il file",
         {step("close work connection", true), step("copy work database", false),
          step("compact into target", false), step("remove temporary copy", false),
          step("reopen work connection", true)},
         "DOPO"},
        {"full disk under the chosen file",
         earlier,
         true,
         "Processo terminato",
         "è pieno",
         {step("close work connection", true), step("copy work database", false),
          step("compact into target", false)},
         "SALVATO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FaultyDisk> disk;
        if (c.fullDisk) {
            disk.emplace();
            disk->add(folder.file(QStringLiteral("pieno/")), FaultyDisk::Full);
        }
        const int reopenedBefore = host.reopenedResults;
        watch([&] {
            host.answers = {c.chosen};
            f.SaveOptimize();
        });
        EXPECT_EQ(seen, c.steps);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].windowTitle, QString::fromUtf8(c.title));
        EXPECT_TRUE(messages[0].content.contains(QString::fromUtf8(c.says)))
            << messages[0].content.toStdString();
        EXPECT_EQ(column(c.chosen, QStringLiteral("select MG07_CONTNAME from MG07_OPTIM_CONT")),
                  QStringList{QString::fromLatin1(c.saved)});
        EXPECT_EQ(host.reopenedResults - reopenedBefore, 1) << "the result grids bound again";
        EXPECT_FALSE(QFile::exists(c.chosen + QStringLiteral(".tmp")));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        expectWindowGivenBack(1);
    }
}

// The shared file that another workstation holds is checked and copied
// beside the window all the same; the refusal comes from its lock, on the
// window's thread, with the shared file unchanged.
TEST_F(BesideTheWindow, ASharedRestoreWhileAnotherHoldsTheFileIsRefusedAsBefore) {
    backUp(backupFile);
    const QString shared = attachSharedCopy();
    exec(bMain::cnDati, "UPDATE MG02_BOXES SET MG02_CODE = 'CONDIVISO'");
    const auto other = open(shared);

    watch([&] { restoreFrom(backupFile, true); });
    EXPECT_EQ(seen,
              expected({QStringLiteral("check chosen file"), QStringLiteral("copy chosen file"),
                        QStringLiteral("check copy"), QStringLiteral("wait for database")},
                       {QStringLiteral("close connections"), QStringLiteral("lock database")}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction,
              QStringLiteral("Impossibile ripristinare il database condiviso"));
    EXPECT_EQ(column(shared, QStringLiteral("select MG02_CODE from MG02_BOXES")),
              QStringList{QStringLiteral("CONDIVISO")});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    expectWindowGivenBack(1);
}

// An open of a saved result compacts, checks and reads the chosen file and
// copies its pallets into the warehouse beside the window, a part at a time,
// the progress following the parts; only the files and the window's
// connections are handled on its thread. The pallets come in the snapshot's
// order, a value of another kind than its column's as an edit writes it,
// and a failure between two parts stores nothing of the open.
TEST_F(BesideTheWindow, AnOpenCopiesTheSavedPalletsBesideTheWindowAPartAtATime) {
    constexpr int kSaved = 12000; // three parts
    exec(bMain::cnTemp, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                        "< 12000) INSERT INTO MG02_BOXES (MG02_CODE, MG02_DISPONIBILE) SELECT "
                        "'S' || i, 0 FROM n");
    const QString saved = folder.file(QStringLiteral("risultato.dtopt"));
    host.answers = {saved};
    f.SaveOptimize();
    // Values another program wrote in the second part, which an edit writes
    // otherwise: a fraction in a whole-number column, an empty text in it,
    // 1 for yes.
    change(saved, {QStringLiteral("UPDATE MG02_BOXES SET MG02_WIDTH = 800.5, MG02_QTA = '', "
                                  "MG02_DISPONIBILE = 1 WHERE MG02_CODE = 'S7000'")});
    const auto open = [&] {
        host.answers = {saved};
        f.OpenOptimize();
    };
    int parts = 0;
    bool progressShown = false;
    duringStep = [&](const QString& step) {
        if (step != QLatin1String("copy pallets") || ++parts != 2)
            return;
        // The first part copied, the window shows how far the copy has come.
        for (int i = 0; i < kPatienceMs && host.progressNow != 5000 * 1000 / kSaved; ++i)
            QThread::msleep(1);
        progressShown = host.progressNow == 5000 * 1000 / kSaved;
    };
    watch(open);
    const auto besideIt = [](const QStringList& steps) {
        QList<StepSeen> seen;
        for (const QString& step : steps)
            seen.append({step, false, 1, true});
        return seen;
    };
    const auto onIt = [](const QStringList& steps) {
        QList<StepSeen> seen;
        for (const QString& step : steps)
            seen.append({step, true, 1, false});
        return seen;
    };
    const QString copy = QStringLiteral("copy pallets");
    EXPECT_EQ(seen,
              besideIt({QStringLiteral("compact chosen file"), QStringLiteral("check chosen file"),
                        QStringLiteral("read chosen file")}) +
                  onIt({QStringLiteral("close work connection"),
                        QStringLiteral("set work database aside"),
                        QStringLiteral("put chosen file in place"),
                        QStringLiteral("note chosen file in place"),
                        QStringLiteral("reopen work connection")}) +
                  besideIt({QStringLiteral("merge containers"), QStringLiteral("replace pallets"),
                            copy, copy, copy}) +
                  onIt({QStringLiteral("remove backup")}));
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Dati caricati con successo"));
    QStringList inOrder;
    for (int i = 1; i <= kSaved; ++i)
        inOrder << QStringLiteral("S%1").arg(i);
    EXPECT_EQ(column(bMain::sDbLocale,
                     QStringLiteral("select MG02_CODE from MG02_BOXES order by MG02_ID")),
              inOrder);
    EXPECT_EQ(rows(bMain::sDbLocale,
                   QStringLiteral("select MG02_CODE, MG02_WIDTH, MG02_QTA, MG02_DISPONIBILE from "
                                  "MG02_BOXES where MG02_CODE in ('S6999', 'S7000') order by "
                                  "MG02_CODE")),
              (QStringList{QStringLiteral("S6999|800|1|0"), QStringLiteral("S7000|800|null|-1")}));
    EXPECT_EQ(host.boxes->RecordCount(), kSaved) << "the grid shows them";
    expectWindowGivenBack(1);

    // The warehouse and the work database move on; an open that fails
    // between the first and the second part leaves them so.
    exec(bMain::cnLocale, "DELETE * FROM MG02_BOXES");
    exec(bMain::cnLocale, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('DOPO')");
    exec(bMain::cnTemp, "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNAME) VALUES ('DOPO')");
    parts = 0;
    duringStep = [&](const QString& step) {
        if (step == QLatin1String("copy pallets") && ++parts == 2)
            throw std::runtime_error("guasto simulato");
    };
    watch(open);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mainInstruction, QStringLiteral("Dati non caricati"));
    EXPECT_EQ(localPallets(), QStringList{QStringLiteral("DOPO")});
    EXPECT_EQ(host.boxes->RecordCount(), 1);
    EXPECT_EQ(column(bMain::sDbTemp, QStringLiteral("select MG07_CONTNAME from MG07_OPTIM_CONT")),
              QStringList{QStringLiteral("DOPO")});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    expectWindowGivenBack(1);
}

// Attaching a shared database checks the chosen file beside the window; the
// connections and the setting change on the window's thread while it is
// held, and the window's rows are read on the new connections while it is
// still held. Going back to the local database reads them the same way. A
// file that is refused is told once the window is back, and nothing is read
// again.
TEST_F(BesideTheWindow, AnAttachChecksBesideTheWindowAndReadsTheRowsWhileItIsHeld) {
    backUp(backupFile);
    const QString text = folder.file(QStringLiteral("testo.bkopt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("niente");
    }
    const QStringList check = {QStringLiteral("check chosen file")};
    // The new connections are open before the setting names their file.
    const QStringList switchOver = {QStringLiteral("open default connection"),
                                    QStringLiteral("open local connection"),
                                    QStringLiteral("write setting")};
    const auto attach = [this](const QString& chosen) {
        return [this, chosen] {
            host.answers = {chosen};
            f.AttachDatabaseAndShare();
        };
    };
    const struct {
        const char* name;
        std::function<void()> run;
        const char* instruction;
        QList<StepSeen> steps;
        const QString& database; // cnDati's afterwards
        int reopens;             // of the window's recordsets
    } cases[] = {
        {"not a database", attach(text), "Database non collegato", expected(check, {}),
         bMain::sDbLocale, 0},
        {"attached", attach(backupFile), "Nuovo database collegato con successo.",
         expected(check, switchOver), backupFile, 1},
        {"back to the local one", [this] { f.AttachDatabaseLocal(); },
         "Nuovo database collegato con successo.", expected({}, switchOver), bMain::sDbLocale, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int readAheadBefore = host.rowsReadAheadHeld;
        watch(c.run);
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(host.rowsReadAheadHeld - readAheadBefore, c.reopens)
            << "the rows read ahead, while the window is held";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].mainInstruction, QString::fromUtf8(c.instruction));
        EXPECT_EQ(bMain::cnDati->DataSource(), c.database);
        expectWindowGivenBack(c.reopens);
    }
}

} // namespace
