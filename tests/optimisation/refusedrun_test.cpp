// A run whose writes a file refuses at their commit: another workstation
// reads the file past the database layer's wait, or its disk is full. Each
// of the run's writes (its run number, the emptying of the exchange
// database, the offer, the pallets nothing may stand on, the result) stores
// nothing, the previous result stays on disk and in the grids, the planner
// is told in one box of the program's words that names the file, never in
// the error report, the file takes writes again and the next run ends as a
// run does, under a number of its own. The pallets change only once the
// offer is stored, so a run stopped before that leaves them as they were.
// A pallet file that another workstation holds when the run starts, so that
// the ticked pallets cannot be read again, is waited for beside the window;
// held past that wait, it stops the run the same way.
#include "standinrun.h"
#include "support/exclusivehold.h"
#include "support/outsidewrite.h"

#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "support/refusedcommit.h"

#include <tuple>

namespace {

// One of the run's transactions: the file it commits to, the table whose
// rows tell it from the file's other commits, and what the planner is told.
struct RunWrite {
    const char* name;
    QString (*file)();
    const char* table;
    // The headline of the box: the run stopped before the engine, or its
    // result was not stored.
    const char* instruction;
    // Whether the run had taken its number, which the counter keeps.
    bool numberTaken;
    // The exchange database after the refusal, its containers and the count
    // of its pallets: as it was, emptied, or holding the offer stored before.
    const char* exchangeAfter;
    // Whether the pallets nothing may stand on keep their earlier height:
    // they change once the offer is stored, before the result.
    bool palletsKept;
};

void PrintTo(const RunWrite& write, std::ostream* os) {
    *os << write.name;
}

const char kNotStarted[] = "Ottimizzazione non avviata.";

const RunWrite kWrites[] = {
    {"RunNumber", [] { return bMain::sDbLocale; }, "CT01_CONTATORI", kNotStarted, false, "77|0",
     true},
    {"Emptying", [] { return bMain::sDbBoxData; }, "", kNotStarted, true, "77|0", true},
    {"Offer", [] { return bMain::sDbBoxData; }, "BoxDataTable", kNotStarted, true, "|0", true},
    {"PalletsNothingMayStandOn", [] { return bMain::sDbLocale; }, "MG02_BOXES", kNotStarted, true,
     "1|3", true},
    {"Result", [] { return bMain::sDbTemp; }, "MG02_BOXES", "Risultato non salvato.", true, "1|3",
     false},
};

using RefusedRunCase = std::tuple<RunWrite, RefusedCommit::Cause>;

class RefusedRun : public StandInRun, public ::testing::WithParamInterface<RefusedRunCase> {
protected:
    // The first column of `sql` on the file at `path`, as another
    // workstation reads it.
    static QString onDisk(const QString& path, const char* sql) {
        jet::Connection otherWorkstation(bMain::oFunction->GetStringConnection(path));
        QStringList values;
        for (auto rows = otherWorkstation.Execute(QString::fromLatin1(sql)); !rows->EOF_();
             rows->MoveNext())
            values << rows->Fields(0).Value().toString();
        return values.join(u',');
    }
    // The result on disk with its snapshot and run number.
    static QString result() {
        return onDisk(bMain::sDbTemp, "SELECT MG07_CONTNAME FROM MG07_OPTIM_CONT") + u'|' +
               onDisk(bMain::sDbTemp, "SELECT MG04_BOXCODE FROM MG04_OPTIMIZED") + u'|' +
               onDisk(bMain::sDbTemp, "SELECT MG02_CODE FROM MG02_BOXES") + u'|' +
               onDisk(bMain::sDbTemp, "SELECT MG08_COUNTER FROM MG08_TMPROUTE");
    }
    static QString palletHeights() {
        return onDisk(bMain::sDbLocale, "SELECT MG02_LASTHEIGHT FROM MG02_BOXES ORDER BY MG02_ID");
    }
    static double runCounter() {
        return onDisk(bMain::sDbLocale, "SELECT CT01_OPTIM FROM CT01_CONTATORI").toDouble();
    }
    // Why `file` takes no writes after the refusal: a write through the
    // program's connection that wrote the refused transaction and stays open
    // (none for the exchange database, whose connection the run closes),
    // then one of another workstation.
    QString writesRefused(const QString& file) {
        if (file == bMain::sDbLocale)
            return refused.writesRefused(
                bMain::cnLocale.get(),
                QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_QTA = MG01_QTA"));
        if (file == bMain::sDbTemp)
            return refused.writesRefused(
                bMain::cnTemp.get(),
                QStringLiteral("UPDATE MG08_TMPROUTE SET MG08_COUNTER = MG08_COUNTER"));
        return refused.writesRefused();
    }

    RefusedCommit refused; // watches the connections start-up opens
};

TEST_P(RefusedRun, StoresNothingOfThatWriteAndKeepsThePreviousResult) {
    const auto& [write, cause] = GetParam();
    writeFromOutside(bMain::sDbLocale, "UPDATE CT01_CONTATORI SET CT01_OPTIM = 41");
    selectPallets(3, 3);
    jet::Connection& work = *bMain::cnTemp;
    work.Execute(QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, "
                                "MG07_CONTNUM, MG07_CONTCOUNT) VALUES (1, 'Previous', 1, 1)"));
    work.Execute(QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, "
                                "MG04_CONTCOUNT, MG04_ORDER, MG04_BOXCODE) VALUES (1, 1, 1, 1, "
                                "'OLD')"));
    work.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_ID, MG02_CODE) VALUES (900, "
                                "'SNAPSHOT')"));
    work.Execute(QStringLiteral("INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_COUNTER) "
                                "VALUES (1, 'SEDE', 'D1', 77)"));
    window->InizialieRecordsetOptim();
    writeFromOutside(bMain::sDbBoxData, "INSERT INTO ContainerTable (ID) VALUES (77)");
    const QString resultBefore = result();
    const QString heightsBefore = palletHeights();
    const double counterBefore = runCounter();
    ASSERT_EQ(bMain::nContatoreOptim, 41);
    const QString file = write.file();

    refused.arm(file, cause, QString::fromLatin1(write.table));
    window->OttimizzaMagazzino(0);
    ASSERT_TRUE(refused.came());
    refused.clear();

    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& told = dialogs.shown[0];
    EXPECT_EQ(told.windowTitle, QStringLiteral("Ottimizzazione"));
    EXPECT_EQ(told.mainInstruction, QString::fromUtf8(write.instruction));
    const bool inUse = cause == RefusedCommit::FileInUse;
    for (const QString& words :
         QStringList{u'"' + file + u'"', inUse ? QStringLiteral("è aperto in un altro programma")
                                               : QStringLiteral("è pieno")})
        EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
    for (const char* raw : {"Routine", "Istruzione", "transazione"})
        EXPECT_FALSE(told.content.contains(QLatin1String(raw))) << told.content.toStdString();

    EXPECT_EQ(runCounter(), write.numberTaken ? counterBefore + 1 : counterBefore);
    EXPECT_EQ(bMain::nContatoreOptim, runCounter()) << "the window's run number is the file's";

    EXPECT_EQ(result(), resultBefore);
    EXPECT_EQ(palletHeights() == heightsBefore, write.palletsKept) << palletHeights().toStdString();
    EXPECT_EQ(onDisk(bMain::sDbBoxData, "SELECT ID FROM ContainerTable") + u'|' +
                  onDisk(bMain::sDbBoxData, "SELECT count(*) FROM BoxDataTable"),
              QString::fromLatin1(write.exchangeAfter));
    ASSERT_EQ(window->rstOptim->RecordCount(), 1);
    EXPECT_EQ(window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
              QStringLiteral("OLD"));
    EXPECT_TRUE(window->gridOptim->dataSource() == window->rstOptim.get() &&
                window->gridOptimCont->dataSource() == window->rstOptimCont.get() &&
                !window->bOttimizzazione && window->gridCamion->isEnabled())
        << "the window is given back as the run found it";
    EXPECT_EQ(writesRefused(file), QString());

    dialogs.shown.clear();
    window->OttimizzaMagazzino(0);
    EXPECT_TRUE(endedAsARun(dialogs.shown)) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(onDisk(bMain::sDbLocale, "SELECT MG02_LASTHEIGHT FROM MG02_BOXES"),
              QStringLiteral("1000,1000,1000"));
    // The next run's number is one of its own, and its result is stored
    // under it.
    EXPECT_EQ(runCounter(), counterBefore + (write.numberTaken ? 2 : 1));
    EXPECT_EQ(bMain::nContatoreOptim, runCounter());
    EXPECT_EQ(onDisk(bMain::sDbTemp, "SELECT MG08_COUNTER FROM MG08_TMPROUTE").toDouble(),
              runCounter());
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Writes, RefusedRun,
                         ::testing::Combine(::testing::ValuesIn(kWrites),
                                            ::testing::Values(RefusedCommit::FileInUse,
                                                              RefusedCommit::DiskFull)),
                         [](const ::testing::TestParamInfo<RefusedRunCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    ::testing::PrintToString(std::get<1>(info.param));
                         });

