// The copy into the 3D database: the statements' text, both modes on real
// database files, the emptying and compaction around them and their failures.
#include "viewer3d/transfer3d.h"

#include "../services/fakehost.h"
#include "platform/jet/recordset.h"
#include "services/apperror.h"
#include "services/filesteps.h"
#include "support/faultydisk.h"
#include "support/outsidewrite.h"
#include "viewer3d/f3d.h"
#include "viewerfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace {

using ViewerFixture::Container;
using ViewerFixture::Load;

QString connectionTo(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + u';';
}

class Transfer3DTest : public ViewerFixture::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        cnTemp = std::make_shared<jet::Connection>(connectionTo(bMain::sDbTemp));
        cnDati = std::make_shared<jet::Connection>(
            connectionTo(m_folder.file(QStringLiteral("BrimloData.mdb"))));
    }

    // One result of two containers and three boxes, one route leg.
    void fillResult() {
        cnTemp->Execute(QStringLiteral(
            "insert into MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
            "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT, MG07_LATOCARICO, "
            "MG07_LATOINIZIO, MG07_COSTO, MG07_PERCUSO, MG07_PESOUTILIZZATO, MG07_METRICUBI) "
            "values (4, 'C40', 1, 1, 12032, 2352, 2393, 0, 1, 1500, 62.5, 900, 12.5), "
            "(4, 'C40', 2, 2, 12032, 2352, 2393, 1, 0, 1500, 10, 100, 1.5)"));
        cnTemp->Execute(QStringLiteral(
            "insert into MG04_OPTIMIZED (MG04_ORDER, MG04_BOXCODE, MG04_CONTID_MG01, "
            "MG04_CONTNUM, MG04_CONTCOUNT, MG04_POSX, MG04_POSY, MG04_POSZ, MG04_STEPVIEWX, "
            "MG04_STEPVIEWY, MG04_LENGTH, MG04_WIDTH, MG04_HEIGHT, MG04_DESTIN, MG04_COUNTER) "
            "values (1, 'A', 4, 1, 1, 0, 0, 0, 1, 1, 1200, 800, 1000, 'MI', 7), "
            "(2, 'B', 4, 1, 1, 800, 0, 0, 2, 1, 1200, 800, 1000, 'TO', 7), "
            "(1, 'C', 4, 2, 2, 0, 1000, 2400, 3, 2, 1200, 800, 1000, NULL, 7)"));
        cnTemp->Execute(QStringLiteral(
            "insert into MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR, "
            "MG08_COUNTER, MG08_TEMPO) values (1, 'SEDE', 'MI', 12.5, 10, 7, 900)"));
    }

    // Plan 12 of 5 March 2024 with one container and one box, and another
    // plan that must not be copied.
    int fillPlan() {
        cnDati->Execute(QStringLiteral(
            "insert into PC01_HEAD (PC01_NUM, PC01_ANNO, PC01_DATAPDC) values (12, 2024, "
            "#03/05/2024#), (13, 2024, #03/06/2024#)"));
        auto head =
            cnDati->Execute(QStringLiteral("select PC01_ID from PC01_HEAD where PC01_NUM = 12"));
        const int plan = head->Fields(QStringLiteral("PC01_ID")).Value().toInt();
        for (int id : {plan, plan + 1}) {
            cnDati->Execute(
                QStringLiteral(
                    "insert into PC02_CONTAINERS (PC02_ID_PC01, PC02_CONTID_MG01, PC02_CONTNAME, "
                    "PC02_CONTNUM, PC02_CONTCOUNT, PC02_LENGTH, PC02_WIDTH, PC02_HIEGHT, "
                    "PC02_LATOCARICO, PC02_LATOINIZIO) values (%1, 3, 'C20', 1, 1, 5898, 2352, "
                    "2393, 0, 0)")
                    .arg(id));
            auto c =
                cnDati->Execute(QStringLiteral("select max(PC02_ID) as M from PC02_CONTAINERS"));
            cnDati->Execute(
                QStringLiteral(
                    "insert into PC03_BOXES (PC03_ID_PC01, PC03_ID_PC02, PC03_ORDER, "
                    "PC03_BOXCODE, PC03_CONTID_MG01, PC03_CONTNUM, PC03_CONTCOUNT, PC03_POSX, "
                    "PC03_POSY, PC03_POSZ, PC03_LENGTH, PC03_WIDTH, PC03_HEIGHT, "
                    "PC03_STEPVIEWX, PC03_STEPVIEWY) values (%1, %2, 1, 'P%1', 3, 1, 1, 0, "
                    "1200, 800, 1200, 800, 1000, 1, 1)")
                    .arg(id)
                    .arg(c->Fields(QStringLiteral("M")).Value().toInt()));
            cnDati->Execute(QStringLiteral("insert into PC04_ROUTES (PC04_ID_PC01, PC04_N, "
                                           "PC04_DA, PC04_A) values (%1, 1, 'SEDE', 'X%1')")
                                .arg(id));
        }
        return plan;
    }

    std::shared_ptr<jet::Recordset> open(jet::Connection& cn, const QString& sql) {
        auto rs = std::make_shared<jet::Recordset>();
        rs->Open(sql, cn);
        return rs;
    }

    Transfer3D::Sources sources() {
        Transfer3D::Sources s;
        s.cnTemp = cnTemp;
        s.cnDati = cnDati;
        rstOptim = open(*cnTemp, QStringLiteral("select * from [MG04_OPTIMIZED] order by "
                                                "MG04_CONTNUM asc, MG04_ORDER asc"));
        rstOptimCont = open(*cnTemp, QStringLiteral("select * from [MG07_OPTIM_CONT] order by "
                                                    "MG07_CONTCOUNT asc"));
        rstPdc = open(*cnDati, QStringLiteral("select * from [PC01_HEAD] order by PC01_ANNO "
                                              "desc, PC01_NUM asc"));
        rstPdcC = open(*cnDati, QStringLiteral("select * from [PC02_CONTAINERS]"));
        rstPdcB = open(*cnDati, QStringLiteral("select * from [PC03_BOXES]"));
        s.rstOptim = rstOptim.get();
        s.rstOptimCont = rstOptimCont.get();
        s.rstPdc = rstPdc.get();
        s.rstPdcC = rstPdcC.get();
        s.rstPdcB = rstPdcB.get();
        s.db3D = bMain::sDb3D;
        return s;
    }

    long count3D(const QString& table) {
        jet::Connection cn = db3D();
        auto rs = cn.Execute(QStringLiteral("select count(*) as N from ") + table);
        return rs->Fields(QStringLiteral("N")).Value().toLongLong();
    }

    std::shared_ptr<jet::Recordset> rows3D(const QString& sql) {
        jet::Connection cn = db3D();
        return cn.Execute(sql);
    }

    std::shared_ptr<jet::Connection> cnTemp;
    std::shared_ptr<jet::Connection> cnDati;
    std::shared_ptr<jet::Recordset> rstOptim, rstOptimCont, rstPdc, rstPdcC, rstPdcB;
    // The main window, held while the files are worked on and while a
    // plan's file is waited for.
    FakeHost host;
    f3D viewer;
};

