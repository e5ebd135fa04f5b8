// The optimisation run through the main window: the offer written into the
// exchange database, the engine's placements turned into the result rows
// and figures, the outcome message of each engine answer, the result grids'
// colours and texts, and a result saved and brought back.
#include "fakeclock.h"
#include "mainwindowfixture.h"
#include "support/outsidewrite.h"

#include "optimisation/enginelibrary.h"
#include "optimisation/outcometext.h"
#include "optimisation/runengine.h"
#include "optimisation/warehousesnapshot.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/field.h"
#include "platform/jet/sqlfunctions.h"
#include "services/attachedfile.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "support/faultydisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace {

double num(jet::Recordset& rs, const char* field) {
    return rs.Fields(QString::fromLatin1(field)).Value().toDouble();
}

// Tests for the optimisation run, driven through the window the MainWindowFixture builds. Each
// test puts containers and pallets in the data database and selects the pallets. It points
// OptimisationRunEngine::services() at an engine library and a clock, then calls
// OttimizzaMagazzino and checks the shown dialog, the work database and the result grids.
class OptimisationRun : public MainWindowFixture {
protected:
    // Tests store the addresses of local EngineLibrary and FakeClock objects in
    // OptimisationRunEngine::services(). Resetting it here means the next test never reaches
    // objects that were destroyed when this test's body returned. The file dialog answerer is
    // cleared for the same reason before the fixture's own teardown runs.
    void TearDown() override {
        OptimisationRunEngine::services() = {};
        FileDialog::setAnswerer(nullptr);
        MainWindowFixture::TearDown();
    }

    // Runs a statement on the data database through the window's own
    // connection, then reopens the window's recordsets.
    void data(const QString& sql) { bMain::cnLocale->Execute(sql); }
    // Rebuilds the window's recordsets through InizialieRecordset, so rows written with data()
    // become visible to the window. Each test calls it after its setup statements and before
    // selectAllPallets, which walks rstBoxes.
    void reopen() { window->InizialieRecordset(); }
    // Offers one of the installed container types (none is available as
    // installed).
    void offerAContainer() {
        // The doubled apostrophe is SQL's escape, so the row matched is the one named Container 20
        // followed by an apostrophe.
        data(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = True WHERE "
                            "MG01_NAME = 'Container 20'''"));
    }
    // Puts a previous result, one box in one container, in the work
    // database and shows it.
    void previousResult(int containerId, const QString& containerName) {
        // The container row and the box row below share the container id, number 1 and count 1.
        // The detail grid pairs boxes with their container by these values, as the result-grid
        // test shows.
        bMain::cnTemp->Execute(
            QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, "
                           "MG07_CONTNUM, MG07_CONTCOUNT) VALUES (%1, '%2', 1, 1)")
                .arg(containerId)
                .arg(containerName));
        // The box code 'OLD' is what later checks look for to tell this previous result apart from
        // anything a new run writes.
        bMain::cnTemp->Execute(
            QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, "
                           "MG04_CONTCOUNT, MG04_ORDER, MG04_BOXCODE) VALUES (%1, 1, 1, 1, 'OLD')")
                .arg(containerId));
        // Reloads the result recordsets so the grids show this previous result before the run
        // under test starts.
        window->InizialieRecordsetOptim();
    }
    // Whether the work database still holds the result previousResult put
    // there, read through a connection of its own: what is on disk.
    void expectPreviousResultOnDisk(const QString& containerName) {
        // Opens a separate connection from the same connection string. Checks therefore see what
        // is stored in the work database, not rows the window's recordsets may still hold in
        // memory.
        jet::Connection disk(bMain::oFunction->GetStringConnection(bMain::sDbTemp));
        auto containers = disk.Execute(QStringLiteral("SELECT MG07_CONTNAME FROM MG07_OPTIM_CONT"));
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // with its remaining checks.
        ASSERT_EQ(containers->RecordCount(), 1);
        EXPECT_EQ(containers->Fields(0).Value().toString(), containerName);
        auto boxes = disk.Execute(QStringLiteral("SELECT MG04_BOXCODE FROM MG04_OPTIMIZED"));
        ASSERT_EQ(boxes->RecordCount(), 1);
        EXPECT_EQ(boxes->Fields(0).Value().toString(), QStringLiteral("OLD"));
    }

    // Marks every pallet row as selected, as the pallet bar's select-all does,
    // then takes back the one whose code is `unselected`.
    void selectAllPallets(const QString& unselected = QString()) {
        // Both dictionaries are replaced on each call, so a selection made by an earlier call or
        // an earlier loop pass does not carry into this run.
        window->dicMagId = std::make_unique<KeyedDictionary>();
        window->dicMagSel = std::make_unique<KeyedDictionary>();
        // The walk moves a clone's cursor with MoveFirst and MoveNext rather than the window's
        // rstBoxes itself.
        auto pallets = window->rstBoxes->Clone();
        for (pallets->MoveFirst(); !pallets->EOF_(); pallets->MoveNext()) {
            // The key is the row's bookmark followed by "K". The id dictionary and the selection
            // dictionary use the same key for the same row.
            const QString key = pallets->Bookmark().toString() + QStringLiteral("K");
            window->dicMagId->Add(key, pallets->Fields(QStringLiteral("MG02_ID")).Value());
            // A row is selected unless its code equals `unselected`. With the default empty
            // string, every row that has a code is selected.
            window->dicMagSel->Add(
                key, pallets->Fields(QStringLiteral("MG02_CODE")).Value().toString() != unselected);
        }
    }

    std::shared_ptr<jet::Recordset> query(jet::Connection& connection, const QString& sql) {
        return connection.Execute(sql);
    }
    // Every row of `rs`, its values by field name, by pallet id.
    static std::map<qint64, QVariantMap> rowsById(jet::Recordset& rs) {
        // Reads from the recordset's current position to EOF without calling MoveFirst, so it
        // expects a freshly opened recordset. If two rows share an MG02_ID, the later one replaces
        // the earlier one in the map.
        std::map<qint64, QVariantMap> rows;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QVariantMap row;
            for (int c = 0; c < rs.Fields().Count(); ++c)
                row.insert(rs.Fields(c).Name(), rs.Fields(c).Value());
            rows[rs.Fields(QStringLiteral("MG02_ID")).Value().toLongLong()] = row;
        }
        return rows;
    }

    QString lastContent() const {
        // Returns an empty string when no dialog has been shown, so comparisons against an
        // expected message fail instead of reading past the end of the list.
        return dialogs.shown.isEmpty() ? QString() : dialogs.shown.last().content;
    }
};

