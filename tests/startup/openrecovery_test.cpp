// An open of a saved result that the program did not end (killed, a power
// cut): the next start finds the data wholly as before the open or wholly
// as the opened file has it, starts, and says which.
#include "openrecoveryfixture.h"

#include "platform/jet/recordset.h"
#include "services/cfunction.h"
#include "services/openjournal.h"
#include "support/earlierversion.h"
#include "support/faultydisk.h"
#include "support/patience.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Every step of an open, with the pallets in the containers' database and
// in the other one (two transactions), and of a result saved by each earlier
// version, which the open brings up to date (the earliest one's weights had
// decimals, one of them beyond what a whole-number column holds, which the
// start names as the open would have; the last one's text compared under a
// NOCASE of its own): kill -9 there, then start.
TEST_F(OpenRecovery, KilledAtAnyStepTheNextStartFindsTheDataWhollyOldOrWhollyNew) {
    enum class Saved { ByThisVersion, ByTheEarliest, ByTheLast };
    const struct {
        int pallets;
        Saved saved;
    } cases[] = {{1, Saved::ByThisVersion},
                 {2, Saved::ByThisVersion},
                 {1, Saved::ByTheEarliest},
                 {1, Saved::ByTheLast}};
    int index = 0;
    for (const auto& [pallets, saved] : cases) {
        const auto prepareCase = [&, pallets = pallets, saved = saved] {
            prepare(pallets);
            if (saved == Saved::ByTheLast) {
                ASSERT_TRUE(EarlierVersion::makeOfLast(chosen));
            }
            if (saved != Saved::ByTheEarliest)
                return;
            ASSERT_TRUE(EarlierVersion::makeOf(chosen));
            exec(chosen, "UPDATE MG02_BOXES SET MG02_WEIGHT = 12.5");
            exec(chosen, "UPDATE MG02_BOXES SET MG02_WEIGHT = 1e20 WHERE MG02_CODE = 'SAV-2'");
        };
        useFolders(m_root.path() + "/record" + QString::number(index++));
        prepareCase();
        bool killed = true;
        const QStringList steps = runOpen(pallets, {}, &killed);
        ASSERT_FALSE(killed);
        ASSERT_EQ(state(), kNewState) << "a whole open loads the file";
        const qsizetype inPlace = steps.indexOf("reopen work connection");
        ASSERT_GT(inPlace, 0) << steps.join(',').toStdString();
        for (qsizetype step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE(steps[step].toStdString() + " pallets " + std::to_string(pallets) +
                         " saved by version " + std::to_string(int(saved)));
            useFolders(m_root.path() + "/case" + QString::number(index++));
            prepareCase();
            runOpen(pallets, steps[step], &killed);
            ASSERT_TRUE(killed);
            DialogRecorder recorder;
            ASSERT_TRUE(bMain::Main())
                << (recorder.shown.isEmpty() ? std::string()
                                             : recorder.shown[0].content.toStdString());
            closeProgram();
            const bool finished = step >= inPlace;
            EXPECT_EQ(state(), finished ? kNewState : kOldState);
            EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
            // The planner hears of an open that had begun to move files.
            const bool begun = step >= steps.indexOf("put chosen file in place");
            ASSERT_EQ(recorder.shown.size(), begun ? 1 : 0);
            if (begun) {
                EXPECT_EQ(recorder.shown[0].mainInstruction,
                          finished ? "Apertura dell'ottimizzazione completata"
                                   : "Apertura dell'ottimizzazione annullata");
                EXPECT_TRUE(recorder.shown[0].content.contains(chosen))
                    << recorder.shown[0].content.toStdString();
                EXPECT_EQ(recorder.shown[0].content.contains(
                              "tabella MG02_BOXES, riga \"SAV-2\": MG02_WEIGHT = 1E+20"),
                          finished && saved == Saved::ByTheEarliest)
                    << recorder.shown[0].content.toStdString();
            }
        }
    }
}

