// What a run hands the engine: the offer reaches the disk in one transaction
// per file, however many pallets it holds, and the result and its warehouse
// snapshot describe the pallets as the engine had them, whatever another
// program does to the pallet table meanwhile.
#include "standinrun.h"
#include "support/outsidewrite.h"

#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/field.h"
#include "services/cfunction.h"
#include "warehouse/warehousecolumns.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QtEndian>

namespace {

// The count SQLite keeps in a database file's header and raises with every
// transaction that changes the file: how many times it was committed.
quint32 commitsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    file.seek(24);
    const QByteArray counter = file.read(4);
    return counter.size() == 4 ? qFromBigEndian<quint32>(counter.constData()) : 0;
}

// Runs go to the stand-in engine, which writes nothing: what the files
// record is the run's.
class RunOffer : public StandInRun {
protected:
    long count(jet::Connection& connection, const QString& sql) {
        return connection.Execute(sql)->Fields(0).Value().toLongLong();
    }
};

// Each row committed on its own made the disk sync several times per pallet.
TEST_F(RunOffer, TheOfferIsCommittedOnceWhateverItsSize) {
    struct Case {
        const char* name;
        int pallets;
        int notStackable;
        quint32 exchangeCommits; // the emptying, then the offer
        quint32 dataCommits;     // the run number, then the pallets nothing may stand on
    };
    const Case cases[] = {
        {"one stackable pallet", 1, 0, 2, 1},
        {"forty pallets, half of them not stackable", 40, 20, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bMain::cnLocale->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        selectPallets(c.pallets, c.notStackable);
        const quint32 exchangeBefore = commitsOf(bMain::sDbBoxData);
        const quint32 dataBefore = commitsOf(bMain::sDbLocale);

        window->OttimizzaMagazzino(0);

        ASSERT_EQ(dialogs.shown.last().mainInstruction,
                  QStringLiteral("Ottimizzazione terminata."));
        EXPECT_EQ(commitsOf(bMain::sDbBoxData) - exchangeBefore, c.exchangeCommits);
        EXPECT_EQ(commitsOf(bMain::sDbLocale) - dataBefore, c.dataCommits);
        // Everything was written all the same.
        jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
        EXPECT_EQ(count(boxData, QStringLiteral("SELECT count(*) FROM BoxDataTable")), c.pallets);
        EXPECT_EQ(count(boxData, QStringLiteral("SELECT count(*) FROM ContainerTable")), 1);
        EXPECT_EQ(count(*bMain::cnLocale,
                        QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE MG02_LASTHEIGHT = "
                                       "1000 AND MG02_ROTATION_MG00 = 1")),
                  c.notStackable);
    }
}

// The pallets nothing may stand on change together or not at all; after a
// refusal the window's copy holds what the table holds, so the planner's
// next edit of those rows is not refused as a change made by someone else.
TEST_F(RunOffer, ARefusedPalletChangeTakesThemAllBack) {
    selectPallets(3, 3);
    bMain::cnLocale->Execute(QStringLiteral("UPDATE MG02_BOXES SET MG02_ROTATION_MG00 = 0"));
    window->InizialieRecordset();
    window->navMagazzino_SelezionaTutti();

    whileRefusing(bMain::sDbLocale,
                  "CREATE TRIGGER refuse BEFORE UPDATE ON MG02_BOXES WHEN NEW.MG02_CODE = 'P3' "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  [&] { window->OttimizzaMagazzino(0); });

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().content.contains(QStringLiteral("disk full")))
        << dialogs.shown.last().content.toStdString();
    EXPECT_EQ(count(*bMain::cnLocale,
                    QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE MG02_LASTHEIGHT = 0 "
                                   "AND MG02_ROTATION_MG00 = 0")),
              3);
    auto clone = window->rstBoxes->Clone();
    jet::Recordset& pallets = *clone;
    ASSERT_EQ(pallets.RecordCount(), 3);
    for (pallets.MoveFirst(); !pallets.EOF_(); pallets.MoveNext()) {
        const QString code = pallets.Fields(QStringLiteral("MG02_CODE")).Value().toString();
        EXPECT_EQ(pallets.Fields(QStringLiteral("MG02_LASTHEIGHT")).Value().toInt(), 0)
            << code.toStdString();
        pallets.Fields(QStringLiteral("MG02_ROTATION_MG00")).setValue(2);
        EXPECT_NO_THROW(pallets.Update()) << code.toStdString();
    }
}