// The worked example: a 5900 × 2350 × 2390 container costing 1500 holding a
// stackable pallet and one that nothing may stand on.
TEST_F(OptimisationRun, TheRealEngineGivesTheWorkedExampleFigures) {
    // Loads the BrimloLoad library found beside the test executable. Only the engine member of
    // services() is set, so the other members keep whatever they already hold.
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    // Clears the installed containers so that the single C20 row below is the only one offered.
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    data(QStringLiteral(
        "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, MG01_QTA, "
        "MG01_MAXWEIGHT, MG01_DISPONIBILE, MG01_COSTO, MG01_LATOCARICO, MG01_LATOINIZIO) "
        "VALUES ('C20', 5900, 2350, 2390, 1, 20000, True, 1500, 1, 1)"));
    // ST has 24 pieces per pallet and NS has 0. The NS row gives incidenza and incPezzo the same
    // value in the figures checked below.
    data(QStringLiteral(
        "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, "
        "MG02_QTA, MG02_WEIGHT, MG02_IMPILABILE, MG02_PZXPALLET) VALUES "
        "('ST', 'Stackable', 1200, 800, 1300, 1, 400, True, 24), "
        "('NS', 'Not stackable', 1200, 800, 1000, 1, 300, False, 0)"));
    // Reopen and select run in this order: selectAllPallets walks rstBoxes, which only holds the
    // two new pallets after the reopen.
    reopen();
    selectAllPallets();
    const double runBefore = bMain::nContatoreOptim;

    window->OttimizzaMagazzino(0);

    // One container offered and used: the engine calls the load perfect.
    EXPECT_EQ(lastContent(),
              QStringLiteral("Elaborazione perfetta. Tutti i container sono stati utilizzati."));
    // Each completed run takes the next run number from the global counter.
    EXPECT_EQ(bMain::nContatoreOptim, runBefore + 1);
    EXPECT_FALSE(window->bOttimizzazione);
    EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());

    // The offer: both sides set give LoadPriority 3; the pallet nothing may
    // stand on is offered as high as the container, upright.
    jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
    // Reads back the container row the run wrote into the exchange database, on a connection of
    // its own.
    auto offer = query(boxData, QStringLiteral("SELECT LoadPriority, Price FROM ContainerTable"));
    EXPECT_EQ(num(*offer, "LoadPriority"), 3);
    EXPECT_EQ(num(*offer, "Price"), 1500);
    // NS is offered at 2390, the container's full height, so nothing can be placed above it in the
    // engine's plan.
    auto boxes = query(boxData, QStringLiteral("SELECT Name, Height, Direction FROM BoxDataTable "
                                               "WHERE Name = 'NS'"));
    EXPECT_EQ(num(*boxes, "Height"), 2390);
    EXPECT_EQ(boxes->Fields(QStringLiteral("Direction")).Value().toString(), QStringLiteral("Yes"));
    // The data database keeps the pallet's real height, 1000, in MG02_LASTHEIGHT, together with
    // the rotation value 1. The offered 2390 is not stored back into it.
    auto pallet = query(*bMain::cnLocale,
                        QStringLiteral("SELECT MG02_LASTHEIGHT, MG02_ROTATION_MG00 FROM MG02_BOXES "
                                       "WHERE MG02_CODE = 'NS'"));
    EXPECT_EQ(num(*pallet, "MG02_LASTHEIGHT"), 1000);
    EXPECT_EQ(num(*pallet, "MG02_ROTATION_MG00"), 1);

    auto container = query(*bMain::cnTemp, QStringLiteral("SELECT * FROM MG07_OPTIM_CONT"));
    ASSERT_EQ(container->RecordCount(), 1);
    // Worked figures: the container's volume is 5900 × 2350 × 2390 mm³ = 33.13735 m³. The offered
    // pallets are ST at 1200 × 800 × 1300 = 1.248 m³ and NS at 1200 × 800 × 2390 = 2.2944 m³.
    // Their sum, 3.5424, divided by 33.13735 gives 10.69005 %.
    EXPECT_DOUBLE_EQ(num(*container, "MG07_PERCUSO"), 10.69005);
    // Cubic metres use the real heights instead: 1.248 + 1200 × 800 × 1000 mm³ (0.96 m³) gives
    // 2.208. The usage percentage above counts NS at its offered height.
    EXPECT_DOUBLE_EQ(num(*container, "MG07_METRICUBI"), 2.208);
    // The used weight is the sum of the pallet weights, 400 + 300.
    EXPECT_DOUBLE_EQ(num(*container, "MG07_PESOUTILIZZATO"), 700);
    EXPECT_EQ(num(*container, "MG07_COUNTER"), runBefore + 1);

    struct Expected {
        const char* code;
        double percVolume, percUso, incidenza, incPezzo, height;
    };
    // ST's percVolume is 1.248 / 33.13735 = 3.76614 %, and its share of the used 3.5424 m³ is
    // 35.2303 %. Its incidenza is 1500 × 0.352303 = 528.455, and its incPezzo divides that by 24
    // pieces. NS takes the other 64.7697 % and 971.545. Its 0 pieces per pallet leave incPezzo
    // equal to incidenza.
    for (const Expected& e : {Expected{"ST", 3.76614, 35.2303, 528.455, 528.455 / 24, 1300},
                              Expected{"NS", 6.92391, 64.7697, 971.545, 971.545, 1000}}) {
        auto box = query(*bMain::cnTemp,
                         QStringLiteral("SELECT * FROM MG04_OPTIMIZED WHERE MG04_BOXCODE = '") +
                             QLatin1String(e.code) + QLatin1Char('\''));
        ASSERT_EQ(box->RecordCount(), 1) << e.code;
        EXPECT_DOUBLE_EQ(num(*box, "MG04_PERCVOLUME"), e.percVolume) << e.code;
        EXPECT_NEAR(num(*box, "MG04_PERCUSO"), e.percUso, 1e-4) << e.code;
        EXPECT_NEAR(num(*box, "MG04_INCIDENZA"), e.incidenza, 1e-3) << e.code;
        EXPECT_NEAR(num(*box, "MG04_INCPEZZO"), e.incPezzo, 1e-3) << e.code;
        EXPECT_EQ(num(*box, "MG04_HEIGHT"), e.height) << e.code;
    }
    // The warehouse snapshot holds every pallet as the run left it.
    auto snapshot = query(*bMain::cnTemp, QStringLiteral("SELECT MG02_LASTHEIGHT FROM MG02_BOXES "
                                                         "WHERE MG02_CODE = 'NS'"));
    // The snapshot in the work database also holds NS at its real height, 1000, not the 2390 it
    // was offered at.
    EXPECT_EQ(num(*snapshot, "MG02_LASTHEIGHT"), 1000);
}

// Every engine answer ends in one message; the result tables hold what the
// engine wrote (nothing, with the stand-in engine).
TEST_F(OptimisationRun, EachEngineAnswerEndsInItsMessage) {
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA) VALUES ('P1', 1200, 800, 1000, 1)"));
    // The route leg starts with run number 77. The checks below tell whether the run wrote its own
    // number over it.
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_COUNTER) VALUES (1, 'SEDE', "
        "'D1', 77)"));
    offerAContainer();
    reopen();
    selectAllPallets();

    struct Case {
        const char* folder;
        const char* answer;
        QString content;
        double routeCounterAfter; // -1: the new run number
    };
    // All three cases use the same engine folder and differ only in the answer set in the
    // environment variable. Each expects its own message text.
    for (const Case& c :
         {Case{TEST_ENGINE_WHOLE, "0",
               QStringLiteral("L'elaborazione non ha prodotto nessun pallet."), -1},
          Case{TEST_ENGINE_WHOLE, "2",
               QStringLiteral("I container non sono abbastanza per completare tutto il carico."),
               -1},
          Case{TEST_ENGINE_WHOLE, "12", QStringLiteral("Errore 12."), -1}}) {
        // Puts the route leg back to 77 before each pass, so every case starts from the same
        // counter and not from the number the previous pass wrote.
        bMain::cnTemp->Execute(QStringLiteral("UPDATE MG08_TMPROUTE SET MG08_COUNTER = 77"));
        EngineLibrary engine(QString::fromUtf8(c.folder), QStringLiteral("BrimloLoad"));
        FakeClock clock;
        // A new EngineLibrary and FakeClock are made for each pass. Their addresses go into
        // services() as the first two members, and the remaining two are left value-initialised.
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
        // The answer set here is what the case's expected message follows: 0 gives "no pallet
        // produced", 2 gives "not enough containers", and 12 gives the generic "Errore 12." text.
        qputenv("BRIMLO_TEST_ENGINE_ANSWER", c.answer);
        const double runBefore = bMain::nContatoreOptim;

        window->OttimizzaMagazzino(0);

        EXPECT_EQ(lastContent(), c.content) << c.folder << ' ' << c.answer;
        EXPECT_EQ(dialogs.shown.last().mainInstruction,
                  QStringLiteral("Ottimizzazione terminata."));
        // Even an answer that produced no pallets, or an error code, uses up a run number.
        EXPECT_EQ(bMain::nContatoreOptim, runBefore + 1) << "a run number is always consumed";
        // With these answers no container row reaches the result, so the container recordset is
        // empty.
        EXPECT_EQ(window->rstOptimCont->RecordCount(), 0);
        auto legs = query(*bMain::cnTemp, QStringLiteral("SELECT MG08_COUNTER FROM MG08_TMPROUTE"));
        // In every case here routeCounterAfter is -1, so the route leg must now carry the run
        // number this pass took, not 77.
        EXPECT_EQ(num(*legs, "MG08_COUNTER"),
                  c.routeCounterAfter < 0 ? bMain::nContatoreOptim : c.routeCounterAfter)
            << c.folder << ' ' << c.answer;
        EXPECT_TRUE(window->gridCamion->isEnabled());
    }
    qunsetenv("BRIMLO_TEST_ENGINE_ANSWER");
}

