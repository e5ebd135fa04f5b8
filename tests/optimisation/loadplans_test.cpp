// Load plans made from the current result: numbering per year (also when two
// workstations race on one shared file), what is copied, a failure that
// leaves nothing behind (a refusal named by the file that refused), the plan
// grids' checks of typed values, and the commands on a plan that another
// workstation deleted.
#include "mainwindowfixture.h"

#include "navbar/navbarmini.h"
#include "optimisation/loadplannumber.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/field.h"
#include "reports/loadlist.h"
#include "services/cfunction.h"
#include "support/exclusivehold.h"
#include "support/refusedcommit.h"
#include "viewer3d/f3d.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

#include <thread>

namespace {

double num(jet::Recordset& rs, const char* field) {
    return rs.Fields(QString::fromLatin1(field)).Value().toDouble();
}

long count(jet::Connection& connection, const QString& sql) {
    auto rs = connection.Execute(sql);
    return rs->Fields(0).Value().toLongLong();
}

class LoadPlans : public MainWindowFixture {
protected:
    // A result of two containers (costs 1000 and empty) with three boxes,
    // and two route legs, one with an apostrophe and an empty distance.
    void writeResult() {
        jet::Connection& work = *bMain::cnTemp;
        work.Execute(QStringLiteral(
            "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
            "MG07_CONTCOUNT, MG07_COSTO, MG07_PERCUSO) VALUES (1, 'Bilico', 1, 1, 1000, 55.5), "
            "(1, 'Bilico', 2, 2, NULL, 20)"));
        work.Execute(QStringLiteral(
            "INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT, "
            "MG04_ORDER, MG04_BOXCODE, MG04_POSX, MG04_POSY, MG04_POSZ, MG04_VALORE) VALUES "
            "(1, 1, 1, 1, 'A', 10, 20, 30, 5), (1, 1, 1, 2, 'B', 0, 0, 0, NULL), "
            "(1, 2, 2, 3, 'C', 0, 0, 0, 1)"));
        work.Execute(QStringLiteral(
            "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR) "
            "VALUES (1, 'SEDE', 'D''ORO', 12.5, 10), (2, 'D''ORO', 'X', NULL, 3)"));
        window->InizialieRecordsetOptim();
    }
    jet::Connection& plans() { return *bMain::cnDati; }