class HeldPalletFile : public StandInRun {
protected:
    void SetUp() override {
        StandInRun::SetUp();
        selectPallets(3);
    }
    // The run's number as the file keeps it.
    static QString runCounter() {
        jet::Connection otherWorkstation(bMain::oFunction->GetStringConnection(bMain::sDbLocale));
        return otherWorkstation.Execute(QStringLiteral("SELECT CT01_OPTIM FROM CT01_CONTATORI"))
            ->Fields(0)
            .Value()
            .toString();
    }
};

TEST_F(HeldPalletFile, StillHeldTheRunDoesNotStartAndSaysSoInOneBox) {
    const QString counterBefore = runCounter();
    const long resultBefore = window->rstOptim->RecordCount();
    ExclusiveHold otherWorkstation(bMain::sDbLocale);
    ASSERT_TRUE(otherWorkstation.holds());
    window->OttimizzaMagazzino(0);
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    otherWorkstation.letGo();

    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& told = dialogs.shown[0];
    EXPECT_EQ(told.windowTitle, QStringLiteral("Ottimizzazione"));
    EXPECT_EQ(told.mainInstruction, QString::fromUtf8(kNotStarted));
    for (const QString& words : QStringList{QStringLiteral("I pallet selezionati non sono stati "
                                                           "letti."),
                                            u'"' + bMain::sDbLocale + u'"',
                                            QStringLiteral("è aperto in un altro programma")})
        EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
    EXPECT_EQ(runCounter(), counterBefore);
    EXPECT_EQ(window->rstOptim->RecordCount(), resultBefore);
    EXPECT_TRUE(!window->bOttimizzazione && window->gridCamion->isEnabled())
        << "the window is given back as the run found it";

    dialogs.shown.clear();
    window->OttimizzaMagazzino(0);
    EXPECT_TRUE(endedAsARun(dialogs.shown)) << dialogs.shown.value(0).content.toStdString();
}

TEST_F(HeldPalletFile, LetGoWhileWaitedForTheRunGoesOn) {
    ExclusiveHold otherWorkstation(bMain::sDbLocale);
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    window->OttimizzaMagazzino(0);
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_TRUE(endedAsARun(dialogs.shown)) << dialogs.shown.value(0).content.toStdString();
}

} // namespace