// Another copy of the program on the same data folder, or another
// workstation on a shared database, changes the pallets while the engine
// works on them. The pallets of the run stay in the result and its snapshot
// as the engine had them; the others are copied as the table holds them.
TEST_F(RunOffer, TheResultAndItsSnapshotHoldThePalletsAsTheEngineHadThem) {
    EngineLibrary realEngine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &realEngine;
    const QString runAgain =
        QStringLiteral(": il risultato li riporta come erano all'avvio dell'ottimizzazione. "
                       "Ripetere l'ottimizzazione per tenerne conto.");
    struct Case {
        const char* meanwhile;
        const char* sql; // on the data file, from outside the program
        QString note;    // the end message's paragraph after the engine's outcome
        // The pallets outside the run in the snapshot, with their lengths.
        QMap<QString, int> others;
    };
    const Case cases[] = {
        {"every pallet deleted",
         "DELETE FROM MG02_BOXES",
         QStringLiteral("Dei pallet ottimizzati, nel frattempo 3 sono stati eliminati dal "
                        "magazzino") +
             runAgain,
         {}},
        {"a pallet of the run made shorter and another deleted",
         "UPDATE MG02_BOXES SET MG02_LENGTH = 1000 WHERE MG02_CODE = 'P2'; "
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'",
         QStringLiteral("Dei pallet ottimizzati, nel frattempo 1 è stato eliminato dal magazzino "
                        "e 1 è stato modificato") +
             runAgain,
         {{QStringLiteral("P4"), 1200}}},
        {"only a pallet outside the run changed",
         "UPDATE MG02_BOXES SET MG02_LENGTH = 1000 WHERE MG02_CODE = 'P4'",
         QString(),
         {{QStringLiteral("P4"), 1000}}},
        {"a pallet added and one outside the run deleted",
         "INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH) VALUES ('P5', 900); "
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P4'",
         QString(),
         {{QStringLiteral("P5"), 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        bMain::cnLocale->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        selectPallets(4);
        // P4 is no pallet of the run.
        window->rstBoxes->setFilter(QStringLiteral("MG02_CODE <> 'P4'"));
        window->navMagazzino_SelezionaTutti();
        window->rstBoxes->setFilter(QString());
        dialogs.shown.clear();
        // Once the offer is written, before the engine starts.
        bool acted = false;
        clock.onYield = [&] {
            if (acted || window->prgPane->value() != 40)
                return;
            acted = true;
            writeFromOutside(bMain::sDbLocale, c.sql);
        };

        window->OttimizzaMagazzino(0);
        clock.onYield = nullptr;

        ASSERT_TRUE(acted);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown.last().mainInstruction,
                  QStringLiteral("Ottimizzazione terminata."));
        const QString content = dialogs.shown.last().content;
        EXPECT_EQ(content.section(QStringLiteral("\n\n"), 1), c.note) << content.toStdString();

        // The snapshot holds the three pallets of the run as given, and the
        // others as the table holds them; every placed pallet is one of the
        // run's, with the sizes the engine was offered.
        EXPECT_EQ(count(*bMain::cnTemp, QStringLiteral("SELECT count(*) FROM MG02_BOXES")),
                  3 + c.others.size());
        EXPECT_EQ(count(*bMain::cnTemp, QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE "
                                                       "MG02_CODE IN ('P1', 'P2', 'P3') AND "
                                                       "MG02_LENGTH = 1200")),
                  3);
        for (auto other = c.others.cbegin(); other != c.others.cend(); ++other)
            EXPECT_EQ(count(*bMain::cnTemp,
                            QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE MG02_CODE = '") +
                                other.key() + QStringLiteral("' AND MG02_LENGTH = ") +
                                QString::number(other.value())),
                      1)
                << other.key().toStdString();
        EXPECT_EQ(count(*bMain::cnTemp, QStringLiteral("SELECT count(*) FROM MG04_OPTIMIZED")), 3);
        EXPECT_EQ(count(*bMain::cnTemp,
                        QStringLiteral("SELECT count(*) FROM MG04_OPTIMIZED INNER JOIN MG02_BOXES "
                                       "ON MG02_ID = MG04_BOXID_MG02 WHERE MG02_CODE = "
                                       "MG04_BOXCODE AND MG02_LENGTH = MG04_ORIGLENGTH")),
                  3);
    }
}

// What the engine was offered and what the result holds, by pallet code:
// the BoxDataTable names, and each result row's pallet id.
QStringList offeredCodes() {
    jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
    auto rows = boxData.Execute(QStringLiteral("SELECT Name FROM BoxDataTable ORDER BY Name"));
    QStringList codes;
    for (; !rows->EOF_(); rows->MoveNext())
        codes << rows->Fields(0).Value().toString();
    return codes;
}

QMap<QString, qint64> placedIds() {
    auto rows = bMain::cnTemp->Execute(
        QStringLiteral("SELECT MG04_BOXCODE, MG04_BOXID_MG02 FROM MG04_OPTIMIZED"));
    QMap<QString, qint64> ids;
    for (; !rows->EOF_(); rows->MoveNext())
        ids.insert(rows->Fields(0).Value().toString(), rows->Fields(1).Value().toLongLong());
    return ids;
}

// The 20-foot container the only one on offer.
void offerTheTwentyFoot() {
    bMain::cnLocale->Execute(QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_DISPONIBILE = "
                                            "(MG01_NAME = 'Container 20''')"));
}