TEST(Transfer3DStatement, PlanContainersStatementCrossesNothingAndNamesThePlan) {
    Transfer3D::Plan plan{42, 12, QDate(2024, 3, 5)};
    const QString sql = Transfer3D::statement(Transfer3D::Table::Containers, 1,
                                              QStringLiteral("/d/BrimloData3D.mdb"), plan, {});
    EXPECT_EQ(sql.toStdString(),
              "insert into MG07_OPTIM_CONT \r\n"
              "(MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, MG07_CONTCOUNT, MG07_LENGTH, "
              "MG07_WIDTH, MG07_HIEGHT, MG07_MAXWEIGHT, MG07_LATOCARICO, MG07_LATOINIZIO, "
              "MG07_COSTO, MG07_PERCUSO, MG07_KMTARIFFA, MG07_PESOUTILIZZATO, MG07_METRICUBI, "
              "MG07_COUNTER, MG07_DATA)\r\n"
              "in \"/d/BrimloData3D.mdb\" \r\n"
              "select PC02_CONTID_MG01, PC02_CONTNAME, PC02_CONTNUM, PC02_CONTCOUNT, PC02_LENGTH, "
              "PC02_WIDTH, PC02_HIEGHT, PC02_MAXWEIGHT, PC02_LATOCARICO, PC02_LATOINIZIO, "
              "PC02_COSTO, PC02_PERCUSO, PC02_KMTARIFFA, PC02_PESOUTILIZZATO, PC02_METRICUBI, "
              "'12', #03/05/2024#\r\n"
              "from PC02_CONTAINERS \r\n"
              "where PC02_ID_PC01 = 42 \r\n");
}

