// "Azzera percorso" while a file cannot take it: the pallets' file (the stop
// numbers) or the work database (the route legs) that another workstation
// holds for itself (reads refused too) past the database layer's wait, or
// whose disk is full. One box in the planner's words says that the route was
// not reset and names the file and why; the stop numbers, the route legs and
// the route pane stay as they were, and the next reset, once the file takes
// writes, resets them. A commit of the pallets refused once the legs are
// gone is said as it is. A file held for a while is waited for beside the
// window, never on its thread, and the route then reset.
#include "warehousewindow.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"
#include "support/refusedcommit.h"

namespace {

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
};

// A file that refuses the reset: which one, and how.
struct RefusalCase {
    const char* name;
    bool work; // the work database, else the pallets' file
    bool held; // another workstation holds it, else its disk is full
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRouteReset : public RouteReset, public ::testing::WithParamInterface<RefusalCase> {
protected:
    FaultyDisk disk; // the disk of the files start-up opens
};

TEST_P(RefusedRouteReset, SaysSoInOneBoxNamingTheFileAndKeepsTheRoute) {
    const RefusalCase& c = GetParam();
    const QString file = c.work ? bMain::cnTemp->DataSource() : pallets();
    std::unique_ptr<ExclusiveHold> otherWorkstation;
    if (c.held) {
        otherWorkstation = std::make_unique<ExclusiveHold>(file);
        ASSERT_TRUE(otherWorkstation->holds());
    } else {
        disk.add(file, FaultyDisk::Full);
    }

    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    QCoreApplication::processEvents();
    if (otherWorkstation) {
        EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
    }
    otherWorkstation.reset();
    disk.makeRoom(file);

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(shown[0].windowTitle, QStringLiteral("Attenzione"));
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Percorso non azzerato."));
    for (const QString& words :
         QStringList{u'"' + file + u'"', c.held ? QStringLiteral("è aperto in un altro programma")
                                                : QStringLiteral("è pieno")})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("2,1,1"));
    EXPECT_EQ(inTheWindow(), QStringLiteral("2,1,Percorso recuperato"));

    // The file takes writes again: the next reset is done, nothing said.
    shown.clear();
    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("0,0,0"));
    EXPECT_EQ(inTheWindow(), QStringLiteral("0,0,Nessun percorso"));
}

// Each held case waits out the layer's busy time-out once, beside the
// window.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedRouteReset,
                         ::testing::Values(RefusalCase{"HeldPallets", false, true},
                                           RefusalCase{"FullPallets", false, false},
                                           RefusalCase{"HeldWorkDatabase", true, true},
                                           RefusalCase{"FullWorkDatabase", true, false}),
                         ::testing::PrintToStringParamName());

// The pallets' commit refused by a full disk once the legs' is done: the
// legs are gone and the route pane says so, the stop numbers stay in the
// file and in the grid, and the box says exactly that.
class PartlyRefusedRouteReset : public RouteReset {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

TEST_F(PartlyRefusedRouteReset, SaysTheLegsWentAndTheStopNumbersStayed) {
    refused.arm(pallets(), RefusedCommit::DiskFull, QStringLiteral("MG02_BOXES"));
    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    ASSERT_TRUE(refused.came());
    refused.clear();

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Percorso azzerato solo in parte."));
    for (const QString& words :
         QStringList{u'"' + pallets() + u'"', QStringLiteral("è pieno"),
                     QStringLiteral("Il percorso calcolato è stato eliminato")})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("2,1,0"));
    EXPECT_EQ(inTheWindow(), QStringLiteral("2,1,Nessun percorso"));

    shown.clear();
    clickBar(w->navMagazzino, "cmdAzzeraOrdinamento");
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(inTheFiles(), QStringLiteral("0,0,0"));
}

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