// A pallet id beyond 32 bits names its own pallet from the tick to the
// result, never the pallet it would be cut to (3000000000 cut to 32 bits is
// -1294967296). The engine takes 32-bit ids: it is given such pallets by
// their place in the offer, and their ids come back whole.
TEST_F(RunOffer, PalletIdsBeyond32BitsNameTheirOwnPalletsToTheEndOfTheRun) {
    EngineLibrary realEngine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &realEngine;
    const qint64 big = 3000000000LL;
    const qint64 wrapped = -1294967296LL;
    struct Case {
        const char* name;
        const char* shown; // the filter under which the selection is made
        bool tick;         // a tick of the one row shown, else "Sel. tutti"
        QMap<QString, qint64> placed;
    };
    const Case cases[] = {
        {"ZBIG ticked in the grid", "MG02_CODE = 'ZBIG'", true, {{QStringLiteral("ZBIG"), big}}},
        {"ZBIG selected by Sel. tutti",
         "MG02_CODE = 'ZBIG'",
         false,
         {{QStringLiteral("ZBIG"), big}}},
        {"both selected by Sel. tutti",
         "",
         false,
         {{QStringLiteral("ZBIG"), big}, {QStringLiteral("ZWRAP"), wrapped}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bMain::cnLocale->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        bMain::cnLocale->Execute(
            QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                           "MG02_HEIGHT, MG02_QTA) VALUES (%1, 'ZBIG', 1200, 800, 1000, 1), "
                           "(%2, 'ZWRAP', 1200, 800, 1000, 1)")
                .arg(big)
                .arg(wrapped));
        offerTheTwentyFoot();
        window->InizialieRecordset();
        window->navMagazzino_DeselezionaTutti();
        window->rstBoxes->setFilter(QString::fromLatin1(c.shown));
        if (c.tick)
            window->gridPallet_AfterColEdit(WarehouseColumns::Pallet::Disp);
        else
            window->navMagazzino_SelezionaTutti();
        window->rstBoxes->setFilter(QString());
        dialogs.shown.clear();

        window->OttimizzaMagazzino(0);

        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown.last().mainInstruction,
                  QStringLiteral("Ottimizzazione terminata."));
        EXPECT_EQ(offeredCodes(), QStringList(c.placed.keys()));
        EXPECT_EQ(placedIds(), c.placed);
    }
}