TEST(Transfer3DStatement, ResultStatementsHaveNoRestrictionAndTheirLiterals) {
    const struct {
        Transfer3D::Table table;
        const char* mustHave;
    } cases[] = {
        {Transfer3D::Table::Routes, "select MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR, "
                                    "MG08_COUNTER, MG08_TEMPO\r\nfrom MG08_TMPROUTE \r\n"},
        {Transfer3D::Table::Containers, "MG07_METRICUBI, 'X', #12/31/2025#\r\n"},
        {Transfer3D::Table::Boxes, "MG04_WEIGHT, MG04_COUNTER, MG04_ORIGNAME"},
    };
    for (const auto& c : cases) {
        const QString sql =
            Transfer3D::statement(c.table, 0, QStringLiteral("/d/x.mdb"), {}, QDate(2025, 12, 31));
        EXPECT_TRUE(sql.contains(QLatin1String(c.mustHave))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QLatin1String("where"))) << sql.toStdString();
    }
}

TEST(Transfer3DStatement, PlanBoxesTurnPositionsBackAndWriteRunNumberZero) {
    const QString sql = Transfer3D::statement(Transfer3D::Table::Boxes, 1,
                                              QStringLiteral("/d/x.mdb"), {7, 1, {}}, {});
    EXPECT_TRUE(sql.contains(QLatin1String("PC03_POSX, PC03_POSZ, PC03_POSY, PC03_STEPVIEWX")));
    EXPECT_TRUE(sql.contains(QLatin1String("PC03_WEIGHT, 0, PC03_ORIGNAME")));
    // The second line is the target column list.
    EXPECT_EQ(sql.section(QStringLiteral("\r\n"), 1, 1).count(QLatin1String("MG04_")), 33);
}

TEST_F(Transfer3DTest, ResultIsCopiedWithRunMarkerTodayAndFreshKeys) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(host.mostFileWorkHolds, 1) << "the window held while the files are worked on";
    EXPECT_EQ(host.fileWorkHolds, 0) << "and given back";
    EXPECT_EQ(count3D(QStringLiteral("MG07_OPTIM_CONT")), 2);
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 3);
    EXPECT_EQ(count3D(QStringLiteral("MG08_TMPROUTE")), 1);
    auto c = rows3D(QStringLiteral("select * from MG07_OPTIM_CONT order by MG07_CONTCOUNT"));
    EXPECT_EQ(c->Fields(QStringLiteral("MG07_COUNTER")).Value().toString(), QStringLiteral("X"));
    EXPECT_EQ(c->Fields(QStringLiteral("MG07_DATA")).Value().toDate(), QDate::currentDate());
    EXPECT_DOUBLE_EQ(c->Fields(QStringLiteral("MG07_PERCUSO")).Value().toDouble(), 62.5);
    EXPECT_DOUBLE_EQ(c->Fields(QStringLiteral("MG07_METRICUBI")).Value().toDouble(), 12.5);
    auto b = rows3D(QStringLiteral("select * from MG04_OPTIMIZED where MG04_BOXCODE = 'C'"));
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_POSY")).Value().toInt(), 1000);
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_POSZ")).Value().toInt(), 2400);
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_COUNTER")).Value().toInt(), 7);
    EXPECT_TRUE(b->Fields(QStringLiteral("MG04_DESTIN")).Value().isNull());
}

