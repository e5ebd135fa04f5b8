// The work database an open set aside, as the start after the program was
// killed finds it: put back only when it is the file the open set aside, has
// no other name and no log or journal beside it that opening it would play
// into it. What the start refuses is kept under a name of its own and named,
// at that start and at every one after it, and the previous result is not
// said to be lost while it is kept.
#include "openrecoveryfixture.h"

#include "services/fileidentity.h"
#include "services/openjournal.h"

#include <sqlite3.h>
#include <unistd.h>

#include <functional>

namespace {

class RefusedCopy : public OpenRecovery {
protected:
    // An open killed at `step`, in a data folder of its own.
    void killedAt(const QString& folder, const char* step) {
        useFolders(m_root.path() + '/' + folder);
        prepare(1);
        bool killed = false;
        runOpen(1, QString::fromLatin1(step), &killed);
        ASSERT_TRUE(killed) << step;
    }

    // Runs `sql` on the database `file` as another SQLite program would.
    static void sqlite(const QString& file, const char* sql, sqlite3** keptOpen = nullptr) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        if (keptOpen)
            *keptOpen = db;
        else
            sqlite3_close(db);
    }

    // Beside the set-aside copy, the file `suffix` names that another
    // database left (a log in WAL mode, the journal of a transaction cut
    // short): a copy of the set-aside one with a container's length changed,
    // the change in that file only.
    void foreignLogBeside(const QString& suffix) {
        const QString other = path("altro.mdb");
        ASSERT_TRUE(QFile::copy(backup(), other));
        const bool wal = suffix == "-wal";
        if (!wal)
            sqlite(other, "UPDATE MG07_OPTIM_CONT SET MG07_LENGTH = 4242");
        sqlite3* db = nullptr;
        // The journal of an unsynced transaction is played back to its end.
        sqlite(other,
               wal ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                     "UPDATE MG07_OPTIM_CONT SET MG07_LENGTH = 4242"
                   : "PRAGMA synchronous=OFF; BEGIN; UPDATE MG07_OPTIM_CONT SET MG07_LENGTH = 1",
               &db);
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(QFile::copy(other + suffix, backup() + suffix));
        sqlite3_close(db);
    }
};