// Another workstation deletes a pallet the filter shows before the planner
// presses "Sel. tutti": the engine is handed exactly the pallets the grid
// shows ticked, and the run has no pallet deleted meanwhile to tell of.
TEST_F(RunOffer, APalletDeletedBeforeSelectAllIsNeverHandedToTheEngine) {
    EngineLibrary realEngine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &realEngine;
    for (int i = 1; i <= 4; ++i)
        bMain::cnLocale->Execute(
            QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_LENGTH, "
                           "MG02_WIDTH, MG02_HEIGHT, MG02_QTA) VALUES ('P%1', '%2', 1200, 800, "
                           "1000, 1)")
                .arg(i)
                .arg(i == 4 ? QStringLiteral("alfa") : QStringLiteral("beta")));
    offerTheTwentyFoot();
    window->InizialieRecordset();
    window->rstBoxes->setFilter(QStringLiteral("MG02_NAME = 'beta'"));
    writeFromOutside(bMain::sDbLocale, "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P2'");
    window->navMagazzino_SelezionaTutti();
    QStringList ticked;
    for (int row = 0; row < window->gridPallet->rowCountShown(); ++row)
        if (window->gridPallet->cellValue(row, WarehouseColumns::Pallet::Disp).toBool())
            ticked << window->gridPallet->cellText(row, WarehouseColumns::Pallet::Codice);
    EXPECT_EQ(ticked, QStringList({QStringLiteral("P1"), QStringLiteral("P3")}));
    dialogs.shown.clear();

    window->OttimizzaMagazzino(0);

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(offeredCodes(), ticked);
    EXPECT_EQ(QStringList(placedIds().keys()), ticked);
    EXPECT_FALSE(dialogs.shown.last().content.contains(QStringLiteral("eliminat")))
        << dialogs.shown.last().content.toStdString();
}

// What the engine was offered, "code:length" by code.
QStringList offeredLengths() {
    jet::Connection boxData(bMain::oFunction->GetStringConnection(bMain::sDbBoxData));
    auto rows =
        boxData.Execute(QStringLiteral("SELECT Name, Length FROM BoxDataTable ORDER BY Name"));
    QStringList offered;
    for (; !rows->EOF_(); rows->MoveNext())
        offered << rows->Fields(0).Value().toString() + u':' + rows->Fields(1).Value().toString();
    return offered;
}