TEST_F(Transfer3DTest, SecondTransferReplacesTheFirst) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 3);
    EXPECT_EQ(count3D(QStringLiteral("MG07_OPTIM_CONT")), 2);
}

TEST_F(Transfer3DTest, EmptyResultGivesEmptyTables) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    cnTemp->Execute(QStringLiteral("delete from MG04_OPTIMIZED"));
    cnTemp->Execute(QStringLiteral("delete from MG07_OPTIM_CONT"));
    cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE"));
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    for (const char* table : {"MG04_OPTIMIZED", "MG07_OPTIM_CONT", "MG08_TMPROUTE"})
        EXPECT_EQ(count3D(QLatin1String(table)), 0) << table;
}

TEST_F(Transfer3DTest, PlanIsCopiedWithItsNumberDateAndEngineOrderPositions) {
    const int plan = fillPlan();
    Transfer3D::Sources s = sources();
    rstPdc->setFilter(QStringLiteral("PC01_ID = ") + QString::number(plan));
    ASSERT_TRUE(Transfer3D::run(viewer, 1, s, host));
    EXPECT_EQ(count3D(QStringLiteral("MG07_OPTIM_CONT")), 1);
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 1);
    auto c = rows3D(QStringLiteral("select * from MG07_OPTIM_CONT"));
    EXPECT_EQ(c->Fields(QStringLiteral("MG07_COUNTER")).Value().toString(), QStringLiteral("12"));
    EXPECT_EQ(c->Fields(QStringLiteral("MG07_DATA")).Value().toDate(), QDate(2024, 3, 5));
    auto b = rows3D(QStringLiteral("select * from MG04_OPTIMIZED"));
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_POSY")).Value().toInt(), 800);
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_POSZ")).Value().toInt(), 1200);
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_COUNTER")).Value().toInt(), 0);
    EXPECT_EQ(b->Fields(QStringLiteral("MG04_BOXCODE")).Value().toString(),
              QStringLiteral("P") + QString::number(plan));
    auto r = rows3D(QStringLiteral("select * from MG08_TMPROUTE"));
    EXPECT_EQ(r->Fields(QStringLiteral("MG08_A")).Value().toString(),
              QStringLiteral("X") + QString::number(plan));
}

TEST_F(Transfer3DTest, PlanModeWithoutPlanIsFalseSilentAndLeavesTheDatabaseEmpty) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    Transfer3D::Sources s = sources();
    rstPdc->setFilter(QStringLiteral("PC01_ID = -1"));
    EXPECT_FALSE(Transfer3D::run(viewer, 1, s, host));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 0);
    EXPECT_EQ(count3D(QStringLiteral("MG07_OPTIM_CONT")), 0);
}

TEST_F(Transfer3DTest, OtherModeEmptiesAndSucceeds) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    EXPECT_TRUE(Transfer3D::run(viewer, 5, sources(), host));
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 0);
}

TEST_F(Transfer3DTest, PendingGridEditsArePartOfTheCopy) {
    fillResult();
    Transfer3D::Sources s = sources();
    rstOptim->MoveFirst();
    rstOptim->Fields(QStringLiteral("MG04_BOXCODE")).setValue(QStringLiteral("EDITED"));
    rstOptimCont->Fields(QStringLiteral("MG07_CONTNAME")).setValue(QStringLiteral("NEW"));
    ASSERT_TRUE(Transfer3D::run(viewer, 0, s, host));
    EXPECT_EQ(rows3D(QStringLiteral("select count(*) as N from MG04_OPTIMIZED where "
                                    "MG04_BOXCODE = 'EDITED'"))
                  ->Fields(QStringLiteral("N"))
                  .Value()
                  .toInt(),
              1);
    EXPECT_EQ(rows3D(QStringLiteral("select count(*) as N from MG07_OPTIM_CONT where "
                                    "MG07_CONTNAME = 'NEW'"))
                  ->Fields(QStringLiteral("N"))
                  .Value()
                  .toInt(),
              1);
}