    // One box says that the plan was not created and why, naming `file`,
    // and no plan is stored: nothing of it on disk, none in the plan lists.
    void expectNotCreated(const QString& file, RefusedCommit::Cause cause) {
        ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.first().content.toStdString();
        const TaskDialog::Message& told = dialogs.shown[0];
        EXPECT_EQ(told.mainInstruction, QStringLiteral("Piano di carico non creato."));
        for (const QString& words :
             QStringList{u'"' + file + u'"', cause == RefusedCommit::FileInUse
                                                 ? QStringLiteral("è aperto in un altro programma")
                                                 : QStringLiteral("è pieno")})
            EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
        EXPECT_FALSE(told.content.contains(QStringLiteral("Routine")))
            << told.content.toStdString();
        jet::Connection otherWorkstation(plans().ConnectionString());
        for (const char* table : {"PC01_HEAD", "PC02_CONTAINERS", "PC03_BOXES", "PC04_ROUTES"})
            EXPECT_EQ(count(otherWorkstation, QStringLiteral("SELECT COUNT(*) FROM ") + table), 0)
                << table;
        EXPECT_EQ(window->rstPdc->RecordCount(), 0);
        EXPECT_EQ(window->rstPdcC->RecordCount(), 0);
        EXPECT_FALSE(window->bCreazionePdc);
        EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
        EXPECT_TRUE(window->btnOptimCreaPDC->isEnabled());
    }
};

TEST_F(LoadPlans, EachCreationStoresTheResultUnderTheNextNumber) {
    writeResult();
    const long workRowsBefore =
        count(*bMain::cnTemp, QStringLiteral("SELECT COUNT(*) FROM MG04_OPTIMIZED"));

    // The creation turns the message loop: meanwhile the plan grids and
    // their bar take no edit that the plan's transaction would carry.
    bool plansWaited = false;
    QTimer::singleShot(0, window, [&] {
        plansWaited = !window->gridPdc->isEnabled() && !window->navPdc->isEnabled();
    });
    window->btnOptimCreaPDC_Click();
    EXPECT_TRUE(plansWaited);
    EXPECT_TRUE(window->gridPdc->isEnabled());
    window->btnOptimCreaPDC_Click();

    const int year = QDate::currentDate().year();
    auto heads = plans().Execute(QStringLiteral("SELECT * FROM PC01_HEAD ORDER BY PC01_NUM"));
    ASSERT_EQ(heads->RecordCount(), 2);
    for (int n = 1; n <= 2; ++n, heads->MoveNext()) {
        EXPECT_EQ(num(*heads, "PC01_NUM"), n);
        EXPECT_EQ(num(*heads, "PC01_ANNO"), year);
        EXPECT_EQ(num(*heads, "PC01_COSTOSPED"), 1000) << "an empty cost adds 0";
        const QString id = heads->Fields(QStringLiteral("PC01_ID")).Value().toString();
        EXPECT_EQ(count(plans(), "SELECT COUNT(*) FROM PC02_CONTAINERS WHERE PC02_ID_PC01 = " + id),
                  2);
        EXPECT_EQ(count(plans(), "SELECT COUNT(*) FROM PC03_BOXES WHERE PC03_ID_PC01 = " + id), 3);
        EXPECT_EQ(count(plans(), "SELECT COUNT(*) FROM PC04_ROUTES WHERE PC04_ID_PC01 = " + id), 2);
    }
    // Y and Z cross over into the plan's axes; empty values as the Part of
    // the copy says: a box value becomes 0, a leg distance stays empty.
    auto box = plans().Execute(QStringLiteral("SELECT * FROM PC03_BOXES WHERE PC03_BOXCODE = 'A'"));
    EXPECT_EQ(num(*box, "PC03_POSY"), 30);
    EXPECT_EQ(num(*box, "PC03_POSZ"), 20);
    auto emptyValue = plans().Execute(
        QStringLiteral("SELECT PC03_VALORE FROM PC03_BOXES WHERE PC03_BOXCODE = 'B'"));
    EXPECT_EQ(emptyValue->Fields(0).Value(), QVariant(0.0).toDouble());
    EXPECT_EQ(count(plans(), "SELECT COUNT(*) FROM PC04_ROUTES WHERE PC04_A = 'D''ORO'"), 2);
    EXPECT_EQ(count(plans(), "SELECT COUNT(*) FROM PC04_ROUTES WHERE PC04_KM_TER IS NULL"), 2);

    // The result is untouched; the window is back to normal with the newest
    // plan first and current.
    EXPECT_EQ(count(*bMain::cnTemp, QStringLiteral("SELECT COUNT(*) FROM MG04_OPTIMIZED")),
              workRowsBefore);
    EXPECT_FALSE(window->bCreazionePdc);
    EXPECT_EQ(window->gridOptim->dataSource(), window->rstOptim.get());
    EXPECT_EQ(num(*window->rstPdc, "PC01_NUM"), 2);
    EXPECT_EQ(window->rstPdcC->RecordCount(), 2);
}

// Pallet ids beyond 2^53, where decimal numbers no longer hold every whole
// one: the plan keeps each box's pallet by its own id, and so do the plan's
// grid and the plan's copy into the 3D database; its load list counts both.
TEST_F(LoadPlans, PalletIdsBeyondTheDigitsOfADecimalAreKeptExactly) {
    const QStringList pallets = {QStringLiteral("9007199254740993"),
                                 QStringLiteral("9007199254740992")};
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, "
                       "MG07_CONTNUM, MG07_CONTCOUNT) VALUES (1, 'Bilico', 1, 1)"));
    bMain::cnTemp->Execute(
        QStringLiteral("INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, "
                       "MG04_CONTCOUNT, MG04_ORDER, MG04_BOXCODE, MG04_BOXID_MG02) VALUES "
                       "(1, 1, 1, 1, 'A', %1), (1, 1, 1, 2, 'B', %2)")
            .arg(pallets[0], pallets[1]));
    window->InizialieRecordsetOptim();
    window->btnOptimCreaPDC_Click();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();

    const auto idsOf = [](jet::Connection& cn, const QString& sql) {
        QStringList ids;
        for (auto rs = cn.Execute(sql); !rs->EOF_(); rs->MoveNext())
            ids << QString::number(rs->Fields(0).Value().toLongLong());
        return ids;
    };
    EXPECT_EQ(idsOf(plans(), QStringLiteral("SELECT PC03_BOXID_MG02 FROM PC03_BOXES ORDER BY "
                                            "PC03_ORDER")),
              pallets);
    QStringList shown;
    jet::Recordset& planBoxes = *window->rstPdcB;
    for (planBoxes.MoveFirst(); !planBoxes.EOF_(); planBoxes.MoveNext())
        shown << QString::number(
            planBoxes.Fields(QStringLiteral("PC03_BOXID_MG02")).Value().toLongLong());
    EXPECT_EQ(shown, pallets);

    ASSERT_TRUE(window->TrasferisciDati3D(1));
    f3D::Release();
    jet::Connection viewer(bMain::oFunction->GetStringConnection(bMain::sDb3D));
    EXPECT_EQ(idsOf(viewer, QStringLiteral("SELECT MG04_BOXID_MG02 FROM MG04_OPTIMIZED ORDER BY "
                                           "MG04_ORDER")),
              pallets);

    const long plan = window->rstPdc->Fields(QStringLiteral("PC01_ID")).Value().toInt();
    QStringList listed;
    for (auto rs = plans().Execute(Reports::loadListSql(false, plan)); !rs->EOF_(); rs->MoveNext())
        listed << rs->Fields(QStringLiteral("CODICE")).Value().toString() + u'=' +
                      rs->Fields(QStringLiteral("QTA")).Value().toString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("A=1"), QStringLiteral("B=1")}));
}