// The ticked pallets are ticked, then another workstation deletes or changes
// some of them before the run starts. The engine is offered the ticked
// pallets as the file holds them at the start, never one that is gone; the
// gone ones are named before the engine starts, and the run stops as with
// none ticked when none is left; the closing box has no pallet deleted or
// changed meanwhile to tell of; the window shows the ticked pallets as the
// file holds them.
TEST_F(RunOffer, TheTickedPalletsGoToTheEngineAsTheFileHoldsThemAtTheStart) {
    EngineLibrary realEngine(QCoreApplication::applicationDirPath(), QStringLiteral("BrimloLoad"));
    OptimisationRunEngine::services().engine = &realEngine;
    struct Case {
        const char* name;
        int pallets;       // P1, P2, ... 1200 mm long
        QStringList ticks; // ticked one by one; none: "Sel. tutti"
        const char* sql;   // then, by another workstation
        QStringList offered;
        QString goneBox;   // the main instruction of the box naming the gone ones
        QString goneNamed; // what that box says of them
        QString closing;   // the last box's main instruction
        // By another workstation once the window has read the pallets,
        // before the ticks.
        const char* beforeTicks = nullptr;
    };
    const QString namedGone = QStringLiteral("Pallet non più in magazzino.");
    const QString finished = QStringLiteral("Ottimizzazione terminata.");
    const Case cases[] = {
        // A column added as a newer copy of the program upgrading the shared
        // file would add it; it stays for the cases after this one.
        {"a column added to the pallets, then one ticked deleted, one made longer",
         5,
         {QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P5")},
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'; "
         "UPDATE MG02_BOXES SET MG02_LENGTH = 777 WHERE MG02_CODE = 'P5'",
         {QStringLiteral("P1:1200"), QStringLiteral("P5:777")},
         namedGone,
         QStringLiteral("Il pallet \"P3\", selezionato per l'ottimizzazione, è stato eliminato"),
         finished,
         "ALTER TABLE MG02_BOXES ADD COLUMN MG02_LOTTO LONG"},
        {"one ticked deleted, one made longer",
         5,
         {QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P5")},
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'; "
         "UPDATE MG02_BOXES SET MG02_LENGTH = 777 WHERE MG02_CODE = 'P5'",
         {QStringLiteral("P1:1200"), QStringLiteral("P5:777")},
         namedGone,
         QStringLiteral("Il pallet \"P3\", selezionato per l'ottimizzazione, è stato eliminato"),
         finished},
        {"only a pallet not ticked changed",
         5,
         {QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P5")},
         "UPDATE MG02_BOXES SET MG02_LENGTH = 500 WHERE MG02_CODE = 'P2'",
         {QStringLiteral("P1:1200"), QStringLiteral("P3:1200"), QStringLiteral("P5:1200")},
         QString(),
         QString(),
         finished},
        {"every ticked pallet deleted",
         5,
         {QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P5")},
         "DELETE FROM MG02_BOXES WHERE MG02_CODE IN ('P1', 'P3', 'P5')",
         {},
         QStringLiteral("Nessun pallet selezionato."),
         QStringLiteral("I pallet \"P1\", \"P3\" e \"P5\", selezionati per l'ottimizzazione, "
                        "sono stati eliminati"),
         QStringLiteral("Nessun pallet selezionato.")},
        {"twelve of thirteen deleted",
         13,
         {},
         "DELETE FROM MG02_BOXES WHERE MG02_CODE <> 'P13'",
         {QStringLiteral("P13:1200")},
         namedGone,
         QStringLiteral("12 pallet selezionati per l'ottimizzazione sono stati eliminati dal "
                        "magazzino dopo la selezione e non vengono ottimizzati; i primi sono "
                        "\"P1\", \"P2\", \"P3\", \"P4\", \"P5\", \"P6\", \"P7\", \"P8\", "
                        "\"P9\" e \"P10\"."),
         finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bMain::cnLocale->Execute(QStringLiteral("DELETE FROM MG02_BOXES"));
        for (int i = 1; i <= c.pallets; ++i)
            bMain::cnLocale->Execute(
                QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_LENGTH, MG02_WIDTH, "
                               "MG02_HEIGHT, MG02_QTA) VALUES ('P%1', 1200, 800, 1000, 1)")
                    .arg(i));
        offerTheTwentyFoot();
        window->InizialieRecordset();
        if (c.beforeTicks)
            writeFromOutside(bMain::sDbLocale, c.beforeTicks);
        window->navMagazzino_DeselezionaTutti();
        for (const QString& code : c.ticks) {
            window->rstBoxes->setFilter(QStringLiteral("MG02_CODE = '") + code + u'\'');
            window->gridPallet_AfterColEdit(WarehouseColumns::Pallet::Disp);
        }
        window->rstBoxes->setFilter(QString());
        if (c.ticks.isEmpty())
            window->navMagazzino_SelezionaTutti();
        writeFromOutside(bMain::sDbBoxData, "DELETE FROM BoxDataTable");
        writeFromOutside(bMain::sDbLocale, c.sql);
        dialogs.shown.clear();

        window->OttimizzaMagazzino(0);

        EXPECT_EQ(offeredLengths(), c.offered);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        QStringList boxes;
        for (const TaskDialog::Message& m : dialogs.shown)
            boxes << m.mainInstruction;
        EXPECT_EQ(boxes, c.goneBox.isEmpty() || c.goneBox == c.closing
                             ? QStringList{c.closing}
                             : QStringList({c.goneBox, c.closing}));
        if (!c.goneNamed.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.first().content.contains(c.goneNamed))
                << dialogs.shown.first().content.toStdString();
        }
        if (c.closing == finished) {
            EXPECT_EQ(dialogs.shown.last().content.section(QStringLiteral("\n\n"), 1), QString())
                << "nothing deleted or changed meanwhile: "
                << dialogs.shown.last().content.toStdString();
        }
        // The window shows the ticked pallets as the file holds them.
        QStringList held;
        const auto rows = window->rstBoxes->Clone();
        for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) {
            const QString code = rows->Fields(QStringLiteral("MG02_CODE")).Value().toString();
            if (c.ticks.isEmpty() || c.ticks.contains(code))
                held << code + u':' +
                            rows->Fields(QStringLiteral("MG02_LENGTH")).Value().toString();
        }
        EXPECT_EQ(held, c.offered);
    }
}

} // namespace
