// The route's writes refused at their commit: another workstation reads the
// file past the database layer's wait, or its disk is full. The new stop
// numbers of an ordering and the legs of a route page are stored all or not
// at all: the file keeps the earlier ones, one box in the planner's words
// says that nothing was saved, and the next try stores them.
#include "routesfixture.h"
#include "support/refusedcommit.h"

namespace {

class RefusedRoute : public RoutesFixture,
                     public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    // The one message shown is the error report of `routine`, which says
    // that nothing of the file's transaction was saved.
    // One box in the planner's words, never the application-error report.
    void expectToldNothingSaved(const QString& file) {
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].windowTitle, QStringLiteral("Attenzione"));
        const QString said = dialogs.shown[0].content;
        EXPECT_FALSE(said.contains(QStringLiteral("Routine:"))) << said.toStdString();
        for (const QString& words :
             QStringList{u'"' + file + u'"', RefusedCommit::layerSays(GetParam()),
                         RefusedCommit::nothingSaved()})
            EXPECT_TRUE(said.contains(words)) << said.toStdString();
    }
    // The first column of `sql` as another workstation reads the file.
    static QStringList onDisk(const jet::Connection& program, const QString& sql) {
        jet::Connection otherWorkstation(program.ConnectionString());
        QStringList values;
        for (auto rows = otherWorkstation.Execute(sql); !rows->EOF_(); rows->MoveNext())
            values << rows->Fields(0).Value().toString();
        return values;
    }

    RefusedCommit refused; // watches the connections start-up opens
};

TEST_P(RefusedRoute, AnOrderingKeepsTheEarlierStopNumbers) {
    setCompany(45.0, 9.0, QStringLiteral("Sede"));
    addDestination(QStringLiteral("FAR"), 45.0, 9.3);
    addDestination(QStringLiteral("NEAR"), 45.0, 9.1);
    select({addPallet(QStringLiteral("FAR")), addPallet(QStringLiteral("NEAR"))});
    const QString numbers = QStringLiteral("select MG02_ORDER from MG02_BOXES order by MG02_ID");
    const QString file = pallets().DataSource();
    refused.arm(file, GetParam());
    window->navMagazzino->OrdinaDestinazioni();
    ASSERT_TRUE(refused.came());
    refused.clear();

    expectToldNothingSaved(file);
    EXPECT_EQ(onDisk(pallets(), numbers), (QStringList{"0", "0"}));
    EXPECT_TRUE(window->navMagazzino->DisplayOrderMaps());
    EXPECT_EQ(refused.writesRefused(
                  &pallets(), QStringLiteral("UPDATE MG01_CONTAINERS SET MG01_QTA = MG01_QTA")),
              QString());

    dialogs.shown.clear();
    window->navMagazzino->OrdinaDestinazioni();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(onDisk(pallets(), numbers), (QStringList{"2", "1"}));
}

TEST_P(RefusedRoute, ARoutePageKeepsTheEarlierLegs) {
    setCompany(45.5, 9.2, QStringLiteral("Ditta"));
    addDestination(QStringLiteral("D001"), 45.1, 9.6);
    addDestination(QStringLiteral("D002"), 44.9, 10.1);
    select({addPallet(QStringLiteral("D001"), 1), addPallet(QStringLiteral("D002"), 2)});
    window->optCalcoloPercorso[0]->setChecked(true);
    jet::Connection& work = *bMain::cnTemp;
    work.Execute(QStringLiteral("insert into MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, "
                                "MG08_KM_AIR, MG08_TEMPO) values (1, 'A', 'B', 0, 11, 0)"));
    const QString legs = QStringLiteral("select MG08_A from MG08_TMPROUTE order by MG08_N");
    refused.arm(work.DataSource(), GetParam());
    window->ViewPercorsoSuMappa();
    ASSERT_TRUE(refused.came());
    refused.clear();

    expectToldNothingSaved(work.DataSource());
    EXPECT_EQ(onDisk(work, legs), QStringList{"B"});
    EXPECT_TRUE(opened.isEmpty()) << "no page is opened for legs that were not saved";
    EXPECT_FALSE(window->TimerFunction->isActive());
    EXPECT_EQ(refused.writesRefused(
                  &work, QStringLiteral("UPDATE MG08_TMPROUTE SET MG08_KM_AIR = MG08_KM_AIR")),
              QString());

    dialogs.shown.clear();
    window->ViewPercorsoSuMappa();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
    EXPECT_EQ(onDisk(work, legs), (QStringList{"D001", "D002"}));
    EXPECT_EQ(opened.size(), 1);
    window->TimerFunction->stop();
}

// Each case of a file in use waits out the layer's busy time-out once.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedRoute,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

} // namespace