// An engine that cannot be started (its library missing, or without its
// entry point) is said so, after the interface's wait; the previous result
// stays whole, on disk and in the grids, with its snapshot and the run
// number of its route legs.
TEST_F(OptimisationRun, AnEngineThatCannotBeStartedIsSaidSoAndThePreviousResultStays) {
    previousResult(1, QStringLiteral("Previous"));
    // The work database's snapshot is replaced by a single row, id 900 with code SNAPSHOT. Any
    // snapshot a failed start wrote would show up as other rows.
    bMain::cnTemp->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE) VALUES (900, 'SNAPSHOT')"));
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_COUNTER) VALUES (1, 'SEDE', "
        "'D1', 77)"));
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA) VALUES ('P1', 1200, 800, 1000, 1)"));
    offerAContainer();
    reopen();
    selectAllPallets();
    // A new temporary directory holds no library, so loading NessunMotore from it fails.
    QTemporaryDir empty;
    const struct {
        const char* name;
        QString folder;
        QString library;
    } cases[] = {
        {"no library", empty.path(), QStringLiteral("NessunMotore")},
        {"no entry point", QStringLiteral(TEST_ENGINE_HALF), QStringLiteral("BrimloLoad")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is built for each case from the case's folder and library name. The clock is
        // also new, so clock.now starts fresh and measures only this run's wait.
        EngineLibrary engine(c.folder, c.library);
        FakeClock clock;
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
        // Clearing the shown dialogs first lets the size check below count only what this run
        // showed.
        dialogs.shown.clear();

        window->OttimizzaMagazzino(0);

        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ottimizzazione non avviata."));
        EXPECT_EQ(lastContent(),
                  QStringLiteral("Impossibile avviare il motore di ottimizzazione. "
                                 "L'ottimizzazione non è stata eseguita e il risultato precedente "
                                 "è stato mantenuto."));
        // The failed start still spends time on the clock before the message, more than 10 on the
        // FakeClock's count.
        EXPECT_GT(clock.now, 10) << "the interface's wait";
        expectPreviousResultOnDisk(QStringLiteral("Previous"));
        jet::Connection disk(bMain::oFunction->GetStringConnection(bMain::sDbTemp));
        // Read on the separate disk connection: the snapshot is still the single SNAPSHOT row, so
        // nothing was copied.
        auto snapshot = query(disk, QStringLiteral("SELECT MG02_CODE FROM MG02_BOXES"));
        ASSERT_EQ(snapshot->RecordCount(), 1);
        EXPECT_EQ(snapshot->Fields(0).Value().toString(), QStringLiteral("SNAPSHOT"));
        auto legs = query(disk, QStringLiteral("SELECT MG08_COUNTER FROM MG08_TMPROUTE"));
        // The route leg keeps 77, so a run that never started took no number onto its legs.
        EXPECT_EQ(num(*legs, "MG08_COUNTER"), 77);
        ASSERT_EQ(window->rstOptim->RecordCount(), 1);
        EXPECT_EQ(window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
                  QStringLiteral("OLD"));
        EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
        EXPECT_EQ(window->gridOptimCont->dataSource(), window->rstOptimCont.get());
        EXPECT_EQ(window->gridOptim->rowCountShown(), 1);
        EXPECT_FALSE(window->bOttimizzazione);
        EXPECT_TRUE(window->gridCamion->isEnabled());
    }
}

// An exchange database the run cannot write (one the user may not write
// opens read-only), whose disk is full or that is a folder stops the run
// before anything changes, with a message that names the file in the
// planner's words instead of the statement that failed; the previous result
// stays.
TEST_F(OptimisationRun, AnExchangeDatabaseThatCannotBeWrittenIsNamed) {
    // The engine answer is 0 for every case here. The run stops before the engine is reached, so
    // only the exchange database fault decides the message.
    EngineLibrary engine(QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad"));
    FakeClock clock;
    OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
    qputenv("BRIMLO_TEST_ENGINE_ANSWER", "0");
    previousResult(1, QStringLiteral("Previous"));
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA) VALUES ('P1', 1200, 800, 1000, 1)"));
    offerAContainer();
    reopen();
    selectAllPallets();
    const struct {
        const char* name;
        FaultyDisk::Fault fault;
        const char* says;
    } cases[] = {
        {"read-only", FaultyDisk::ReadOnly, "sola lettura"},
        {"full disk", FaultyDisk::Full, "è pieno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // FaultyDisk lives inside the loop body, so the fault it adds to sDbBoxData applies only
        // to this pass and ends when the pass ends.
        FaultyDisk disk;
        disk.add(bMain::sDbBoxData, c.fault);
        dialogs.shown.clear();

        window->OttimizzaMagazzino(0);

        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ottimizzazione non avviata."));
        const QString content = lastContent();
        EXPECT_TRUE(content.contains(u'"' + bMain::sDbBoxData + u'"') &&
                    content.contains(QString::fromUtf8(c.says)))
            << content.toStdString();
        // None of these words may appear in the message, so it names the file instead of repeating
        // the failed statement's text.
        for (const char* raw : {"Istruzione", "DELETE", "Routine"})
            EXPECT_FALSE(content.contains(QLatin1String(raw))) << content.toStdString();
        expectPreviousResultOnDisk(QStringLiteral("Previous"));
        EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
        EXPECT_EQ(window->gridOptimCont->dataSource(), window->rstOptimCont.get());
        EXPECT_FALSE(window->bOttimizzazione);
        EXPECT_TRUE(window->gridCamion->isEnabled());
    }
    // A folder in the exchange database's place is named as a folder, not as
    // a database that is damaged.
    const QString aside = bMain::sDbBoxData + QStringLiteral(".aside");
    // Moves the real exchange database aside and puts an empty folder at its path. Both steps are
    // undone at the end, so later runs and teardown find the file again.
    ASSERT_TRUE(QFile::rename(bMain::sDbBoxData, aside));
    ASSERT_TRUE(QDir().mkdir(bMain::sDbBoxData));
    dialogs.shown.clear();
    window->OttimizzaMagazzino(0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QStringLiteral("Ottimizzazione non avviata."));
    const QString content = lastContent();
    EXPECT_TRUE(content.contains(u'"' + bMain::sDbBoxData + u'"') &&
                content.contains(QStringLiteral("c'è una cartella")) &&
                !content.contains(QStringLiteral("danneggiato")))
        << content.toStdString();
    expectPreviousResultOnDisk(QStringLiteral("Previous"));
    // The folder must be removed before the rename back, since the rename cannot replace a
    // directory at the same path.
    ASSERT_TRUE(QDir().rmdir(bMain::sDbBoxData));
    ASSERT_TRUE(QFile::rename(aside, bMain::sDbBoxData));
    qunsetenv("BRIMLO_TEST_ENGINE_ANSWER");
}

// The engine stops at its time limit: the message says after how long and
// how many pallets stayed out, and speaks of ten minutes only when the
// engine worked that long. Quantities count: 2 + 1 pallets were offered.
TEST_F(OptimisationRun, TheEnginesTimeLimitIsToldAsItHappened) {
    // P1 counts 2 pallets, P2 counts 1 and P3 counts 0, so the run offers 3. All three texts below
    // speak of 3 pallets.
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA) VALUES ('P1', 1200, 800, 1000, 2), "
                        "('P2', 1200, 800, 1000, 1), ('P3', 1200, 800, 1000, 0)"));
    offerAContainer();
    reopen();
    selectAllPallets();
    // One engine is shared by both cases. The clock is made again in each pass.
    EngineLibrary engine(QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad"));
    // Answer 6 is the engine's time-limit code, as the separate OptimisationOutcome cases with
    // code 6 show.
    qputenv("BRIMLO_TEST_ENGINE_ANSWER", "6");
    struct Case {
        double engineSeconds;
        QString content;
    };
    for (const Case& c :
         {Case{61, QStringLiteral("Il motore di ottimizzazione ha interrotto la ricerca al suo "
                                  "limite di tempo e ha concluso dopo 61 secondi: nessuno dei 3 "
                                  "pallet è stato caricato.")},
          Case{601, QStringLiteral("Time Out, elaborazione più lunga di 10 minuti. Nessuno dei 3 "
                                   "pallet è stato caricato.")}}) {
        // A new clock per case, with engineSeconds set to the time the message should report: 61
        // gives the "limite di tempo" wording, and 601 gives the ten-minute one.
        FakeClock clock;
        clock.step = 0;
        clock.engineSeconds = c.engineSeconds;
        OptimisationRunEngine::services() = {&engine, &clock, {}, {}};

        window->OttimizzaMagazzino(0);

        EXPECT_EQ(lastContent(), c.content) << c.engineSeconds;
    }
    qunsetenv("BRIMLO_TEST_ENGINE_ANSWER");
}

