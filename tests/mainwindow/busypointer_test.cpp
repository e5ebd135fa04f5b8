// The busy pointer: every command that sets the hourglass gives the default
// pointer back, whichever way it ends (refused input, a refused file, a
// failure half-way or the whole work done).
#include "fakeclock.h"
#include "mainwindowfixture.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/runengine.h"
#include "platform/dialogs/filedialog.h"
#include "services/keyeddictionary.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace {

// The case lambdas take the fixture by reference, so `execute` and `window` are made public here
// for them to call.
class BusyPointer : public MainWindowFixture {
public:
    using MainWindowFixture::execute;
    using MainWindowFixture::window;

protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Runs optimisations against the test engine library and a fake clock; the last two
        // services stay empty.
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
        // Every file dialog answers with `chosenFile` without being shown, whatever it asks; the
        // answer is empty until a case sets it.
        FileDialog::setAnswerer([this](const FileDialog::Request&) { return chosenFile; });
    }
    // Undoes `SetUp` in reverse order, so the window fixture tears down with the real file dialog
    // and no engine services.
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        OptimisationRunEngine::services() = {};
        MainWindowFixture::TearDown();
    }

public:
    // One container on offer, and the pallets P1 and P2 selected; `fault`
    // then runs on the data database.
    void offerARun(const char* fault = nullptr) {
        jet::Connection& data = *bMain::cnLocale;
        data.Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        // The doubled quote escapes a single quote, so only the container named Container 20' is
        // left available.
        data.Execute(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = (MG01_NAME = "
                                    "'Container 20''')"));
        data.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                                    "MG02_HEIGHT, MG02_QTA) VALUES ('P1', 1200, 800, 1000, 1), "
                                    "('P2', 1200, 800, 1000, 1)"));
        // The fault runs after the inserts so it can alter the rows just added, and before the
        // reload so the window reads the altered data.
        if (fault)
            data.Execute(QString::fromLatin1(fault));
        window->InizialieRecordset();
        // The reload followed by select-all leaves both P1 and P2 selected.
        window->navMagazzino_SelezionaTutti();
    }

    // A statement on the work database from outside the program, as another
    // program would run it.
    void onTheWorkDatabase(const char* sql) {
        // Opens a second connection straight to the file at `bMain::sDbTemp`, beside the program's
        // own; if the open fails, the `ASSERT` returns from this helper before the statement runs.
        sqlite3* work = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bMain::sDbTemp).constData(), &work), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(work, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(work);
    }

    QString junkFile() {
        const QString path = files.filePath(QStringLiteral("appunti.bkopt"));
        // The text is not an SQLite database, so restore, attach and open all refuse the file.
        writeFile(path, "non è un database");
        return path;
    }

    QString chosenFile;

private:
    EngineLibrary engine{QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad")};
    FakeClock clock;
    QTemporaryDir files;
};

TEST_F(BusyPointer, EveryWayACommandEndsGivesTheDefaultPointerBack) {
    const struct {
        const char* ending;
        std::function<void(BusyPointer&)> run;
        const char* told; // by the last message's title or instruction
    } cases[] = {
        {"an optimisation without selected pallets",
         [](BusyPointer& t) {
             t.offerARun();
             // Clearing the selection after the offer leaves the missing selection as the only
             // reason to stop.
             t.window->dicMagSel.reset();
             t.execute(QStringLiteral("ID_OPTIM_CONT"));
         },
         "Nessun pallet selezionato."},
        {"an optimisation without a container on offer",
         [](BusyPointer& t) {
             t.offerARun("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = False");
             t.execute(QStringLiteral("ID_OPTIM_CONT"));
         },
         "Nessun container disponibile."},
        {"an optimisation of a pallet the engine would refuse",
         [](BusyPointer& t) {
             // A zero length on P2 leaves P1 valid, so the run gets past the selection and
             // container checks before being refused.
             t.offerARun("UPDATE MG02_BOXES SET MG02_LENGTH = 0 WHERE MG02_CODE = 'P2'");
             t.execute(QStringLiteral("ID_OPTIM_COST"));
         },
         "Ottimizzazione non avviata."},
        {"an optimisation failing half-way",
         [](BusyPointer& t) {
             t.offerARun();
             // Any insert into `MG02_BOXES` on the work database now aborts, so the run fails
             // after it has started; the trigger is dropped afterwards so later cases run
             // normally.
             t.onTheWorkDatabase("CREATE TRIGGER refuse BEFORE INSERT ON MG02_BOXES "
                                 "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
             t.execute(QStringLiteral("ID_OPTIM_CONT"));
             t.onTheWorkDatabase("DROP TRIGGER refuse");
         },
         "Attention, application error"},
        {"an optimisation done",
         [](BusyPointer& t) {
             t.offerARun();
             t.execute(QStringLiteral("ID_OPTIM_CONT"));
         },
         "Ottimizzazione terminata."},
        {"a backup over the program's own database",
         [](BusyPointer& t) {
             // The backup target is the database the program itself has open.
             t.chosenFile = bMain::sDbLocale;
             t.execute(QStringLiteral("ID_BACKUPDB"));
         },
         "Backup non eseguito"},
        {"a restore of a file that is no backup",
         [](BusyPointer& t) {
             t.chosenFile = t.junkFile();
             t.execute(QStringLiteral("ID_RESTOREDB"));
         },
         "Ripristino non eseguito"},
        {"an attach of a file that is no database",
         [](BusyPointer& t) {
             t.chosenFile = t.junkFile();
             t.execute(QStringLiteral("ID_IMPOSTAPERCORSODATABASE"));
         },
         "Database non collegato"},
        {"an open of a file that holds no result",
         [](BusyPointer& t) {
             t.chosenFile = t.junkFile();
             // Opening a result goes through the button's click rather than a ribbon command.
             t.window->btnOptimApri->click();
         },
         "Dati non caricati"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        // Cleared so the last message checked below belongs to this case alone.
        dialogs.shown.clear();

        c.run(*this);

        ASSERT_FALSE(dialogs.shown.isEmpty());
        const TaskDialog::Message& last = dialogs.shown.last();
        // Joining title and instruction with '|' lets one `contains` check match either field.
        const QString told = last.windowTitle + u'|' + last.mainInstruction;
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told)))
            << last.windowTitle.toStdString() << " | " << last.mainInstruction.toStdString();
        // A null override cursor means every hourglass set along the way was restored, including
        // on the refusing and failing paths.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

} // namespace