TEST_F(Transfer3DTest, LeftoverCompactionFileIsRemovedAndNoneRemains) {
    const QString leftover = bMain::sPathDati + QStringLiteral("BrimloData3D.mdb.tmp");
    {
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 3);
}

TEST_F(Transfer3DTest, FailedEmptyingStopsTheCopySoOldAndNewRowsNeverMix) {
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    {
        jet::Connection cn = db3D();
        cn.Execute(QStringLiteral("drop table MG08_TMPROUTE"));
    }
    cnTemp->Execute(QStringLiteral("update MG04_OPTIMIZED set MG04_BOXCODE = 'NEW'"));
    EXPECT_FALSE(Transfer3D::run(viewer, 0, sources(), host));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].content.contains(QLatin1String("f3D.SvuotaTabelle()")))
        << shown[0].content.toStdString();
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 3);
    EXPECT_EQ(rows3D(QStringLiteral("select count(*) as N from MG04_OPTIMIZED where "
                                    "MG04_BOXCODE = 'NEW'"))
                  ->Fields(QStringLiteral("N"))
                  .Value()
                  .toInt(),
              0);
}

// A 3D database that is missing or is no database: the viewer does not open,
// and the planner is told in Italian which file and why, once.
TEST_F(Transfer3DTest, AnUnusable3DDatabaseIsToldByNameAndNothingIsCopied) {
    fillResult();
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* cause;
    } cases[] = {
        {"missing", [] { QFile::remove(bMain::sDb3D); }, "non esiste"},
        {"not a database",
         [] {
             QFile file(bMain::sDb3D);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(4096, 'x'));
         },
         "non è un database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        c.spoil();
        EXPECT_FALSE(Transfer3D::run(viewer, 0, sources(), host));
        ASSERT_EQ(shown.size(), 1);
        const QString text = shown[0].mainInstruction + u'|' + shown[0].content;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(bMain::sDb3D))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Operation"))) << text.toStdString();
    }
}

// A table of the result that another program made anew without the columns
// the copy reads: the transfer stops, told in the planner's words naming
// the table, never in the error report with the statement.
TEST_F(Transfer3DTest, AColumnGoneFromACopiedTableStopsTheTransferInThePlannersWords) {
    fillResult();
    cnTemp->Execute(QStringLiteral("drop table MG08_TMPROUTE"));
    cnTemp->Execute(QStringLiteral("create table MG08_TMPROUTE (MG08_N DOUBLE)"));
    EXPECT_FALSE(Transfer3D::run(viewer, 0, sources(), host));
    ASSERT_EQ(shown.size(), 1);
    const QString said = shown[0].content;
    EXPECT_TRUE(said.contains(QLatin1String("MG08_TMPROUTE"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("Routine:"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("Istruzione"))) << said.toStdString();
}

// A failure in a step beside the window is told from the window's thread by
// the routine it belongs to; a failed emptying or copy gives false, a failed
// compaction lets the copy go on. The window is given back either way.
TEST_F(Transfer3DTest, AFailureBesideTheWindowIsToldFromItsThreadByItsRoutine) {
    fillResult();
    const struct {
        const char* step;
        const char* routine;
        bool filled;
        long boxes; // in the 3D database afterwards
    } cases[] = {
        {"empty 3D tables", "f3D.SvuotaTabelle()", false, 3},
        {"compact 3D database", "f3D.CompactDatabase()", true, 3},
        {"copy into 3D database", "fMain.TrasferisciDati3D()", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
        shown.clear();
        QStringList reportThreads;
        TaskDialog::setAnswerer([&](const TaskDialog::Message& m) {
            shown.append(m);
            reportThreads << (QThread::currentThread() == qApp->thread()
                                  ? QStringLiteral("window's thread")
                                  : QStringLiteral("another thread"));
            return int(TaskDialog::OkButton);
        });
        FileSteps::setProbe([&c](const QString& step) {
            if (step == QLatin1String(c.step))
                throw AppError(QStringLiteral("Errore del disco"));
        });
        const bool filled = Transfer3D::run(viewer, 0, sources(), host);
        FileSteps::setProbe({});
        EXPECT_EQ(filled, c.filled);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].content.contains(QStringLiteral("Routine: ") + QLatin1String(c.routine)))
            << shown[0].content.toStdString();
        EXPECT_TRUE(shown[0].content.contains(QLatin1String("Errore del disco")));
        EXPECT_EQ(reportThreads, QStringList{QStringLiteral("window's thread")});
        EXPECT_EQ(host.fileWorkHolds, 0) << "the window given back";
        EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), c.boxes);
        EXPECT_FALSE(QFileInfo::exists(bMain::sPathDati + QStringLiteral("BrimloData3D.mdb.tmp")));
    }
}