// Delivery ranks: groups of equal route order numbered down from ten times
// the highest order; a pallet without a stop comes first.
TEST_F(OptimisationRun, RouteOrdersBecomeDeliveryRanks) {
    // The route orders are A 3, B 1, C 0, D 2 and E 2. The highest order is 3, so ranks start from
    // 30.
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA, MG02_ORDER) VALUES "
                        "('A', 1200, 800, 1000, 1, 3), ('B', 1200, 800, 1000, 1, 1), "
                        "('C', 1200, 800, 1000, 1, 0), ('D', 1200, 800, 1000, 1, 2), "
                        "('E', 1200, 800, 1000, 1, 2)"));
    offerAContainer();
    reopen();
    selectAllPallets();
    // Only the exchange database is read after this run, so its Dest column is the figure checked.
    EngineLibrary engine(QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad"));
    FakeClock clock;
    OptimisationRunEngine::services() = {&engine, &clock, {}, {}};

    window->OttimizzaMagazzino(0);

    jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
    auto rows = query(boxData, QStringLiteral("SELECT Name, Dest FROM BoxDataTable"));
    QMap<QString, int> ranks;
    for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext())
        ranks[rows->Fields(QStringLiteral("Name")).Value().toString()] = int(num(*rows, "Dest"));
    // Traced: C, with order 0 and no stop, takes 30. Then each order in turn takes the next rank
    // down: 1 (B) gets 29, 2 (D and E) gets 28, and 3 (A) gets 27.
    const QMap<QString, int> expected{{"C", 30}, {"B", 29}, {"D", 28}, {"E", 28}, {"A", 27}};
    EXPECT_EQ(ranks, expected);
}

// Each placed pallet takes its customer's name and its destination's place
// from the master tables, codes compared whatever their case, whether the
// window has read those tables (a panel was shown) or not; rows of other
// customers and destinations do not matter. A run whose pallets name no
// customer or destination has no need of either table, which stay unread.
TEST_F(OptimisationRun, ResultRowsTakeTheNamesAndPlacesOfTheirCustomersAndDestinations) {
    // The second customer's code is C'2, with an apostrophe. C3 is named by no pallet, so its row
    // must not matter.
    data(QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) VALUES "
                        "('C1', 'Rossi'), ('C''2', 'Bianchi'), ('C3', 'Verdi')"));
    data(QStringLiteral("INSERT INTO AN01_DESTINATIONS (AN01_CODE, AN01_LATITUDE, "
                        "AN01_LONGITUDE) VALUES ('VR', 45.4, 11), ('MI', 45.5, 9.2)"));
    // A names c1 and vr in lower case and must match C1 and VR. B names C9, which has no customer
    // row, and MI. C names neither. D names c'2 and no destination.
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA, MG02_CLIENTE_AN04, MG02_DESTIN_AN01) VALUES "
                        "('A', 1200, 800, 1000, 1, 'c1', 'vr'), ('B', 1200, 800, 1000, 1, "
                        "'C9', 'MI'), ('C', 1200, 800, 1000, 1, NULL, NULL), "
                        "('D', 1200, 800, 1000, 1, 'c''2', NULL)"));
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    data(QStringLiteral("INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
                        "MG01_HIEGHT, MG01_QTA, MG01_MAXWEIGHT, MG01_DISPONIBILE) VALUES "
                        "('C20', 5900, 2350, 2390, 1, 20000, True)"));
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;

    // The unread pass runs first, while the window has not yet read either master table. The
    // second pass reads them before the run.
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "tables read by the window" : "tables unread");
        reopen();
        if (readFirst) {
            // Loads the customer and destination rows into the window's recordsets, so the run's
            // lookup meets rows the window holds.
            window->rstClienti->readRows();
            window->rstProvince->readRows();
        }
        selectAllPallets();
        window->OttimizzaMagazzino(0);

        auto rows = query(*bMain::cnTemp, QStringLiteral("SELECT MG04_BOXCODE, MG04_CLI_RAGSOC, "
                                                         "MG04_LATITUDE, MG04_LONGITUDE FROM "
                                                         "MG04_OPTIMIZED ORDER BY MG04_BOXCODE"));
        QStringList found;
        for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext())
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(rows->Fields(0).Value().toString(),
                              rows->Fields(1).Value().toString())
                         .arg(num(*rows, "MG04_LATITUDE"))
                         .arg(num(*rows, "MG04_LONGITUDE"));
        // B shows two spaces because its customer name is empty. A missing destination, as for C
        // and D, leaves latitude and longitude at 0.
        EXPECT_EQ(found,
                  QStringList({QStringLiteral("A Rossi 45.4 11"), QStringLiteral("B  45.5 9.2"),
                               QStringLiteral("C  0 0"), QStringLiteral("D Bianchi 0 0")}));
        // Looked up in their tables, the rows are still unread.
        EXPECT_EQ(window->rstClienti->rowsRead(), readFirst);
        EXPECT_EQ(window->rstProvince->rowsRead(), readFirst);
    }

    // With no pallet naming a customer or a destination, the run below must still write all 4
    // result rows without reading either master table.
    data(QStringLiteral("UPDATE MG02_BOXES SET MG02_CLIENTE_AN04 = NULL, MG02_DESTIN_AN01 = NULL"));
    reopen();
    selectAllPallets();
    window->OttimizzaMagazzino(0);
    EXPECT_EQ(query(*bMain::cnTemp, QStringLiteral("SELECT * FROM MG04_OPTIMIZED"))->RecordCount(),
              4);
    // Both recordsets stay unread after this run, so the run did not load the tables when no code
    // needed them.
    EXPECT_FALSE(window->rstClienti->rowsRead());
    EXPECT_FALSE(window->rstProvince->rowsRead());
}

TEST_F(OptimisationRun, NoSelectedPalletStartsNothing) {
    const double runBefore = bMain::nContatoreOptim;
    // The command is run by its identifier, with no pallet selected by selectAllPallets in this
    // test.
    execute(QStringLiteral("ID_OPTIM_CONT"));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Nessun pallet selezionato."));
    // No run number is taken when the run does not start.
    EXPECT_EQ(bMain::nContatoreOptim, runBefore);
}