// States a cut-short open leaves on disk that the journal alone does not
// settle: a work database set aside by a version that kept no journal, a
// backup left beside the work database, and a result in place whose pallets
// the warehouse refuses. The start keeps the data as before the open.
TEST_F(OpenRecovery, AStateTheJournalDoesNotSettleIsSettledWithTheOldData) {
    const struct {
        const char* name;
        bool setAside;
        bool journal;
        bool duplicateCode;
        const char* says; // nullptr: nothing to say
    } cases[] = {
        {"work database set aside, no journal", true, false, false, "un'ottimizzazione salvata"},
        {"backup left, no journal", false, false, false, nullptr},
        {"result in place, pallets refused", true, true, true, "non è stato possibile completarla"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/state" + QString::number(index++));
        prepare(1);
        if (c.duplicateCode)
            exec(chosen, "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('SAV-1')");
        const QString backup = dataFolder() + "BrimloDataTempBkp.mdb";
        if (c.setAside)
            ASSERT_TRUE(QFile::rename(work(), backup));
        else
            ASSERT_TRUE(QFile::copy(chosen, backup));
        if (c.journal) {
            ASSERT_TRUE(QFile::copy(chosen, work()));
            OpenJournal::write(work(), {OpenJournal::Step::InPlace, chosen});
        }
        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        closeProgram();
        EXPECT_EQ(state(), kOldState);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        ASSERT_EQ(recorder.shown.size(), c.says ? 1 : 0);
        if (!c.says)
            continue;
        EXPECT_EQ(recorder.shown[0].mainInstruction, "Apertura dell'ottimizzazione annullata");
        EXPECT_TRUE(recorder.shown[0].content.contains(QString::fromUtf8(c.says)))
            << recorder.shown[0].content.toStdString();
    }
}

} // namespace

