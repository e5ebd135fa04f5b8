// "Azzera percorso" while the pallets' file cannot take the stop numbers
// reset: another workstation holds it for itself (reads refused too) past
// the database layer's wait, or its disk is full. One box in the planner's
// words says that the route was not reset and names the file and why; the
// stop numbers, the route legs and the route pane stay as they were. A file
// held for a while is waited for beside the window, never on its thread,
// and the route then reset.
#include "warehousewindow.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"

namespace {

enum class Refusal { HeldFile, FullDisk };

void PrintTo(Refusal refusal, std::ostream* os) {
    *os << (refusal == Refusal::HeldFile ? "HeldFile" : "FullDisk");
}

class RouteReset : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        sql("delete * from MG02_BOXES");
        sql("insert into MG02_BOXES (MG02_CODE, MG02_ORDER) values ('P1', 2), ('P2', 1)");
        reopen();
        bMain::cnTemp->Execute(QStringLiteral(
            "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR) "
            "VALUES (1, 'SEDE', 'D1', 12.5, 10)"));
        w->stBar->pane(5)->setText(QStringLiteral("Percorso recuperato"));
    }

    QString pallets() const { return bMain::cnLocale->DataSource(); }

    // The stop numbers, the legs and the route pane: in the file as another
    // workstation reads it, and as the window shows them.
    QString inTheFiles() {
        QStringList said;
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        for (auto rs = otherWorkstation.Execute(
                 QStringLiteral("select MG02_ORDER from MG02_BOXES order by MG02_CODE"));
             !rs->EOF_(); rs->MoveNext())
            said << rs->Fields(0).Value().toString();
        jet::Connection work(bMain::cnTemp->ConnectionString());
        said << work.Execute(QStringLiteral("select count(*) from MG08_TMPROUTE"))
                    ->Fields(0)
                    .Value()
                    .toString();
        return said.join(u',');
    }
    QString inTheWindow() {
        QStringList said;
        const int order = w->rstBoxes->fieldIndex(QStringLiteral("MG02_ORDER"));
        for (long i = 0; i < w->rstBoxes->RecordCount(); ++i)
            said << w->rstBoxes->valueAt(i, order).toString();
        said << w->stBar->pane(5)->text();
        return said.join(u',');
    }

    FaultyDisk disk; // the disk of the files start-up opens
};

class RefusedRouteReset : public RouteReset, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedRouteReset, SaysSoInOneBoxNamingThePalletsFileAndKeepsTheRoute) {
    std::unique_ptr<ExclusiveHold> otherWorkstation;
    QString why;
    if (GetParam() == Refusal::HeldFile) {
        otherWorkstation = std::make_unique<ExclusiveHold>(pallets());
        ASSERT_TRUE(otherWorkstation->holds());
        why = QStringLiteral("è aperto in un altro programma");
    } else {
        disk.add(pallets(), FaultyDisk::Full);
        why = QStringLiteral("è pieno");
    }

    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    QCoreApplication::processEvents();
    if (otherWorkstation) {
        EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
    }
    otherWorkstation.reset();
    disk.makeRoom(pallets());

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(shown[0].windowTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Percorso non azzerato."));
    for (const QString& words : QStringList{u'"' + pallets() + u'"', why})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("2,1,1"));
    EXPECT_EQ(inTheWindow(), QStringLiteral("2,1,Percorso recuperato"));
}

// Each held case waits out the layer's busy time-out once, beside the
// window.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedRouteReset,
                         ::testing::Values(Refusal::HeldFile, Refusal::FullDisk),
                         ::testing::PrintToStringParamName());

// Another workstation holds the pallets' file until the command waits for
// it: the wait is beside the window, the window's thread never waits,
// nobody is told anything and the route is reset.
TEST_F(RouteReset, WaitsForAHeldFileBesideTheWindowThenResetsTheRoute) {
    ExclusiveHold otherWorkstation(pallets());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();

    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    otherWorkstation.letGo();

    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("0,0,0"));
    EXPECT_EQ(inTheWindow(), QStringLiteral("0,0,Nessun percorso"));
}

} // namespace