// The result grids: usage bands (lower bound included), the side texts, and
// the detail following the container row.
TEST_F(OptimisationRun, ResultGridsPaintBandsAndFollowTheContainer) {
    jet::Connection& work = *bMain::cnTemp;
    // The values sit on both sides of each band edge: 19.999 against 20, and 79.999 against 80.
    // The last value, -1, has no band and must leave the cell's colour unset.
    const double usages[] = {19.999, 20, 40, 60, 70, 79.999, 80, 100, -1};
    int count = 1;
    for (double usage : usages) {
        // Container number and count both equal `count` (1 to 9), so each container row is
        // distinct and matches its one box.
        work.Execute(QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNUM, "
                                    "MG07_CONTCOUNT, MG07_PERCUSO) VALUES (5, %1, %1, %2)")
                         .arg(count)
                         .arg(usage));
        // Box B1 goes with container 1, B2 with container 2, and so on, so the detail check can
        // name the box expected for each row.
        work.Execute(QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, "
                                    "MG04_CONTCOUNT, MG04_ORDER, MG04_BOXCODE) VALUES "
                                    "(5, %1, %1, %1, 'B%1')")
                         .arg(count));
        ++count;
    }
    window->InizialieRecordsetOptim();
    // One expected colour per usage value, in the same order. Equal neighbours (70 and 79.999,
    // then 80 and 100) fall in the same band, and -1 marks the row that gets no colour.
    const int expected[] = {8421631,  8438015, 8454143, 16777152, 16039541,
                            16039541, 8454016, 8454016, -1};
    jet::Recordset& containers = *window->rstOptimCont;
    ASSERT_EQ(containers.RecordCount(), 9);
    containers.MoveFirst();
    for (int row = 0; row < 9; ++row, containers.MoveNext()) {
        CellStyle style;
        // The style is asked for column 12 at the current row's bookmark. Moving the container row
        // is also what the detail recordset follows.
        window->gridOptimCont_FetchCellStyle(12, containers.Bookmark(), &style);
        // A negative expectation means no back colour, which QColor reports as an invalid colour.
        if (expected[row] < 0)
            EXPECT_FALSE(style.backColor.isValid()) << usages[row];
        else
            EXPECT_EQ(style.backColor, ColorPicker::toQColor(expected[row])) << usages[row];
        // The detail shows this container's one box.
        ASSERT_EQ(window->rstOptim->RecordCount(), 1);
        EXPECT_EQ(window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
                  QStringLiteral("B%1").arg(row + 1));
    }
    // The move past the last row came back to it.
    EXPECT_FALSE(containers.EOF_());
    // The recordset stands on the ninth container, whose count is 9.
    EXPECT_EQ(num(containers, "MG07_CONTCOUNT"), 9);

    struct Side {
        int column;
        QVariant code;
        QVariant shown;
    };
    // Column 9 shows 0 as Larghezza and 1 as Lunghezza, and leaves 2 as the number 2. Column 10
    // shows 0 as Sinistra and 1 as Destra, and leaves a null value null.
    for (const Side& s :
         {Side{9, 0, QStringLiteral("Larghezza")}, Side{9, 1, QStringLiteral("Lunghezza")},
          Side{9, 2, 2}, Side{10, 0, QStringLiteral("Sinistra")},
          Side{10, 1, QStringLiteral("Destra")}, Side{10, QVariant(), QVariant()}}) {
        // FormatText rewrites the value in place, so each case starts from a copy of its code.
        QVariant value = s.code;
        window->gridOptimCont_FormatText(s.column, &value);
        EXPECT_EQ(value, s.shown) << s.column << ' ' << s.code.toString().toStdString();
    }
}

TEST(OptimisationOutcome, UnlistedCodesNameTheirNumber) {
    // Code 0 has its own text. Codes 7 and -7 have none, so whatever the second argument, the text
    // is "Errore" followed by the number.
    EXPECT_EQ(OptimisationOutcomeText(0, true),
              QStringLiteral("Elaborazione completata con successo."));
    EXPECT_EQ(OptimisationOutcomeText(-7, false), QStringLiteral("Errore -7."));
    EXPECT_EQ(OptimisationOutcomeText(7, true), QStringLiteral("Errore 7."));
}

// The engine's time-limit code said as it happened: its ten minutes only
// when the engine worked that long, and how many pallets stayed out; then
// the pallets of the run changed meanwhile.
TEST(OptimisationOutcome, TheTimeLimitAndThePalletsChangedMeanwhileAreTold) {
    // The shared beginnings and endings of the expected texts. Each case adds the part that
    // depends on the seconds and the pallet counts.
    const QString cut =
        QStringLiteral("Il motore di ottimizzazione ha interrotto la ricerca al suo limite di "
                       "tempo e ha concluso dopo ");
    const QString tenMinutes = QStringLiteral("Time Out, elaborazione più lunga di 10 minuti. ");
    const QString runAgain =
        QStringLiteral(": il risultato li riporta come erano all'avvio dell'ottimizzazione. "
                       "Ripetere l'ottimizzazione per tenerne conto.");
    struct Case {
        OptimisationOutcome outcome; // code, offered, placed, seconds, deleted, edited
        QString text;
    };
    // Traced: 10000 offered and 7727 placed leave 2273 out, written 2.273 with a dot for
    // thousands. 61.4 seconds is told as 61. 0.2 is told as "meno di un secondo". 1 second with 1
    // pallet uses the singular forms. At 612 and 700 seconds the ten-minute opening replaces the
    // time-limit one. Deleted and edited counts add a second paragraph after the outcome.
    const Case cases[] = {
        {{6, 10000, 7727, 61.4, 0, 0},
         cut + QStringLiteral("61 secondi: 2.273 pallet su 10.000 non sono stati caricati.")},
        {{6, 5, 5, 60, 0, 0},
         cut + QStringLiteral("60 secondi: tutti i 5 pallet sono stati caricati, ma la "
                              "disposizione potrebbe non essere la migliore.")},
        {{6, 2, 1, 0.2, 0, 0},
         cut + QStringLiteral("meno di un secondo: 1 pallet su 2 non è stato caricato.")},
        {{6, 1, 0, 1, 0, 0}, cut + QStringLiteral("1 secondo: il pallet non è stato caricato.")},
        {{6, 10000, 7727, 612, 0, 0},
         tenMinutes + QStringLiteral("2.273 pallet su 10.000 non sono stati caricati.")},
        {{6, 3, 0, 700, 0, 0},
         tenMinutes + QStringLiteral("Nessuno dei 3 pallet è stato caricato.")},
        {{0, 5, 5, 3, 2, 0},
         QStringLiteral("Elaborazione completata con successo.\n\nDei pallet ottimizzati, nel "
                        "frattempo 2 sono stati eliminati dal magazzino") +
             runAgain},
        {{2, 5, 4, 3, 0, 1},
         QStringLiteral("I container non sono abbastanza per completare tutto il carico.\n\nDei "
                        "pallet ottimizzati, nel frattempo 1 è stato modificato") +
             runAgain},
        {{0, 5, 0, 3, 0, 0}, QStringLiteral("L'elaborazione non ha prodotto nessun pallet.")},
    };
    // The failure output prints the expected text, since the outcome struct has no printer of its
    // own.
    for (const Case& c : cases)
        EXPECT_EQ(OptimisationOutcomeText(c.outcome), c.text) << c.text.toStdString();
}

// A saved result comes back after a new run replaced it.
TEST_F(OptimisationRun, ASavedResultComesBack) {
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
        "MG07_CONTCOUNT) VALUES (1, 'Saved', 1, 1)"));
    window->InizialieRecordsetOptim();
    // The result file goes into the fixture's data folder. The answerer below returns it to both
    // the save and the open dialog.
    const QString file = dataFolder() + QStringLiteral("kept.dtopt");
    // The lambda captures `file` by reference. The string outlives every dialog shown in this
    // test, and TearDown clears the answerer afterwards.
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return file; });
    window->btnOptimSalva_Click();
    ASSERT_TRUE(QFile::exists(file));

    // The saved result is removed from the work database and the recordset is reloaded, so the
    // count of 0 proves that only the file can bring the container back.
    bMain::cnTemp->Execute(QStringLiteral("DELETE FROM MG07_OPTIM_CONT"));
    window->InizialieRecordsetOptim();
    ASSERT_EQ(window->rstOptimCont->RecordCount(), 0);

    // Opening reads the file chosen by the same answerer, then refreshes the container grid's
    // recordset.
    window->btnOptimApri_Click();
    ASSERT_EQ(window->rstOptimCont->RecordCount(), 1);
    EXPECT_EQ(window->rstOptimCont->Fields(QStringLiteral("MG07_CONTNAME")).Value().toString(),
              QStringLiteral("Saved"));
    EXPECT_EQ(window->gridOptimCont->dataSource(), window->rstOptimCont.get());
}