namespace {

// A journal that the files beside it do not bear out (left over from an
// open that had ended, or written by something else) is not acted on. With
// nothing set aside the start keeps the data as they are; a work database
// set aside is put back, since pallets in stock that are not the result's
// were never replaced. Either way the pallets stay as the planner left them,
// and the start says what it did.
TEST_F(OpenRecovery, AJournalTheFilesDoNotBearOutIsNotActedOn) {
    const QByteArray noise("\x9c\xfe\x01Magazzino-rumore\xff\x00\x7f\n\xc3\n\n", 24);
    const struct {
        const char* name;
        const char* journal; // nullptr: noise
        bool chosenExists;   // the journal's file is still there
        bool backup;         // a work database set aside beside the work database
        const char* result;  // the result after the start
        const char* instruction;
        const char* says;
        bool namesJournal;
    } cases[] = {
        {"in place, its file gone", "in place", false, false, "VECCHIO", "non valido",
         "non esiste più", true},
        {"in place, nothing set aside", "in place", true, false, "VECCHIO", "non valido",
         "mette da parte", true},
        {"in place, the work database holds another result", "in place", true, true, "ANTICO",
         "annullata", "non contiene il risultato", true},
        {"set aside, the work database holds another result", "set aside", true, true, "ANTICO",
         "annullata", "quelli di prima dell'apertura", false},
        {"set aside, its file gone", "set aside", false, true, "ANTICO", "annullata",
         "quelli di prima dell'apertura", false},
        {"random bytes", nullptr, true, true, "ANTICO", "annullata", "non è leggibile", true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFolders(m_root.path() + "/stale" + QString::number(index++));
        prepare(1);
        // Since the last run the planner added a pallet and renamed one.
        exec(data(), "INSERT INTO MG02_BOXES (MG02_CODE) VALUES ('AGGIUNTO')");
        exec(data(), "UPDATE MG02_BOXES SET MG02_NAME = 'Rinominato' WHERE MG02_CODE = 'OLD-1'");
        if (c.backup) {
            // An older work database, whose snapshot lacks both changes.
            ASSERT_TRUE(QFile::copy(work(), dataFolder() + "BrimloDataTempBkp.mdb"));
            exec(dataFolder() + "BrimloDataTempBkp.mdb",
                 "UPDATE MG07_OPTIM_CONT SET MG07_CONTNAME = 'ANTICO'");
        }
        if (!c.chosenExists) {
            ASSERT_TRUE(QFile::remove(chosen));
        }
        const QString journal = OpenJournal::path(work());
        writeFile(journal,
                  c.journal ? QByteArray(c.journal) + '\n' + chosen.toUtf8() + '\n' : noise);
        QStringList expected = state();
        expected[0] = QString::fromLatin1(c.result);
        const QStringList names = column(data(), "select MG02_NAME from MG02_BOXES");

        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        closeProgram();

        EXPECT_EQ(state(), expected);
        EXPECT_EQ(column(data(), "select MG02_NAME from MG02_BOXES"), names);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString& content = recorder.shown[0].content;
        EXPECT_TRUE(recorder.shown[0].mainInstruction.contains(QString::fromUtf8(c.instruction)))
            << recorder.shown[0].mainInstruction.toStdString();
        EXPECT_TRUE(content.contains('"' + (c.namesJournal ? journal : chosen) + '"') &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        EXPECT_FALSE(content.contains("rumore")) << "the journal's bytes are no file name";
    }
}

} // namespace

namespace {

// Copies the folder `from`, with everything below it, to `to`.
void copyFolder(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << target.toStdString();
    }
}

// An SQLite database of another program at `path`.
void writeOtherProgramsDatabase(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc =
        sqlite3_exec(db, "CREATE TABLE ricette (nome TEXT); INSERT INTO ricette VALUES ('pane');",
                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// An open killed at four points, and before the next start the chosen file,
// the journal or the work database the open set aside changed, or the data
// disk full. The work database the open set aside is never removed before
// the data are wholly as before the open or wholly as the opened result has
// them: a journal that cannot be trusted has it put back, unless the pallets
// in stock are already the result's. A full disk changes nothing and is
// said; the start after it settles the open. Whatever lies under the copy's
// name is put back only when it is a sound work database: otherwise the open
// is finished when it can be, the work database is made anew when nothing
// is in its place, and nothing is renamed or written through a link. What
// lay under the copy's name is kept under a name of its own, which the
// start names, and the previous result is not said to be lost while it is
// kept. A folder under either name is named. Every start after it starts
// too.
TEST_F(OpenRecovery, AnOpenKilledAndThenTamperedWithNeverCostsThePreviousResult) {
    enum Outcome { Old, New, Pending, Lost };
    const struct {
        const char* step;
        Outcome untouched;
        Outcome distrusted; // the chosen file or the journal changed
        Outcome diskFull;
        Outcome copyChanged; // no work database under the copy's name
    } kills[] = {
        {"put chosen file in place", Old, Old, Old, Lost}, // set aside, nothing in its place
        {"note chosen file in place", Old, Old, Old, New}, // the journal still says "set aside"
        {"reopen work connection", New, Old, Pending, New},
        {"remove backup", New, New, New, New}, // the pallets are the result's already
    };
    enum Change { Nothing, ChosenFile, Journal, DiskFull, Copy };
    const QByteArray noise("\x9c\xfe\x01Magazzino-rumore\xff\x00\x7f\n\xc3\n\n", 24);
    const QString base = m_root.path() + "/killed";
    const QString template_ = m_root.path() + "/killed-template";
    const auto journal = [&] {
        return OpenJournal::path(work());
    };
    const auto journalBytes = [&] {
        QFile in(journal());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    QString copy; // in the data folder of the case
    const auto replaceCopy = [&](const std::function<void()>& make) {
        ASSERT_TRUE(QFile::remove(copy));
        make();
    };
    const struct {
        const char* name;
        Change change;
        std::function<void()> apply;
        const char* says = nullptr; // besides the file named
    } changes[] = {
        {"nothing", Nothing,
         [] {
         }},
        {"chosen file removed", ChosenFile,
         [&] {
             ASSERT_TRUE(QFile::remove(chosen));
         }},
        {"chosen file replaced", ChosenFile,
         [&] {
             exec(chosen, "UPDATE MG07_OPTIM_CONT SET MG07_CONTNAME = 'ALTRO'");
         }},
        {"folder in place of the chosen file", ChosenFile,
         [&] {
             ASSERT_TRUE(QFile::remove(chosen));
             ASSERT_TRUE(QDir().mkdir(chosen));
         }},
        {"journal of random bytes", Journal,
         [&] {
             writeFile(journal(), noise);
         }},
        {"journal cut short", Journal,
         [&] {
             const QByteArray bytes = journalBytes();
             writeFile(journal(), bytes.left(bytes.size() / 2));
         }},
        {"journal with CRLF line ends", Journal,
         [&] {
             writeFile(journal(), journalBytes().replace("\n", "\r\n"));
         }},
        {"journal with a relative path", Journal,
         [&] {
             writeFile(journal(), journalBytes().replace(chosen.toUtf8(), "risultato.dtopt"));
         }},
        {"journal a link to a copy of it", Journal,
         [&] {
             const QString copy = path("registro-copia");
             ASSERT_TRUE(QFile::rename(journal(), copy));
             ASSERT_TRUE(QFile::link(copy, journal()));
         }},
        {"journal a link to nothing", Journal,
         [&] {
             ASSERT_TRUE(QFile::remove(journal()));
             ASSERT_TRUE(QFile::link(path("nessun-registro"), journal()));
         }},
        {"data disk full", DiskFull,
         [] {
         }},
        {"folder in place of the journal", Journal,
         [&] {
             ASSERT_TRUE(QFile::remove(journal()));
             ASSERT_TRUE(QDir().mkdir(journal()));
         },
         "cartella"},
        {"copy an empty file", Copy,
         [&] {
             replaceCopy([&] { writeFile(copy, {}); });
         }},
        {"copy another program's database", Copy,
         [&] {
             replaceCopy([&] { writeOtherProgramsDatabase(copy); });
         }},
        {"copy a data database", Copy,
         [&] {
             replaceCopy([&] { ASSERT_TRUE(QFile::copy(data(), copy)); });
         }},
        {"copy a folder", Copy, [&] { replaceCopy([&] { ASSERT_TRUE(QDir().mkdir(copy)); }); },
         "cartella"},
        {"copy a link to the data database", Copy,
         [&] { replaceCopy([&] { ASSERT_TRUE(QFile::link(data(), copy)); }); }, "collegamento"},
        {"copy a link to nothing", Copy,
         [&] { replaceCopy([&] { ASSERT_TRUE(QFile::link(path("nessun-database.mdb"), copy)); }); },
         "collegamento"},
        {"copy a link to the chosen file", Copy,
         [&] { replaceCopy([&] { ASSERT_TRUE(QFile::link(chosen, copy)); }); }, "collegamento"},
    };
    const QStringList pending = {kNewState[0], kOldState[1], kOldState[2]};
    const QStringList lost = {QString(), kOldState[1], kOldState[2]};
    const QString instructions[] = {QStringLiteral("Apertura dell'ottimizzazione annullata"),
                                    QStringLiteral("Apertura dell'ottimizzazione completata"),
                                    QStringLiteral("Apertura dell'ottimizzazione in sospeso"),
                                    QStringLiteral("Risultato precedente perso")};
    const QString notRestored = QStringLiteral("Risultato precedente non ripristinato");
    const QStringList states[] = {kOldState, kNewState, pending, lost};
    // Not one of the data folder's files: the chosen file, what a link leads
    // to, where a link to nothing leads.
    const auto outside = [&] {
        return filesIn(base);
    };
    for (const auto& kill : kills) {
        ASSERT_TRUE(QDir(base).removeRecursively() && QDir(template_).removeRecursively());
        useFolders(base);
        prepare(1);
        bool killed = false;
        runOpen(1, kill.step, &killed);
        ASSERT_TRUE(killed) << kill.step;
        resetState();
        ASSERT_TRUE(QDir().rename(base, template_));
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(kill.step) + ", " + change.name);
            ASSERT_TRUE(QDir(base).removeRecursively());
            copyFolder(template_, base);
            useFolders(base);
            copy = dataFolder() + "BrimloDataTempBkp.mdb";
            nameAsSetAside();
            change.apply();
            const bool folder = change.says && std::string(change.says) == "cartella";
            const Outcome expected = change.change == Nothing    ? kill.untouched
                                     : change.change == DiskFull ? kill.diskFull
                                     : change.change == Copy     ? kill.copyChanged
                                                                 : kill.distrusted;
            const QMap<QString, QByteArray> outsideBefore = outside();
            const QString copyBefore = entryAt(copy);
            DialogRecorder recorder;
            {
                std::optional<FaultyDisk> disk;
                if (change.change == DiskFull) {
                    disk.emplace();
                    // Room for a page, not for a copy of a database.
                    disk->add(dataFolder() + '.', FaultyDisk::Full);
                    disk->addPlainFiles(dataFolder(), FaultyDisk::Full);
                }
                EXPECT_TRUE(bMain::Main());
                closeProgram();
            }
            QStringList found;
            EXPECT_NO_THROW(found = state()) << "the work database is there";
            EXPECT_EQ(found, states[expected]);
            EXPECT_FALSE(QFileInfo(work()).isSymLink());
            EXPECT_EQ(outside(), outsideBefore) << "nothing written through a link";
            EXPECT_EQ(recorder.shown.size(), 1);
            if (recorder.shown.isEmpty())
                continue;
            const QString content = recorder.shown[0].content;
            // Only a folder under the copy's name keeps nothing of it.
            EXPECT_EQ(recorder.shown[0].mainInstruction,
                      expected == Lost && !folder ? notRestored : instructions[expected])
                << content.toStdString();
            if (change.change == Journal)
                EXPECT_TRUE(content.contains('"' + journal() + '"')) << content.toStdString();
            else
                EXPECT_TRUE(content.contains('"' + chosen + '"')) << content.toStdString();
            if (change.change == Copy) {
                EXPECT_TRUE(content.contains('"' + copy + '"')) << content.toStdString();
            }
            if (change.says) {
                EXPECT_TRUE(content.contains(QString::fromUtf8(change.says)))
                    << content.toStdString();
            }
            EXPECT_FALSE(content.contains("rumore")) << "the journal's bytes are no file name";
            // Kept as it lies, a folder where it is, anything else under a
            // name of its own, which the start names.
            const auto keptAsItLay = [&] {
                if (change.change != Copy)
                    return;
                const QStringList kept = keptCopies();
                if (folder) {
                    EXPECT_EQ(entryAt(copy), copyBefore);
                    EXPECT_TRUE(kept.isEmpty()) << kept.join(' ').toStdString();
                    return;
                }
                EXPECT_EQ(entryAt(copy), QString("nothing"));
                ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
                EXPECT_EQ(entryAt(kept[0]), copyBefore);
                EXPECT_TRUE(content.contains('"' + kept[0] + '"')) << content.toStdString();
            };
            keptAsItLay();
            if (change.change == Copy) {
                QStringList others = leftovers();
                others.removeAll("BrimloDataTempBkp.mdb");
                EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
            }
            if (change.change == Copy || change.says) {
                recorder.shown.clear();
                EXPECT_TRUE(bMain::Main());
                closeProgram();
                QStringList again;
                EXPECT_NO_THROW(again = state());
                EXPECT_EQ(again, states[expected]);
                EXPECT_EQ(outside(), outsideBefore);
                // A folder is named at every start until it goes.
                EXPECT_EQ(recorder.shown.size(), folder ? 1 : 0);
                for (const auto& shown : recorder.shown)
                    EXPECT_TRUE(shown.content.contains("cartella")) << shown.content.toStdString();
                // What was kept stays kept.
                keptAsItLay();
            }
            if (expected != Pending) {
                EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
                continue;
            }
            // Nothing removed, the full disk named; once it has room, the
            // next start finishes the open.
            EXPECT_TRUE(content.contains("è pieno") &&
                        content.contains(dataFolder() + "BrimloDataTempBkp.mdb"))
                << content.toStdString();
            EXPECT_TRUE(leftovers().contains("BrimloDataTempBkp.mdb"));
            EXPECT_TRUE(QFileInfo::exists(journal()));
            recorder.shown.clear();
            ASSERT_TRUE(bMain::Main());
            closeProgram();
            EXPECT_EQ(state(), kNewState);
            EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
            ASSERT_EQ(recorder.shown.size(), 1);
            EXPECT_EQ(recorder.shown[0].mainInstruction, instructions[New]);
        }
    }
}

} // namespace

namespace {

// The start's settling of an open, run in a process of its own.
class Settler {
public:
    // On the data folder `folder`; stopped at the step `pauseAt`, if any.
    explicit Settler(const QString& folder, const QString& pauseAt = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(environment);
        QStringList arguments = {folder};
        if (!pauseAt.isEmpty())
            arguments << pauseAt;
        m_process.start(QStringLiteral(BRIMLO_SETTLEOPEN), arguments);
    }
    ~Settler() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kPatienceMs);
        }
    }