// A plan another workstation deleted after the plan list was read: the load
// list, the 3D view and the route each say that it is gone, in the words a
// delete of it uses, and open nothing.
TEST_F(LoadPlans, APlanDeletedOnAnotherWorkstationIsSaidGoneByEachCommand) {
    writeResult();
    window->btnOptimCreaPDC_Click();
    ASSERT_FALSE(window->rstPdc->EOF_());
    jet::Connection otherWorkstation(plans().ConnectionString());
    otherWorkstation.Execute(QStringLiteral("DELETE FROM PC01_HEAD"));

    // A window that opens anyway is noted and closed, so the test fails
    // rather than waits for a planner.
    QStringList opened;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start();
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"load list",
         [&] {
             window->StampaListaDiCaricoDaPDC();
         }},
        {"3D view",
         [&] {
             window->showViewer3D(1);
         }},
        {"route",
         [&] {
             window->VisualPercorsoPDC();
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        opened.clear();
        c.run();
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
        EXPECT_EQ(dialogs.shown.size(), 1);
        const TaskDialog::Message told = dialogs.shown.value(0);
        EXPECT_TRUE(told.mainInstruction.contains(QStringLiteral("non esiste più")))
            << told.mainInstruction.toStdString();
        EXPECT_TRUE(told.content.contains(QStringLiteral("eliminato da un altro utente")))
            << told.content.toStdString();
    }
    EXPECT_EQ(f3D::Existing(), nullptr);
}

// "Elimina tutti" of the plans bar deletes beside the window, which
// answers held as during any file work; every plan goes with its
// containers, boxes and legs, and the three plan grids show none.
TEST_F(LoadPlans, DeletingEveryPlanRunsWhileTheWindowAnswersHeld) {
    writeResult();
    window->btnOptimCreaPDC_Click();
    window->btnOptimCreaPDC_Click();
    ASSERT_EQ(window->rstPdc->RecordCount(), 2);
    ASSERT_GT(window->rstPdcB->RecordCount(), 0);
    DialogRecorder yes(TaskDialog::YesButton);
    bool held = false;
    QMetaObject::invokeMethod(
        window, [&] { held = !window->gridPdc->isEnabled() && !window->navPdc->isEnabled(); },
        Qt::QueuedConnection);
    window->navPdc_EliminaTutti();
    EXPECT_TRUE(held) << "the window answered, held, while the plans were deleted";
    for (const char* table : {"PC01_HEAD", "PC02_CONTAINERS", "PC03_BOXES", "PC04_ROUTES"})
        EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM ") + table), 0) << table;
    for (jet::Recordset* rs : {window->rstPdc.get(), window->rstPdcC.get(), window->rstPdcB.get()})
        EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(window->gridPdc->rowCountShown(), 0);
    EXPECT_EQ(window->gridPdcB->rowCountShown(), 0);
    EXPECT_TRUE(window->gridPdc->isEnabled());
    ASSERT_EQ(yes.shown.size(), 1) << yes.shown.last().mainInstruction.toStdString();
    EXPECT_EQ(yes.shown[0].mainInstruction, QStringLiteral("Eliminazione Piani di Carico."));
}