// Texts of the result are cut to their columns as the database counts
// characters: a letter beyond the first 65,536 (two UTF-16 units) is one.
// Each text here fills its column exactly, so the result holds it whole:
// never one character short, never ending in a "?" it never had.
TEST_F(OptimisationRun, ResultTextsFillTheirColumnsWithWholeCharacters) {
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    // A letter outside the first 65,536, stored as two UTF-16 units. QString::size counts 2 for
    // it, while the database counts one character.
    const QString letter = QStringLiteral("𝔄");
    const QString container = letter + QString(49, u'K'); // 50 characters
    const QString code = letter + QString(24, u'B');      // 25
    // The 49 n's come first and the two-unit letter is last. Cutting at 50 UTF-16 units would
    // split the pair, while the column's 50 characters hold it whole.
    const QString name = QString(49, u'n') + letter;      // 50, a pair at the cut
    const QString destination = letter.repeated(15);      // 15
    const QString customer = letter + QString(24, u'C');  // 25
    // 254 r's and the letter make 255 characters but 256 UTF-16 units. The pair again sits where a
    // cut by units would fall.
    const QString company = QString(254, u'r') + letter;  // 255, a pair at the cut
    // Wraps a text in single quotes without doubling any inside it. None of the texts built above
    // contains an apostrophe.
    const auto quoted = [](const QString& text) -> QString {
        return u'\'' + text + u'\'';
    };
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    data(QStringLiteral("INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
                        "MG01_HIEGHT, MG01_QTA, MG01_MAXWEIGHT, MG01_DISPONIBILE) VALUES (") +
         quoted(container) + QStringLiteral(", 5900, 2350, 2390, 1, 20000, True)"));
    data(QStringLiteral("INSERT INTO AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) VALUES (") +
         quoted(customer) + u',' + quoted(company) + u')');
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_DESTIN_AN01, "
                        "MG02_CLIENTE_AN04, MG02_LENGTH, MG02_WIDTH, MG02_HEIGHT, MG02_QTA) "
                        "VALUES (") +
         quoted(code) + u',' + quoted(name) + u',' + quoted(destination) + u',' + quoted(customer) +
         QStringLiteral(", 1200, 800, 1000, 1)"));
    reopen();
    selectAllPallets();

    window->OttimizzaMagazzino(0);

    auto box = query(*bMain::cnTemp, QStringLiteral("SELECT * FROM MG04_OPTIMIZED"));
    // The last dialog text is printed on failure, so a run that stopped early shows its reason.
    ASSERT_EQ(box->RecordCount(), 1) << lastContent().toStdString();
    const struct {
        const char* column;
        QString expected;
    } columns[] = {
        {"MG04_CONTNAME", container}, {"MG04_BOXCODE", code},          {"MG04_ORIGNAME", name},
        {"MG04_DESTIN", destination}, {"MG04_CLIENTE_AN04", customer}, {"MG04_CLI_RAGSOC", company},
    };
    // Every column must read back exactly the text that was put in, with its two-unit letter
    // intact.
    for (const auto& c : columns)
        EXPECT_EQ(box->Fields(QLatin1String(c.column)).Value().toString(), c.expected) << c.column;
    auto used = query(*bMain::cnTemp, QStringLiteral("SELECT MG07_CONTNAME FROM MG07_OPTIM_CONT"));
    ASSERT_EQ(used->RecordCount(), 1);
    EXPECT_EQ(used->Fields(0).Value().toString(), container);
}

// Empty values of the used container type count as 0 in the result, as every
// value the run reads does, so its cost shares are numbers too.
TEST_F(OptimisationRun, EmptyContainerValuesCountAsZeroInTheResult) {
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    // Five of the container's values are left NULL. The checks below read each of them back from
    // the result as 0.
    data(QStringLiteral(
        "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, MG01_QTA, "
        "MG01_DISPONIBILE, MG01_MAXWEIGHT, MG01_LATOCARICO, MG01_LATOINIZIO, MG01_COSTO, "
        "MG01_KMTARIFFA) VALUES ('C20', 5900, 2350, 2390, 1, True, NULL, NULL, NULL, NULL, NULL)"));
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT) VALUES ('P1', 1200, 800, 1000, 1, "
                        "100)"));
    reopen();
    selectAllPallets();

    window->OttimizzaMagazzino(0);

    auto container = query(*bMain::cnTemp, QStringLiteral("SELECT * FROM MG07_OPTIM_CONT"));
    ASSERT_EQ(container->RecordCount(), 1);
    for (const char* field :
         {"MG07_MAXWEIGHT", "MG07_LATOCARICO", "MG07_LATOINIZIO", "MG07_COSTO", "MG07_KMTARIFFA"}) {
        const QVariant value = container->Fields(QString::fromLatin1(field)).Value();
        EXPECT_FALSE(value.isNull()) << field;
        EXPECT_EQ(value.toDouble(), 0) << field;
    }
    auto box = query(*bMain::cnTemp,
                     QStringLiteral("SELECT MG04_INCIDENZA, MG04_INCPEZZO FROM MG04_OPTIMIZED"));
    ASSERT_EQ(box->RecordCount(), 1);
    // With no cost on the container, the pallet's cost shares are 0 rather than empty.
    for (const char* field : {"MG04_INCIDENZA", "MG04_INCPEZZO"}) {
        const QVariant value = box->Fields(QString::fromLatin1(field)).Value();
        EXPECT_FALSE(value.isNull()) << field;
        EXPECT_EQ(value.toDouble(), 0) << field;
    }
}

// The result and the warehouse snapshot change all at once: a run that fails
// while it writes them (here the work database refuses a step of the result
// or of the snapshot) leaves the previous result and snapshot whole, on disk
// and in the result grids, as a run killed half-way does.
TEST_F(OptimisationRun, ARunFailingWhileWritingItsResultLeavesThePreviousOne) {
    previousResult(1, QStringLiteral("Previous"));
    // As in the engine-start test, the snapshot becomes the single SNAPSHOT row and the route leg
    // carries 77. A partial write of either would be visible afterwards.
    bMain::cnTemp->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE) VALUES (900, 'SNAPSHOT')"));
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_COUNTER) VALUES (1, 'SEDE', "
        "'D1', 77)"));
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    data(QStringLiteral(
        "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, MG01_QTA, "
        "MG01_DISPONIBILE) VALUES ('C20', 5900, 2350, 2390, 1, True)"));
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT) VALUES ('P1', 1200, 800, 1000, 1, "
                        "100), ('P2', 1200, 800, 1000, 1, 100), ('P3', 1200, 800, 1000, 1, 100)"));
    reopen();
    selectAllPallets();

    // Each trigger aborts one write with the message 'disk full': the third result box, any update
    // of the route legs, or the third snapshot row. The three pallets leave room for each step to
    // be reached.
    const struct {
        const char* step;
        const char* trigger;
    } cases[] = {
        {"the third box", "CREATE TRIGGER refuse BEFORE INSERT ON MG04_OPTIMIZED "
                          "WHEN (SELECT count(*) FROM MG04_OPTIMIZED) >= 2 "
                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"the run number on the route legs", "CREATE TRIGGER refuse BEFORE UPDATE ON MG08_TMPROUTE "
                                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        // Copied on a thread of its own, after the result.
        {"the snapshot's third pallet", "CREATE TRIGGER refuse BEFORE INSERT ON MG02_BOXES "
                                        "WHEN (SELECT count(*) FROM MG02_BOXES) >= 2 "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        dialogs.shown.clear();

        // whileRefusing installs the case's trigger on the work database only for the length of
        // the run, so the next case and the final run start without it.
        whileRefusing(bMain::sDbTemp, c.trigger, [&] { window->OttimizzaMagazzino(0); });

        ASSERT_FALSE(dialogs.shown.isEmpty());
        // The database's own abort text reaches the user's message.
        EXPECT_TRUE(dialogs.shown.last().content.contains(QStringLiteral("disk full")))
            << dialogs.shown.last().content.toStdString();
        expectPreviousResultOnDisk(QStringLiteral("Previous"));
        jet::Connection disk(bMain::oFunction->GetStringConnection(bMain::sDbTemp));
        auto snapshot = query(disk, QStringLiteral("SELECT MG02_CODE FROM MG02_BOXES"));
        ASSERT_EQ(snapshot->RecordCount(), 1);
        EXPECT_EQ(snapshot->Fields(0).Value().toString(), QStringLiteral("SNAPSHOT"));
        auto legs = query(disk, QStringLiteral("SELECT MG08_COUNTER FROM MG08_TMPROUTE"));
        // The run number on the route legs is back to 77, even where only the snapshot step
        // failed.
        EXPECT_EQ(num(*legs, "MG08_COUNTER"), 77);

        ASSERT_EQ(window->rstOptimCont->RecordCount(), 1);
        EXPECT_EQ(window->rstOptimCont->Fields(QStringLiteral("MG07_CONTNAME")).Value().toString(),
                  QStringLiteral("Previous"));
        ASSERT_EQ(window->rstOptim->RecordCount(), 1);
        EXPECT_EQ(window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
                  QStringLiteral("OLD"));
        EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
        EXPECT_EQ(window->gridOptimCont->dataSource(), window->rstOptimCont.get());
        EXPECT_FALSE(window->bOttimizzazione);
        EXPECT_TRUE(window->gridCamion->isEnabled());
    }
    // Nothing a failed run left behind stands in the way of the next one.
    dialogs.shown.clear();
    // A run with no trigger after the three failed ones must finish normally and write a full
    // snapshot, so no failed run left a lock, a trigger or a half-written row behind.
    window->OttimizzaMagazzino(0);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Ottimizzazione terminata."));
    auto snapshot = query(*bMain::cnTemp, QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE "
                                                         "MG02_CODE IN ('P1', 'P2', 'P3')"));
    // All three offered pallets are in the new snapshot.
    EXPECT_EQ(snapshot->Fields(0).Value().toInt(), 3);
}