    // Waits until the process prints `line` or ends; whether it printed it.
    bool waitFor(const QString& line) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            read();
            if (m_lines.contains(line))
                return true;
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > kPatienceMs)
                return false;
            m_process.waitForReadyRead(1000);
        }
    }
    // Lets a process stopped at its step go on.
    void resume() { m_process.write("\n"); }
    // Waits for the end; whether the process ended as it should.
    bool finish() {
        const bool ended = m_process.waitForFinished(kPatienceMs);
        read();
        return ended && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0 && m_lines.contains("settled");
    }
    // The main instructions of the messages it showed.
    QStringList messages() const {
        QStringList found;
        for (const QString& line : m_lines)
            if (line.startsWith("message: "))
                found << line.mid(9);
        return found;
    }

private:
    void read() {
        m_pending += m_process.readAllStandardOutput();
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0; m_pending.remove(0, end + 1))
            m_lines << QString::fromUtf8(m_pending.left(end));
    }

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

// Two copies of the program started together on an open left unsettled:
// one settles it, the other waits for it (not for the planner to read the
// first one's message) and then finds nothing left to do, so the planner
// hears of the open once and nothing fails. A copy started
// while another program has the work database open (a copy that started
// earlier, when the open could not be settled) leaves the files alone and
// says why; the start after it settles the open.
TEST_F(OpenRecovery, TwoCopiesStartedTogetherSettleTheOpenOnce) {
    const QString completed = QStringLiteral("Apertura dell'ottimizzazione completata");
    const auto killedInPlace = [&](const QString& base) {
        useFolders(base);
        prepare(1);
        bool killed = false;
        runOpen(1, "reopen work connection", &killed);
        ASSERT_TRUE(killed);
    };
    {
        SCOPED_TRACE("two started together");
        killedInPlace(m_root.path() + "/together");
        Settler first(dataFolder(), "compact chosen file,message");
        ASSERT_TRUE(first.waitFor("paused")) << "the first is settling the open";
        Settler second(dataFolder());
        // Waiting, or (without a hold on the journal) through already.
        second.waitFor("wait for open journal");
        first.resume();
        // The second goes on while the planner reads the first one's message.
        ASSERT_TRUE(first.waitFor("message: " + completed));
        EXPECT_TRUE(second.finish());
        first.resume();
        EXPECT_TRUE(first.finish());
        EXPECT_EQ(first.messages() + second.messages(), QStringList{completed});
        EXPECT_EQ(state(), kNewState);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
    {
        SCOPED_TRACE("the work database open in another program");
        killedInPlace(m_root.path() + "/held");
        const QStringList before = state();
        auto other = std::make_unique<jet::Connection>(f.GetStringConnection(work()));
        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        closeProgram();
        EXPECT_EQ(state(), before);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, "Apertura dell'ottimizzazione in sospeso");
        EXPECT_TRUE(recorder.shown[0].content.contains('"' + work() + '"') &&
                    recorder.shown[0].content.contains("altra copia del programma"))
            << recorder.shown[0].content.toStdString();
        other.reset();
        recorder.shown.clear();
        ASSERT_TRUE(bMain::Main());
        closeProgram();
        EXPECT_EQ(state(), kNewState);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, completed);
    }
}

} // namespace
