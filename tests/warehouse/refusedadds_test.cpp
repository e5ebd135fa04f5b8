// The bars' adds while the file cannot take the new row: another
// workstation reads it past the database layer's wait, holds it for itself,
// its disk is full, or the table has handed out its largest identifier. One
// notice in the planner's words names the file and why; no row is added,
// then or later, and nothing is left pending in the grid. A file held for a
// while is waited for beside the window, never on its thread.
#include "warehousewindow.h"

#include "support/exclusivehold.h"
#include "support/refusedcommit.h"

#include <optional>

namespace {

class AddFixture : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        sql("delete * from MG02_BOXES");
        sql("insert into MG02_BOXES (MG02_CODE) values ('P1'), ('P2')");
        // The article "Carica in Magazzino" turns into a pallet of its own.
        sql("delete * from MG03_GOODS");
        sql("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL) values ('A1', 'PA1')");
        reopen();
    }

    long rowsInTheFile(const QString& table) {
        return stored(QStringLiteral("select count(*) from ") + table).toLongLong();
    }

    std::shared_ptr<jet::Recordset> recordsetOf(const QString& table) {
        if (table == QLatin1String("MG01_CONTAINERS"))
            return w->rstContainers;
        if (table == QLatin1String("MG03_GOODS"))
            return w->rstArticoli;
        return w->rstBoxes;
    }
};

class RefusedAdd : public AddFixture {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

enum class Cause { FileInUse, DiskFull, IdentifiersUsedUp };

TEST_F(RefusedAdd, SaysSoInOneNoticeNamingTheFileAndAddsNothing) {
    const QString file = bMain::cnLocale->DataSource();
    const struct {
        const char* name;
        void (fMain::*command)();
        Cause cause;
        const char* table;
        const char* mainInstruction;
    } cases[] = {
        {"pallet in use", &fMain::navMagazzino_Aggiungi, Cause::FileInUse, "MG02_BOXES",
         "Impossibile aggiungere il pallet"},
        {"pallet on a full disk", &fMain::navMagazzino_Aggiungi, Cause::DiskFull, "MG02_BOXES",
         "Impossibile aggiungere il pallet"},
        {"container on a full disk", &fMain::navContainer_Aggiungi, Cause::DiskFull,
         "MG01_CONTAINERS", "Impossibile aggiungere il container"},
        {"article on a full disk", &fMain::navArticoli_Aggiungi, Cause::DiskFull, "MG03_GOODS",
         "Impossibile aggiungere l'articolo"},
        {"article's pallet in use", &fMain::navArticoli_CaricaMagazzino, Cause::FileInUse,
         "MG02_BOXES", "Impossibile aggiungere il Pallet"},
        {"article's pallet on a full disk", &fMain::navArticoli_CaricaMagazzino, Cause::DiskFull,
         "MG02_BOXES", "Impossibile aggiungere il Pallet"},
        {"article's pallet past the largest identifier", &fMain::navArticoli_CaricaMagazzino,
         Cause::IdentifiersUsedUp, "MG02_BOXES", "Impossibile aggiungere il Pallet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table);
        const long before = rowsInTheFile(table);
        ASSERT_EQ(recordsetOf(table)->RecordCount(), before);
        QStringList words{u'"' + file + u'"'};
        switch (c.cause) {
        case Cause::FileInUse:
            refused.arm(file, RefusedCommit::FileInUse);
            words << QStringLiteral("è aperto in un altro programma");
            break;
        case Cause::DiskFull:
            refused.fillUp(file);
            words << QStringLiteral("è pieno");
            break;
        case Cause::IdentifiersUsedUp:
            sql(QStringLiteral("update sqlite_sequence set seq = 9223372036854775807 "
                               "where name = '") +
                table + u'\'');
            words << table << QStringLiteral("9223372036854775807");
            break;
        }
        shown.clear();

        (w->*(c.command))();
        refused.clear();

        ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
        EXPECT_EQ(shown[0].mainInstruction, QString::fromUtf8(c.mainInstruction));
        for (const QString& expected : words)
            EXPECT_TRUE(shown[0].content.contains(expected)) << shown[0].content.toStdString();
        EXPECT_EQ(rowsInTheFile(table), before);
        EXPECT_EQ(recordsetOf(table)->RecordCount(), before);
        EXPECT_EQ(recordsetOf(table)->editMode(), jet::adEditNone);
    }
}

struct HeldCase {
    const char* name;
    void (fMain::*command)();
    const char* table;
    const char* mainInstruction;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldAdd : public AddFixture, public ::testing::WithParamInterface<HeldCase> {
protected:
    // Notes, at the first turn of the message loop, whether the window was
    // held (its grids take no click) while it answered.
    void noteTheFirstTurn() {
        QMetaObject::invokeMethod(
            w, [this] { answeredHeld = !w->gridPallet->isEnabled(); }, Qt::QueuedConnection);
    }
    std::optional<bool> answeredHeld;
};

// Another workstation holds the file for itself, reads refused too, and lets
// it go once the add waits for it: the window's thread never waits, the
// window answers, held, meanwhile, and the row is added once, without a word.
TEST_P(HeldAdd, WaitsBesideTheWindowAndAddsTheRowOnce) {
    const HeldCase& c = GetParam();
    const QString table = QLatin1String(c.table);
    const long before = rowsInTheFile(table);
    ExclusiveHold otherWorkstation(bMain::cnLocale->DataSource());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    noteTheFirstTurn();

    (w->*(c.command))();

    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_EQ(answeredHeld, std::optional<bool>(true));
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(rowsInTheFile(table), before + 1);
    EXPECT_EQ(recordsetOf(table)->RecordCount(), before + 1);
    EXPECT_EQ(recordsetOf(table)->editMode(), jet::adEditNone);
}

// Another workstation holds the file for itself past the wait: one notice
// names the file as in use, and nothing is added, also once it lets go.
TEST_P(HeldAdd, AHoldPastTheWaitIsToldInOneNoticeAndAddsNothingLater) {
    const HeldCase& c = GetParam();
    const QString table = QLatin1String(c.table);
    const QString file = bMain::cnLocale->DataSource();
    const long before = rowsInTheFile(table);
    ExclusiveHold otherWorkstation(file);
    ASSERT_TRUE(otherWorkstation.holds());

    (w->*(c.command))();
    otherWorkstation.letGo();
    QCoreApplication::processEvents();

    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(shown[0].mainInstruction, QString::fromUtf8(c.mainInstruction));
    for (const QString& expected :
         QStringList{u'"' + file + u'"', QStringLiteral("è aperto in un altro")})
        EXPECT_TRUE(shown[0].content.contains(expected)) << shown[0].content.toStdString();
    EXPECT_EQ(rowsInTheFile(table), before);
    EXPECT_EQ(recordsetOf(table)->RecordCount(), before);
    EXPECT_EQ(recordsetOf(table)->editMode(), jet::adEditNone);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, HeldAdd,
    ::testing::Values(HeldCase{"pallet", &fMain::navMagazzino_Aggiungi, "MG02_BOXES",
                               "Impossibile aggiungere il pallet"},
                      HeldCase{"container", &fMain::navContainer_Aggiungi, "MG01_CONTAINERS",
                               "Impossibile aggiungere il container"},
                      HeldCase{"article", &fMain::navArticoli_Aggiungi, "MG03_GOODS",
                               "Impossibile aggiungere l'articolo"},
                      HeldCase{"articlesPallet", &fMain::navArticoli_CaricaMagazzino, "MG02_BOXES",
                               "Impossibile aggiungere il Pallet"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