// A new result whose first container is another than the previous result's
// first container is shown whole: that container with its boxes, the
// success message, and the commands that work on a result.
TEST_F(OptimisationRun, ANewResultBeginningWithAnotherContainerIsShownWithItsBoxes) {
    // The previous result uses container id 4242, named Bilico. The new run's only container is a
    // different row, so the shown result must switch containers.
    previousResult(4242, QStringLiteral("Bilico"));
    EngineLibrary engine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &engine;
    data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
    data(QStringLiteral(
        "INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, MG01_QTA, "
        "MG01_DISPONIBILE) VALUES ('Container 40''', 12030, 2350, 2390, 1, True)"));
    data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                        "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT) VALUES ('P1', 1200, 800, 1000, 1, "
                        "100), ('P2', 1200, 800, 1000, 1, 100), ('P3', 1200, 800, 1000, 1, 100)"));
    reopen();
    selectAllPallets();
    // Both commands are disabled first, so the checks at the end show that the run itself enabled
    // them.
    window->btnOptimCreaPDC->setEnabled(false);
    window->btnOptimSalva->setEnabled(false);

    window->OttimizzaMagazzino(0);

    EXPECT_EQ(lastContent(),
              QStringLiteral("Elaborazione perfetta. Tutti i container sono stati utilizzati."));
    jet::Recordset& containers = *window->rstOptimCont;
    ASSERT_EQ(containers.RecordCount(), 1);
    EXPECT_EQ(containers.Fields(QStringLiteral("MG07_CONTNAME")).Value().toString(),
              QStringLiteral("Container 40'"));
    jet::Recordset& boxes = *window->rstOptim;
    ASSERT_EQ(boxes.RecordCount(), 3);
    // Every box shown must belong to the container row the grid stands on.
    for (boxes.MoveFirst(); !boxes.EOF_(); boxes.MoveNext())
        EXPECT_EQ(num(boxes, "MG04_CONTID_MG01"), num(containers, "MG07_CONTID_MG01"));
    EXPECT_EQ(window->gridOptim->rowCountShown(), 3);
    EXPECT_TRUE(window->btnOptimCreaPDC->isEnabled());
    EXPECT_TRUE(window->btnOptimSalva->isEnabled());
}

// Input the engine would refuse is named before the run starts: the first
// row at fault, by its code or name; the previous result stays and no run
// number is taken.
TEST_F(OptimisationRun, InputTheEngineRefusesIsNamedAndThePreviousResultStays) {
    // Answer 4 would come from the engine, but every case stops the run before the engine is
    // reached.
    EngineLibrary engine(QStringLiteral(TEST_ENGINE_WHOLE), QStringLiteral("BrimloLoad"));
    FakeClock clock;
    OptimisationRunEngine::services() = {&engine, &clock, {}, {}};
    qputenv("BRIMLO_TEST_ENGINE_ANSWER", "4");
    previousResult(1, QStringLiteral("Previous"));
    const QString notStarted = QStringLiteral("Ottimizzazione non avviata.");
    const QString mendPallet =
        QStringLiteral(" Correggere il pallet nel magazzino e ripetere l'ottimizzazione.");
    const QString mendContainer =
        QStringLiteral(" Correggere il container nel magazzino e ripetere l'ottimizzazione.");

    struct Case {
        const char* fault;
        const char* sql; // on the data database, behind the program's back
        QString instruction;
        QString content;
    };
    // Each case spoils one value. The messages quote text values, give numbers with Italian
    // grouping, name the pallet by code and the container by name, and end with what to correct.
    // 5000 as a route order exceeds 3,276.7, and ten times 3,276.7 is 32,767. A quantity of
    // 2147483647.5 exceeds 2,147,483,647 once rounded.
    const Case cases[] = {
        {"a pallet of no length", "UPDATE MG02_BOXES SET MG02_LENGTH = 0 WHERE MG02_CODE = 'P2'",
         notStarted,
         QStringLiteral("Il pallet \"P2\" ha la lunghezza di 0 mm: ogni misura deve essere di "
                        "almeno 1 mm.") +
             mendPallet},
        {"a pallet of negative width",
         "UPDATE MG02_BOXES SET MG02_WIDTH = -800 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la larghezza di -800 mm: ogni misura deve essere di "
                        "almeno 1 mm.") +
             mendPallet},
        {"a pallet without height",
         "UPDATE MG02_BOXES SET MG02_HEIGHT = NULL WHERE "
         "MG02_CODE = 'P2'",
         notStarted,
         QStringLiteral("Il pallet \"P2\" ha l'altezza non indicata: ogni misura deve essere di "
                        "almeno 1 mm.") +
             mendPallet},
        {"text in a pallet's size",
         "UPDATE MG02_BOXES SET MG02_HEIGHT = 'alto' WHERE "
         "MG02_CODE = 'P2'",
         notStarted,
         QStringLiteral("Il pallet \"P2\" ha l'altezza \"alto\", che non è un numero.") +
             mendPallet},
        {"a size that only begins with a number",
         "UPDATE MG02_BOXES SET MG02_WIDTH = '800x' WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la larghezza \"800x\", che non è un numero.") +
             mendPallet},
        {"a pallet length past any number a length holds",
         "UPDATE MG02_BOXES SET MG02_LENGTH = 1e300 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la lunghezza di 1E+300 mm: nessuna misura può "
                        "superare 1.000.000 mm.") +
             mendPallet},
        {"a pallet quantity that is no number",
         "UPDATE MG02_BOXES SET MG02_QTA = 'tanti' WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la quantità \"tanti\", che non è un numero.") +
             mendPallet},
        {"a pallet quantity past any count",
         "UPDATE MG02_BOXES SET MG02_QTA = 1e300 WHERE "
         "MG02_CODE = 'P2'",
         notStarted,
         QStringLiteral("Il pallet \"P2\" ha la quantità di 1E+300: nessuna quantità può "
                        "superare 2.147.483.647.") +
             mendPallet},
        {"a pallet quantity just past 32 bits once rounded",
         "UPDATE MG02_BOXES SET MG02_QTA = 2147483647.5 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la quantità di 2.147.483.647,5: nessuna quantità può "
                        "superare 2.147.483.647.") +
             mendPallet},
        {"a pallet quantity far below zero",
         "UPDATE MG02_BOXES SET MG02_QTA = -1e300 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la quantità di -1E+300: una quantità non può essere "
                        "negativa.") +
             mendPallet},
        {"a container quantity past any count", "UPDATE MG01_CONTAINERS SET MG01_QTA = 1e300",
         notStarted,
         QStringLiteral("Il container \"C20\" ha la quantità di 1E+300: nessuna quantità può "
                        "superare 2.147.483.647.") +
             mendContainer},
        {"a pallet colour past any colour",
         "UPDATE MG02_BOXES SET MG02_COLOR = 1e300 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha il colore 1E+300, che non è un colore.") + mendPallet},
        {"a pallet colour that is no number",
         "UPDATE MG02_BOXES SET MG02_COLOR = 'rosso' WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha il colore \"rosso\", che non è un numero.") +
             mendPallet},
        {"a route order that is no number",
         "UPDATE MG02_BOXES SET MG02_ORDER = 'primo' WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha l'ordine di carico \"primo\", che non è un "
                        "numero.") +
             mendPallet},
        {"a route order past the delivery ranks",
         "UPDATE MG02_BOXES SET MG02_ORDER = 5000 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha l'ordine di carico 5.000: nessun ordine di carico "
                        "può superare 3.276,7.") +
             mendPallet},
        {"a container length beyond 32 bits", "UPDATE MG01_CONTAINERS SET MG01_LENGTH = 5000000000",
         notStarted,
         QStringLiteral("Il container \"C20\" ha la lunghezza di 5.000.000.000 mm: nessuna misura "
                        "può superare 1.000.000 mm.") +
             mendContainer},
        {"a pallet of negative weight",
         "UPDATE MG02_BOXES SET MG02_WEIGHT = -6 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha il peso di -6 kg: un peso non può essere "
                        "negativo.") +
             mendPallet},
        {"a pallet beyond any load space",
         "UPDATE MG02_BOXES SET MG02_LENGTH = 2000000 WHERE MG02_CODE = 'P2'", notStarted,
         QStringLiteral("Il pallet \"P2\" ha la lunghezza di 2.000.000 mm: nessuna misura può "
                        "superare 1.000.000 mm.") +
             mendPallet},
        {"a container of no height", "UPDATE MG01_CONTAINERS SET MG01_HIEGHT = 0", notStarted,
         QStringLiteral("Il container \"C20\" ha l'altezza di 0 mm: ogni misura deve essere di "
                        "almeno 1 mm.") +
             mendContainer},
        {"a container of negative maximum weight", "UPDATE MG01_CONTAINERS SET MG01_MAXWEIGHT = -1",
         notStarted,
         QStringLiteral("Il container \"C20\" ha il peso massimo di -1 kg: un peso non può "
                        "essere negativo.") +
             mendContainer},
        {"no container available", "UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = 0",
         QStringLiteral("Nessun container disponibile."),
         QStringLiteral("Segnare come disponibile almeno un container con quantità maggiore di "
                        "zero e ripetere l'ottimizzazione.")},
        {"no container at hand", "UPDATE MG01_CONTAINERS SET MG01_QTA = 0",
         QStringLiteral("Nessun container disponibile."),
         QStringLiteral("Segnare come disponibile almeno un container con quantità maggiore di "
                        "zero e ripetere l'ottimizzazione.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case starts from the same container and pallets, so only the case's own statement
        // differs from a valid run.
        data(QStringLiteral("DELETE FROM MG01_CONTAINERS"));
        data(QStringLiteral("DELETE FROM MG02_BOXES"));
        data(QStringLiteral("INSERT INTO MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
                            "MG01_HIEGHT, MG01_QTA, MG01_MAXWEIGHT, MG01_DISPONIBILE) VALUES "
                            "('C20', 5900, 2350, 2390, 1, 20000, True)"));
        // P3 is not selected: its fault is no fault of the run.
        data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                            "MG02_HEIGHT, MG02_QTA, MG02_WEIGHT) VALUES "
                            "('P1', 1200, 800, 1000, 1, 100), ('P2', 1200, 800, 1000, 1, 100), "
                            "('P3', 0, 0, 0, 1, -1)"));
        // The fault is written on another connection after the window has read nothing yet. The
        // reopen below then makes the window see it, as a change made at another workstation would
        // be seen.
        writeFromOutside(bMain::sDbLocale, c.sql);
        reopen();
        // Every pallet except P3 is selected, so P3's zero sizes and negative weight must not stop
        // the run.
        selectAllPallets(QStringLiteral("P3"));
        dialogs.shown.clear();
        const double runBefore = bMain::nContatoreOptim;

        window->OttimizzaMagazzino(0);

        // Exactly one dialog: the rejection message, with nothing from an engine run after it.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown.last().mainInstruction, c.instruction);
        EXPECT_EQ(lastContent(), c.content);
        // No run number is taken when the input is refused.
        EXPECT_EQ(bMain::nContatoreOptim, runBefore);
        expectPreviousResultOnDisk(QStringLiteral("Previous"));
        ASSERT_EQ(window->rstOptim->RecordCount(), 1);
        EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
        EXPECT_TRUE(window->gridCamion->isEnabled());
        EXPECT_FALSE(window->bOttimizzazione);
    }
    qunsetenv("BRIMLO_TEST_ENGINE_ANSWER");
}