// Whatever lies under the copy's name that the start refuses (a copy whose
// content the open's check refuses, one with a second name elsewhere, one
// that is not the file the open set aside, one beside a log or journal of
// another database) is kept as it lay, companions too, under a name of its
// own in the data folder, and named; nothing is played into it, the start
// after it finds it still there, and the planner's file that a second name
// led to is never the work database.
TEST_F(RefusedCopy, ACopyTheStartRefusesIsKeptNamedAndNeverPutBack) {
    const QString notRestored = QStringLiteral("Risultato precedente non ripristinato");
    const QString completed = QStringLiteral("Apertura dell'ottimizzazione completata");
    const QStringList lost = {QString(), kOldState[1], kOldState[2]};
    const char* const setAside = "put chosen file in place"; // nothing in its place
    const char* const inPlace = "reopen work connection";    // the result in its place
    const struct {
        const char* name;
        const char* step;
        std::function<void()> tamper;
        bool namedInTheJournal; // the journal names the copy as it is now
        const char* says;
    } cases[] = {
        {"a trigger added", setAside,
         [&] {
             sqlite(backup(), "CREATE TRIGGER intruso AFTER INSERT ON MG07_OPTIM_CONT "
                              "BEGIN SELECT 1; END");
         },
         true, "trigger"},
        {"a trigger added, the result in place", inPlace,
         [&] {
             sqlite(backup(), "CREATE TRIGGER intruso AFTER INSERT ON MG07_OPTIM_CONT "
                              "BEGIN SELECT 1; END");
         },
         true, "trigger"},
        {"cut short in the middle of a page", setAside,
         [&] { ASSERT_TRUE(QFile::resize(backup(), QFileInfo(backup()).size() / 2 + 1000)); }, true,
         "non è un database di lavoro del programma"},
        {"a second name of the chosen file", setAside,
         [&] {
             ASSERT_TRUE(QFile::remove(backup()));
             ASSERT_EQ(::link(QFile::encodeName(chosen).constData(),
                              QFile::encodeName(backup()).constData()),
                       0);
         },
         true, "collegamento fisico"},
        {"another data folder's work database", setAside,
         [&] {
             const QString otherFolder = path("altra-cartella/");
             install(otherFolder);
             ASSERT_TRUE(QFile::remove(backup()));
             ASSERT_TRUE(QFile::copy(otherFolder + "BrimloDataTemp.mdb", backup()));
         },
         false, "non è quello che l'apertura vi ha messo"},
        {"an older result of this data folder", setAside,
         [&] {
             const QString older = path("vecchio.mdb");
             ASSERT_TRUE(QFile::copy(backup(), older));
             exec(older, "UPDATE MG07_OPTIM_CONT SET MG07_CONTNAME = 'ANTICO'");
             ASSERT_TRUE(QFile::remove(backup()) && QFile::rename(older, backup()));
         },
         false, "non è quello che l'apertura vi ha messo"},
        {"another database's log beside it", setAside, [&] { foreignLogBeside("-wal"); }, true,
         "BrimloDataTempBkp.mdb-wal"},
        {"another database's journal beside it", setAside, [&] { foreignLogBeside("-journal"); },
         true, "BrimloDataTempBkp.mdb-journal"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        killedAt("case" + QString::number(index++), c.step);
        c.tamper();
        if (c.namedInTheJournal)
            nameAsSetAside();
        const QStringList companions = {"-wal", "-journal"};
        QStringList before;
        for (const QString& suffix : QStringList{QString()} + companions)
            before << entryAt(backup() + suffix);
        const QString chosenBefore = entryAt(chosen);

        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main()) << recorder.shown.value(0).content.toStdString();
        closeProgram();

        const bool resultInPlace = std::string(c.step) == inPlace;
        EXPECT_EQ(state(), resultInPlace ? kNewState : lost);
        EXPECT_EQ(recorder.shown.size(), 1);
        const QString content = recorder.shown.value(0).content;
        EXPECT_EQ(recorder.shown.value(0).mainInstruction, resultInPlace ? completed : notRestored);
        EXPECT_FALSE(content.contains("perso") || content.contains("non c'è più"))
            << content.toStdString();
        EXPECT_TRUE(content.contains('"' + backup()) && content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        EXPECT_EQ(entryAt(backup()), QString("nothing"));
        // The planner's file is never the work database, nor written.
        EXPECT_EQ(entryAt(chosen), chosenBefore);
        EXPECT_NE(FileIdentity::of(work()), FileIdentity::of(chosen));
        for (int start = 0; start < 2; ++start) {
            const QStringList kept = keptCopies();
            EXPECT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
            if (kept.size() != 1)
                break;
            EXPECT_TRUE(content.contains('"' + kept[0] + '"')) << content.toStdString();
            QStringList found;
            for (const QString& suffix : QStringList{QString()} + companions)
                found << entryAt(kept[0] + suffix);
            EXPECT_EQ(found, before) << "kept as it lay, nothing played into it";
            if (start == 1)
                break;
            // The next start finds nothing to settle, and the copy kept.
            recorder.shown.clear();
            ASSERT_TRUE(bMain::Main());
            closeProgram();
            EXPECT_TRUE(recorder.shown.isEmpty());
        }
    }
}

// An open cut short by the version before this one left a journal that does
// not say which file it set aside: the start takes the copy as before, once
// the open's own check has passed it.
TEST_F(RefusedCopy, AJournalOfTheVersionBeforeStillSettlesTheOpen) {
    const struct {
        const char* step;
        QStringList state;
        const char* instruction;
    } cases[] = {
        {"put chosen file in place", kOldState, "Apertura dell'ottimizzazione annullata"},
        {"reopen work connection", kNewState, "Apertura dell'ottimizzazione completata"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        killedAt("earlier" + QString::number(index++), c.step);
        OpenJournal::Entry entry = OpenJournal::read(work());
        ASSERT_TRUE(entry.setAside.has_value()) << "this version says which file it set aside";
        entry.setAside.reset();
        OpenJournal::write(work(), entry);
        QFile journal(OpenJournal::path(work()));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        EXPECT_EQ(journal.readAll().count('\n'), 2) << "a step and a file, as that version wrote";
        journal.close();

        DialogRecorder recorder;
        ASSERT_TRUE(bMain::Main());
        closeProgram();
        EXPECT_EQ(state(), c.state);
        ASSERT_EQ(recorder.shown.size(), 1);
        EXPECT_EQ(recorder.shown[0].mainInstruction, QString::fromUtf8(c.instruction));
        EXPECT_TRUE(keptCopies().isEmpty());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
}

} // namespace
