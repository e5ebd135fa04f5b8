// "Vista 3D" of the result and of a load plan, pressed on the ribbon of the
// main window: the emptying, the compaction and the copy into the 3D
// database run beside the window, which answers under the busy pointer with
// its grids held; a close pressed meanwhile waits for the viewer to close;
// the 3D database holds the shown rows and nothing of the opening before.
#include "mainwindowfixture.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "support/stepsnoted.h"
#include "viewer3d/f3d.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ViewCase {
    const char* name;
    const char* command;
    const char* counter; // MG07_COUNTER of every container copied; empty: the plan's number
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerCommand : public MainWindowFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    // A result of two containers with three boxes and one route leg.
    void writeResult() {
        jet::Connection& work = *bMain::cnTemp;
        work.Execute(QStringLiteral(
            "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
            "MG07_CONTCOUNT, MG07_LENGTH, MG07_WIDTH, MG07_HIEGHT) VALUES "
            "(1, 'Bilico', 1, 1, 13600, 2450, 2700), (1, 'Bilico', 2, 2, 13600, 2450, 2700)"));
        work.Execute(QStringLiteral(
            "INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT, "
            "MG04_ORDER, MG04_BOXCODE, MG04_POSX, MG04_POSY, MG04_POSZ, MG04_LENGTH, "
            "MG04_WIDTH, MG04_HEIGHT, MG04_STEPVIEWX, MG04_STEPVIEWY) VALUES "
            "(1, 1, 1, 1, 'A', 0, 0, 0, 1200, 800, 1000, 1, 1), "
            "(1, 1, 1, 2, 'B', 800, 0, 0, 1200, 800, 1000, 2, 1), "
            "(1, 2, 2, 1, 'C', 0, 0, 0, 1200, 800, 1000, 1, 1)"));
        work.Execute(
            QStringLiteral("INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER) "
                           "VALUES (1, 'SEDE', 'MI', 12.5)"));
        window->InizialieRecordsetOptim();
    }

    // What an earlier opening left in the 3D database.
    void leaveAnEarlierOpening() {
        jet::Connection earlier(bMain::oFunction->GetStringConnection(bMain::sDb3D));
        earlier.Execute(QStringLiteral(
            "INSERT INTO MG04_OPTIMIZED (MG04_CONTNUM, MG04_ORDER, MG04_BOXCODE) VALUES "
            "(9, 1, 'EARLIER')"));
        earlier.Execute(QStringLiteral(
            "INSERT INTO MG07_OPTIM_CONT (MG07_CONTNUM, MG07_CONTNAME, MG07_COUNTER) VALUES "
            "(9, 'Earlier', 'E')"));
    }

    // "table: values" of the 3D database, in the order of the query.
    static QStringList rows3D(const QString& sql) {
        jet::Connection viewer(bMain::oFunction->GetStringConnection(bMain::sDb3D));
        QStringList rows;
        for (auto rs = viewer.Execute(sql); !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int f = 0; f < rs->Fields().Count(); ++f)
                values << rs->Fields(f).Value().toString();
            rows << values.join(u'|');
        }
        return rows;
    }
};

TEST_P(ViewerCommand, TheCopyRunsBesideTheAnsweringWindowAndTheViewerShowsIt) {
    const ViewCase& c = GetParam();
    writeResult();
    window->btnOptimCreaPDC_Click();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    const QString planNumber =
        window->rstPdc->Fields(QStringLiteral("PC01_NUM")).Value().toString();
    leaveAnEarlierOpening();

    // Looked at, and the close box pressed, while each step works.
    QStringList busyPointer;
    QStringList gridsHeld;
    QStringList progressMoving;
    QString hint;
    const QStringList steps = {QStringLiteral("empty 3D tables"),
                               QStringLiteral("compact 3D database"),
                               QStringLiteral("copy into 3D database")};
    StepsNoted noted(steps, [&](const QString& step) {
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            busyPointer << step;
        if (!window->gridOptim->isEnabled() && !window->gridPdc->isEnabled())
            gridsHeld << step;
        // No share of the work can be told: the bar moves on its own.
        if (window->prgPane->isBusy())
            progressMoving << step;
        if (step == steps.last()) {
            window->close();
            hint = window->stBar->pane(0)->text();
        }
    });
    // The viewer, once shown, is closed as the planner would.
    QStringList viewersShown;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* viewer = qobject_cast<f3D*>(QApplication::activeModalWidget())) {
            viewersShown << QString::number(
                viewer->rst3Dcontainer ? viewer->rst3Dcontainer->RecordCount() : -1);
            viewer->close();
        }
    });
    closer.start();
    execute(QString::fromLatin1(c.command));
    closer.stop();

    QStringList besideTheWindow;
    for (const QString& step : steps)
        besideTheWindow << step + QStringLiteral(", the window answering");
    EXPECT_EQ(noted.runs(), besideTheWindow);
    EXPECT_EQ(busyPointer, steps);
    EXPECT_EQ(gridsHeld, steps);
    EXPECT_EQ(progressMoving, steps);
    EXPECT_FALSE(window->prgPane->isBusy());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(viewersShown, QStringList{QStringLiteral("2")});
    const QString counter = *c.counter ? QString::fromLatin1(c.counter) : planNumber;
    EXPECT_EQ(rows3D(QStringLiteral("SELECT MG07_CONTNAME, MG07_CONTNUM, MG07_COUNTER FROM "
                                    "MG07_OPTIM_CONT ORDER BY MG07_CONTCOUNT")),
              QStringList(
                  {QStringLiteral("Bilico|1|") + counter, QStringLiteral("Bilico|2|") + counter}));
    EXPECT_EQ(
        rows3D(QStringLiteral("SELECT MG04_BOXCODE, MG04_CONTNUM, MG04_POSX FROM "
                              "MG04_OPTIMIZED ORDER BY MG04_CONTNUM, MG04_ORDER")),
        QStringList({QStringLiteral("A|1|0"), QStringLiteral("B|1|800"), QStringLiteral("C|2|0")}));
    EXPECT_EQ(rows3D(QStringLiteral("SELECT MG08_DA, MG08_A FROM MG08_TMPROUTE")),
              QStringList{QStringLiteral("SEDE|MI")});
    EXPECT_FALSE(QFileInfo::exists(bMain::sPathDati + QStringLiteral("BrimloData3D.mdb.tmp")));

    EXPECT_EQ(hint,
              QStringLiteral("Il programma verrà chiuso al termine dell'operazione in corso."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->Terminated()) << "the close waits for the viewer";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Terminated()) << "then it closes as usual";
}

INSTANTIATE_TEST_SUITE_P(Views, ViewerCommand,
                         ::testing::Values(ViewCase{"result", "ID_VISUAL3D", "X"},
                                           ViewCase{"plan", "ID_VISUALIZZA3D", ""}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