TEST_F(LoadPlans, AnEmptyResultMakesAHeadAndStillCopiesTheLegs) {
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A) VALUES (1, 'SEDE', 'D1')"));
    window->InizialieRecordsetOptim();
    window->btnOptimCreaPDC_Click();
    auto head = plans().Execute(QStringLiteral("SELECT * FROM PC01_HEAD"));
    ASSERT_EQ(head->RecordCount(), 1);
    EXPECT_EQ(num(*head, "PC01_COSTOSPED"), 0);
    EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC04_ROUTES")), 1);
}

// A failure part-way (here the route table is gone) leaves no plan at all,
// and the plan lists show none.
TEST_F(LoadPlans, AFailureLeavesNoPartialPlan) {
    writeResult();
    plans().Execute(QStringLiteral("DROP TABLE PC04_ROUTES"));
    window->btnOptimCreaPDC_Click();
    EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC01_HEAD")), 0);
    EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC02_CONTAINERS")), 0);
    EXPECT_EQ(window->rstPdc->RecordCount(), 0);
    EXPECT_EQ(window->rstPdcC->RecordCount(), 0);
    EXPECT_FALSE(window->bCreazionePdc);
    EXPECT_EQ(window->gridOptimCont->dataSource(), window->rstOptimCont.get());
}

// The plan's commit refused by the file: another workstation reads it past
// the layer's wait, or its disk is full. No plan is stored, one box in the
// planner's words says that the plan was not saved and why, naming the
// file (never the error report), the plan lists show none, and the file
// takes writes again: the next creation stores plan 1.
class RefusedLoadPlan : public LoadPlans,
                        public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