// The warehouse snapshot holds every pallet row the table holds when it is
// copied, ids included, over more rows than one statement carries and
// whatever the pallet grid's filter shows; the pallets given stand in it as
// they were given, also those changed or deleted in the table since, and
// those are the ones told as changed meanwhile.
TEST_F(OptimisationRun, TheWarehouseSnapshotCopiesEveryPalletAsItStands) {
    // The 450 inserts run in one transaction, so they are committed together before the reopen.
    bMain::cnLocale->BeginTrans();
    for (int i = 0; i < 450; ++i)
        data(QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE, MG02_NAME, MG02_WEIGHT, "
                            "MG02_IMPILABILE, MG02_CLIENTE_AN04) VALUES (%1, 'C%1', "
                            "'l''ultimo -- %1', %2, %3, %4)")
                 .arg(1000 + 3 * i)
                 .arg(i * 0.1 - 3)
                 .arg(i % 2 ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(i % 3 ? QStringLiteral("'K'") : QStringLiteral("NULL")));
    bMain::cnLocale->CommitTrans();
    reopen();
    // Whatever the pallet grid's filter shows.
    window->rstBoxes->setFilter(QStringLiteral("MG02_CODE = 'C3'"));
    // The pallets given: the first hundred.
    auto offer = window->rstBoxes->Clone();
    // Ids run from 1000 upward in steps of 3, so ids below 1300 are 1000 to 1297: the first 100
    // rows. This filter works on the clone and not on the pallet grid's own filter.
    offer->setFilter(QStringLiteral("MG02_ID < 1300"));
    const WarehouseSnapshot given = WarehouseSnapshot::of(*offer);
    // The snapshot is taken from the filtered clone, so it holds exactly those 100 rows.
    ASSERT_EQ(given.rows().size(), 100);
    const QString all = QStringLiteral("SELECT * FROM MG02_BOXES ORDER BY MG02_ID");
    // All 450 rows as they stood before the outside changes, kept to restore the given rows' old
    // values in the expected set.
    const auto asGiven = rowsById(*query(*bMain::cnLocale, all));

    // Another workstation changes and deletes pallets given and others, and
    // adds one.
    writeFromOutside(bMain::sDbLocale,
                     "UPDATE MG02_BOXES SET MG02_NAME = 'changed' WHERE MG02_ID IN (1003, 1600); "
                     "DELETE FROM MG02_BOXES WHERE MG02_ID IN (1006, 1603); "
                     "INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE) VALUES (9000, 'NEW')");
    // 1003 and 1006 are among the given pallets, while 1600 and 1603 are not. Only 1006 counts as
    // deleted and only 1003 as edited. The new row 9000 counts as neither.
    const WarehouseSnapshot::Changes changes = given.changesIn(*bMain::cnLocale);
    EXPECT_EQ(changes.deleted, 1);
    EXPECT_EQ(changes.edited, 1);
    {
        // The attachment lives only within this block, around the write and its commit.
        const AttachedFile pallets(*bMain::cnTemp, bMain::sDbLocale, QStringLiteral("pallets"));
        bMain::cnTemp->BeginTrans();
        given.write(*bMain::cnTemp, QStringLiteral("pallets"));
        bMain::cnTemp->CommitTrans();
    }

    // Expected is the table as it stands now, with each given row put back as it was given. 1006
    // returns, 1003 keeps its old name, 1600 keeps 'changed', 1603 stays gone and 9000 is present.
    auto expected = rowsById(*query(*bMain::cnLocale, all));
    for (const auto& [id, row] : asGiven)
        if (id < 1300)
            expected[id] = row;
    // 450 − 2 deleted + 1 added + 1006 restored gives 450 again, the same count as before the
    // outside changes.
    ASSERT_EQ(expected.size(), asGiven.size());
    ASSERT_TRUE(expected.count(9000) && !expected.count(1603) && expected.count(1006));
    const auto copy = rowsById(*query(*bMain::cnTemp, all));
    ASSERT_EQ(copy.size(), expected.size());
    // Every field of every expected row must match in the copy, including names holding an
    // apostrophe and "--", negative weights and NULL customers.
    for (const auto& [id, row] : expected) {
        ASSERT_TRUE(copy.count(id)) << id;
        for (auto field = row.cbegin(); field != row.cend(); ++field)
            EXPECT_EQ(copy.at(id).value(field.key()), field.value())
                << field.key().toStdString() << ' ' << id;
    }
}

} // namespace
