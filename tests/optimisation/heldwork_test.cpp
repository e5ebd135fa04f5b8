// The work database that another program holds for itself (reads refused
// too) past the database layer's wait, as the planner meets it in the
// window: a run whose result it refuses, a save of the result, and a save
// during which it is taken. Each is told in one box of the program's words
// naming the file, never in the error report; the previous result stays in
// the file and the grids, the work connection is open afterwards, and the
// next run and the next save end as they do.
#include "standinrun.h"
#include "support/exclusivehold.h"

#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "services/filesteps.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

namespace {

class HeldWorkDatabase : public StandInRun {
protected:
    void SetUp() override {
        StandInRun::SetUp();
        ASSERT_TRUE(folder.isValid());
        selectPallets(3);
        jet::Connection& work = *bMain::cnTemp;
        work.Execute(QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, "
                                    "MG07_CONTNAME, MG07_CONTNUM, MG07_CONTCOUNT) VALUES (1, "
                                    "'Previous', 1, 1)"));
        work.Execute(QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, "
                                    "MG04_CONTCOUNT, MG04_ORDER, MG04_BOXCODE) VALUES (1, 1, 1, "
                                    "1, 'OLD')"));
        window->InizialieRecordsetOptim();
        saved = folder.filePath(QStringLiteral("risultato.dtopt"));
        FileDialog::setAnswerer([this](const FileDialog::Request&) { return saved; });
    }
    void TearDown() override {
        FileDialog::setAnswerer(nullptr);
        FileSteps::setProbe({});
        StandInRun::TearDown();
    }

    // The boxes of the result in the work database, as another program
    // reads it.
    static QString resultOnDisk() {
        jet::Connection otherProgram(bMain::cnTemp->ConnectionString());
        QStringList codes;
        for (auto rows = otherProgram.Execute(QStringLiteral("SELECT MG04_BOXCODE FROM "
                                                             "MG04_OPTIMIZED ORDER BY 1"));
             !rows->EOF_(); rows->MoveNext())
            codes << rows->Fields(0).Value().toString();
        return codes.join(u',');
    }

    // The one box shown says `instruction`, names the work database as held
    // and is no error report.
    void expectOneBoxNamingTheHeldWorkDatabase(const char* instruction) {
        ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.value(1).content.toStdString();
        const TaskDialog::Message& told = dialogs.shown[0];
        EXPECT_EQ(told.mainInstruction, QString::fromUtf8(instruction));
        for (const QString& words : QStringList{u'"' + bMain::sDbTemp + u'"',
                                                QStringLiteral("è aperto in un altro programma")})
            EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
        EXPECT_FALSE(told.content.contains(QStringLiteral("Routine")))
            << told.content.toStdString();
    }

    // The next run ends as a run does, and the next save stores its result.
    void expectTheNextRunAndSaveToWork() {
        ASSERT_EQ(bMain::cnTemp->State(), jet::adStateOpen);
        dialogs.shown.clear();
        window->OttimizzaMagazzino(0);
        EXPECT_TRUE(endedAsARun(dialogs.shown)) << dialogs.shown.value(0).content.toStdString();
        dialogs.shown.clear();
        window->btnOptimSalva_Click();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].mainInstruction,
                  QStringLiteral("Salvataggio eseguito con successo"));
        EXPECT_TRUE(QFile::exists(saved));
    }

    QTemporaryDir folder;
    QString saved; // the file the save dialog is answered with
};

TEST_F(HeldWorkDatabase, ARunWhoseResultItRefusesKeepsThePreviousOne) {
    {
        ExclusiveHold otherProgram(bMain::sDbTemp);
        ASSERT_TRUE(otherProgram.holds());
        window->OttimizzaMagazzino(0);
    }
    expectOneBoxNamingTheHeldWorkDatabase("Risultato non salvato.");
    EXPECT_EQ(resultOnDisk(), QStringLiteral("OLD"));
    ASSERT_EQ(window->rstOptim->RecordCount(), 1);
    EXPECT_EQ(window->rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
              QStringLiteral("OLD"));
    EXPECT_TRUE(window->gridOptim->dataSource() == window->rstOptim.get() &&
                !window->bOttimizzazione && window->gridCamion->isEnabled())
        << "the window is given back as the run found it";
    expectTheNextRunAndSaveToWork();
}

// The work database is waited for beside the window before its connection
// is closed; still held, nothing is written, nothing closed.
TEST_F(HeldWorkDatabase, ASaveItRefusesWritesAndClosesNothing) {
    window->OttimizzaMagazzino(0);
    const QString result = resultOnDisk();
    const long shown = window->rstOptim->RecordCount();
    dialogs.shown.clear();
    {
        ExclusiveHold otherProgram(bMain::sDbTemp);
        ASSERT_TRUE(otherProgram.holds());
        window->btnOptimSalva_Click();
        EXPECT_TRUE(otherProgram.waitedOffTheWindowsThread());
        EXPECT_FALSE(otherProgram.waitedOnTheWindowsThread());
    }
    expectOneBoxNamingTheHeldWorkDatabase("Ottimizzazione non salvata.");
    EXPECT_TRUE(dialogs.shown[0].content.contains(u'"' + saved + u'"'));
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(resultOnDisk(), result);
    EXPECT_EQ(window->rstOptim->RecordCount(), shown);
    expectTheNextRunAndSaveToWork();
}

// Another program takes the work database once it has been copied, and lets
// it go while the reopening waits for it beside the window: the save ends
// as a save does, and the connection is open.
TEST_F(HeldWorkDatabase, ASaveWhoseWorkDatabaseIsTakenMeanwhileOpensItAgain) {
    window->OttimizzaMagazzino(0);
    const long shown = window->rstOptim->RecordCount();
    dialogs.shown.clear();
    std::unique_ptr<ExclusiveHold> otherProgram;
    FileSteps::setProbe([&](const QString& step) {
        if (step != QLatin1String("reopen work connection") || otherProgram)
            return;
        otherProgram = std::make_unique<ExclusiveHold>(bMain::sDbTemp);
        otherProgram->letGoOnceWaitedOffTheWindowsThread();
    });
    window->btnOptimSalva_Click();
    FileSteps::setProbe({});
    ASSERT_NE(otherProgram, nullptr);
    EXPECT_TRUE(otherProgram->waitedOffTheWindowsThread());
    otherProgram.reset();
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(dialogs.shown[0].mainInstruction,
              QStringLiteral("Salvataggio eseguito con successo"));
    EXPECT_EQ(window->rstOptim->RecordCount(), shown);
    expectTheNextRunAndSaveToWork();
}

} // namespace