// The 3D database on a full disk, or the plans' file held by another
// workstation: the viewer does not open, and one box (never the error
// report) says so, naming the file and why. The window is given back.
TEST_F(Transfer3DTest, AFullDiskOrAHeldFileIsToldInOneBoxAndNothingOpens) {
    fillResult();
    const int plan = fillPlan();
    const QString dataFile = m_folder.file(QStringLiteral("BrimloData.mdb"));
    enum Fault { FullDisk, FullOnceEmptied, PlansHeld };
    const struct {
        const char* name;
        qint32 mode;
        Fault fault;
        QString names;
        const char* says;
    } cases[] = {
        {"full disk, current result", Transfer3D::CurrentResult, FullDisk, bMain::sDb3D, "è pieno"},
        {"full disk, load plan", Transfer3D::LoadPlan, FullDisk, bMain::sDb3D, "è pieno"},
        {"disk full once emptied, current result", Transfer3D::CurrentResult, FullOnceEmptied,
         bMain::sDb3D, "è pieno"},
        {"plans' file held, load plan", Transfer3D::LoadPlan, PlansHeld, dataFile,
         "è aperto in un altro programma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer3D::Sources s = sources();
        rstPdc->setFilter(QStringLiteral("PC01_ID = ") + QString::number(plan));
        // Rows left from an earlier view, so emptying the tables writes.
        ASSERT_TRUE(Transfer3D::run(viewer, Transfer3D::CurrentResult, s, host));
        shown.clear();
        bool filled = true;
        if (c.fault == PlansHeld) {
            whileWrittenFromOutside(dataFile,
                                    [&] { filled = Transfer3D::run(viewer, c.mode, s, host); });
        } else {
            FaultyDisk disk;
            const auto fill = [&] {
                disk.add(bMain::sDb3D, FaultyDisk::Full);
                disk.addPlainFiles(bMain::sDb3D, FaultyDisk::Full);
            };
            if (c.fault == FullDisk)
                fill();
            else
                FileSteps::setProbe([&](const QString& step) {
                    if (step == QLatin1String("copy into 3D database"))
                        fill();
                });
            filled = Transfer3D::run(viewer, c.mode, s, host);
            FileSteps::setProbe({});
        }
        EXPECT_FALSE(filled);
        EXPECT_EQ(host.fileWorkHolds, 0) << "the window given back";
        ASSERT_EQ(shown.size(), 1) << shown.value(1).content.toStdString();
        EXPECT_NE(shown[0].windowTitle, QStringLiteral("Attention, application error"));
        EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Vista 3D non aperta."));
        EXPECT_TRUE(shown[0].content.contains(QLatin1Char('"') + QDir::toNativeSeparators(c.names) +
                                              QLatin1Char('"')) &&
                    shown[0].content.contains(QString::fromUtf8(c.says)))
            << shown[0].content.toStdString();
    }
}

TEST_F(Transfer3DTest, DatabasePathWithQuotesAndBlanksReachesTheRightFile) {
    const QString folder = bMain::sPathDati + QStringLiteral("a \"quoted\" it's folder/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(bMain::sDb3D, folder + QStringLiteral("BrimloData3D.mdb")));
    bMain::sPathDati = folder;
    bMain::sDb3D = folder + QStringLiteral("BrimloData3D.mdb");
    fillResult();
    ASSERT_TRUE(Transfer3D::run(viewer, 0, sources(), host));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(count3D(QStringLiteral("MG04_OPTIMIZED")), 3);
}

} // namespace
