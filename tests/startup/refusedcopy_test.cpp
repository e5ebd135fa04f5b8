// The work database an open set aside, as the start after the program was
// killed finds it: what the start refuses is kept under a name of its own
// and named, at that start and at every one after it, and the previous
// result is not said to be lost while it is kept.
#include "openrecoveryfixture.h"

#include <sqlite3.h>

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
    static void sqlite(const QString& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// A copy whose content the open's check refuses (its rows may be whole) is
// kept as it lay, companions too, under a name of its own in the data
// folder, and named; the start after it finds it still there.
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
        const char* says;
    } cases[] = {
        {"a trigger added", setAside,
         [&] {
             sqlite(backup(), "CREATE TRIGGER intruso AFTER INSERT ON MG07_OPTIM_CONT "
                              "BEGIN SELECT 1; END");
         },
         "trigger"},
        {"a trigger added, the result in place", inPlace,
         [&] {
             sqlite(backup(), "CREATE TRIGGER intruso AFTER INSERT ON MG07_OPTIM_CONT "
                              "BEGIN SELECT 1; END");
         },
         "trigger"},
        {"cut short in the middle of a page", setAside,
         [&] { ASSERT_TRUE(QFile::resize(backup(), QFileInfo(backup()).size() / 2 + 1000)); },
         "non è un database di lavoro del programma"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        killedAt("case" + QString::number(index++), c.step);
        c.tamper();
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
        ASSERT_EQ(recorder.shown.size(), 1);
        const QString content = recorder.shown[0].content;
        EXPECT_EQ(recorder.shown[0].mainInstruction, resultInPlace ? completed : notRestored);
        EXPECT_FALSE(content.contains("perso") || content.contains("non c'è più"))
            << content.toStdString();
        EXPECT_TRUE(content.contains('"' + backup()) && content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        EXPECT_EQ(entryAt(backup()), QString("nothing"));
        EXPECT_EQ(entryAt(chosen), chosenBefore);
        for (int start = 0; start < 2; ++start) {
            const QStringList kept = keptCopies();
            ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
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

} // namespace