TEST_P(RefusedLoadPlan, StoresNothingAndSaysSo) {
    writeResult();
    const QString file = plans().DataSource();
    refused.arm(file, GetParam());
    window->btnOptimCreaPDC_Click();
    ASSERT_TRUE(refused.came());
    refused.clear();

    expectNotCreated(file, GetParam());
    EXPECT_EQ(refused.writesRefused(
                  &plans(), QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_QTA = MG01_QTA")),
              QString());

    dialogs.shown.clear();
    window->btnOptimCreaPDC_Click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    jet::Connection otherWorkstation(plans().ConnectionString());
    auto heads = otherWorkstation.Execute(QStringLiteral("SELECT PC01_NUM FROM PC01_HEAD"));
    ASSERT_EQ(heads->RecordCount(), 1);
    EXPECT_EQ(num(*heads, "PC01_NUM"), 1);
    EXPECT_EQ(count(otherWorkstation, QStringLiteral("SELECT COUNT(*) FROM PC03_BOXES")), 3);
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedLoadPlan,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

// A disk full before the plan's first row: the same one box, no plan.
class LoadPlanOnAFullDisk : public LoadPlans {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

TEST_F(LoadPlanOnAFullDisk, StoresNothingAndSaysSoOnce) {
    writeResult();
    const QString file = plans().DataSource();
    refused.fillUp(file);
    window->btnOptimCreaPDC_Click();
    refused.clear();
    expectNotCreated(file, RefusedCommit::DiskFull);
}

// The work database, whose route legs the plan takes, held by another
// program past the layer's wait: the same one box, naming the work database
// (not the plans' file, which took every write), and no plan; once the work
// database is free, the next creation stores plan 1 with its legs.
TEST_F(LoadPlans, AHeldWorkDatabaseIsNamedAndNoPlanStored) {
    writeResult();
    {
        ExclusiveHold otherProgram(bMain::sDbTemp);
        ASSERT_TRUE(otherProgram.holds());
        window->btnOptimCreaPDC_Click();
    }
    expectNotCreated(bMain::sDbTemp, RefusedCommit::FileInUse);

    dialogs.shown.clear();
    window->btnOptimCreaPDC_Click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC01_HEAD")), 1);
    EXPECT_EQ(count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC04_ROUTES")), 2);
}

// Two workstations on one shared file count and store at the same moment:
// the write lock taken before counting gives them different numbers.
TEST_F(LoadPlans, TwoConnectionsRacingGetTwoNumbers) {
    const QString connection =
        bMain::oFunction->GetStringConnection(dataFolder() + "BrimloData.mdb");
    std::vector<double> numbers(2);
    auto create = [&](int i) {
        jet::Connection mine(connection);
        for (int round = 0; round < 20; ++round) {
            mine.BeginTrans();
            const double n = LoadPlanNumber::next(mine, 2030);
            std::this_thread::yield();
            mine.Execute(
                QStringLiteral("INSERT INTO PC01_HEAD (PC01_NUM, PC01_ANNO) VALUES (%1, 2030)")
                    .arg(n));
            mine.CommitTrans();
            numbers[i] = n;
        }
    };
    std::thread first(create, 0), second(create, 1);
    first.join();
    second.join();
    EXPECT_EQ(
        count(plans(), QStringLiteral("SELECT COUNT(*) FROM PC01_HEAD WHERE PC01_ANNO = 2030")),
        40);
    EXPECT_EQ(count(plans(),
                    QStringLiteral(
                        "SELECT COUNT(DISTINCT PC01_NUM) FROM PC01_HEAD WHERE PC01_ANNO = 2030")),
              40);
}

// Typed values the plan list refuses, each with a message and nothing stored.
TEST_F(LoadPlans, TypedDatesAndDuplicateNumbersAreRefused) {
    writeResult();
    window->btnOptimCreaPDC_Click();
    window->btnOptimCreaPDC_Click();
    window->rstPdc->MoveFirst(); // plan 2
    struct Case {
        int column;
        QVariant typed;
        bool refused;
    };
    for (const Case& c :
         {Case{5, QStringLiteral("domani"), true}, Case{5, QStringLiteral("12/03/2026"), false},
          Case{1, 1, true}, Case{1, 7, false}, Case{1, QStringLiteral("abc"), true}}) {
        const int shownBefore = int(dialogs.shown.size());
        QVariant value = c.typed;
        bool cancel = false;
        window->gridPdc_BeforeColUpdate(c.column, &value, &cancel);
        EXPECT_EQ(cancel, c.refused) << c.column << ' ' << c.typed.toString().toStdString();
        EXPECT_EQ(int(dialogs.shown.size()) > shownBefore, c.refused);
    }
}

TEST_F(LoadPlans, ARefusedPlanNumberSaysSoOnlyOnceTheGridHasStoredIt) {
    writeResult();
    window->btnOptimCreaPDC_Click();
    window->btnOptimCreaPDC_Click();
    QTableView* view = window->gridPdc->view();
    const QModelIndex number = view->model()->index(0, 1); // plan 2
    for (const char* typed : {"abc", "1"}) {               // no number; the number of plan 1
        view->setCurrentIndex(number);
        view->edit(number);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << typed;
        editor->setText(QString::fromLatin1(typed));
        const int shownBefore = int(dialogs.shown.size());
        // A dialog opened while the view stores its editor's text would run
        // the view's events inside that store.
        emit view->itemDelegate()->commitData(editor);
        EXPECT_EQ(int(dialogs.shown.size()), shownBefore) << typed;
        QCoreApplication::processEvents();
        EXPECT_EQ(int(dialogs.shown.size()), shownBefore + 1) << typed;
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(window->rstPdc->Fields(QStringLiteral("PC01_NUM")).Value().toInt(), 2);
}

TEST_F(LoadPlans, ResultAndPlanGridsShowNumbersWholeAndToTheRight) {
    const struct {
        const char* name;
        DataGrid* grid;
    } grids[] = {{"gridOptimCont", window->gridOptimCont},
                 {"gridOptim", window->gridOptim},
                 {"gridPdc", window->gridPdc},
                 {"gridPdcC", window->gridPdcC},
                 {"gridPdcB", window->gridPdcB}};
    for (const auto& g : grids) {
        const QFontMetrics metrics(g.grid->font());
        for (int c = 0; c < g.grid->columnCount(); ++c) {
            const DataGridColumn* column = g.grid->column(c);
            if (!column->isVisible())
                continue;
            SCOPED_TRACE(std::string(g.name) + " " + column->caption().toStdString());
            EXPECT_GT(column->width(), metrics.horizontalAdvance(column->caption()));
            const QString format = column->numberFormat();
            const bool number = format == u"General Number" || format.startsWith(u'0');
            EXPECT_EQ(bool(column->alignment() & Qt::AlignRight), number);
            // A five-digit value of the column's format is not cut.
            if (format.startsWith(u'0')) {
                const QString sample = QLocale().toString(
                    12345.0, 'f',
                    format.contains(u'.') ? int(format.size() - format.indexOf(u'.') - 1) : 0);
                EXPECT_GT(column->width(), metrics.horizontalAdvance(sample));
            }
        }
    }
}

} // namespace
