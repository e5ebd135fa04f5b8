// The master panels' "Aggiungi" while the data file cannot take the new row:
// another workstation reads it past the database layer's wait, holds it for
// itself, or its disk is full. One notice in the planner's words names the
// file and why; no row is added, then or later, and nothing is left pending
// in the grid. A file held for a while is waited for beside the window,
// never on its thread.
#include "customerswindow.h"

#include "support/exclusivehold.h"
#include "support/refusedcommit.h"

#include <optional>

namespace {

class RefusedMasterAdd : public CustomersWindow {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

TEST_F(RefusedMasterAdd, SaysSoInOneNoticeNamingTheFileAndAddsNothing) {
    const QString file = bMain::cnDati->DataSource();
    const struct {
        const char* name;
        void (fMain::*command)();
        std::shared_ptr<jet::Recordset> fMain::*rows;
        RefusedCommit::Cause cause;
        const char* table;
        const char* mainInstruction;
    } cases[] = {
        {"customer in use", &fMain::navClienti_Aggiungi, &fMain::rstClienti,
         RefusedCommit::FileInUse, "AN04_CLIENTI", "Impossibile aggiungere il cliente"},
        {"customer on a full disk", &fMain::navClienti_Aggiungi, &fMain::rstClienti,
         RefusedCommit::DiskFull, "AN04_CLIENTI", "Impossibile aggiungere il cliente"},
        {"destination in use", &fMain::navDestinazioni_Aggiungi, &fMain::rstProvince,
         RefusedCommit::FileInUse, "AN01_DESTINATIONS", "Impossibile aggiungere la destinazione"},
        {"destination on a full disk", &fMain::navDestinazioni_Aggiungi, &fMain::rstProvince,
         RefusedCommit::DiskFull, "AN01_DESTINATIONS", "Impossibile aggiungere la destinazione"},
        {"country in use", &fMain::navNazioni_Aggiungi, &fMain::rstCountry,
         RefusedCommit::FileInUse, "AN00_COUNTRIES", "Impossibile aggiungere la nazione"},
        {"country on a full disk", &fMain::navNazioni_Aggiungi, &fMain::rstCountry,
         RefusedCommit::DiskFull, "AN00_COUNTRIES", "Impossibile aggiungere la nazione"},
        {"colour on a full disk", &fMain::navColori_Aggiungi, &fMain::rstColor,
         RefusedCommit::DiskFull, "AN03_COLORDEFAULT", "Impossibile aggiungere il colore"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table);
        jet::Recordset& rows = *(window->*c.rows);
        const long before = count(table);
        ASSERT_EQ(rows.RecordCount(), before);
        QStringList words{u'"' + file + u'"'};
        if (c.cause == RefusedCommit::FileInUse) {
            refused.arm(file, RefusedCommit::FileInUse);
            words << QStringLiteral("è aperto in un altro programma");
        } else {
            refused.fillUp(file);
            words << QStringLiteral("è pieno");
        }
        dialogs.shown.clear();

        (window->*c.command)();
        refused.clear();

        ASSERT_EQ(dialogs.shown.size(), 1) << mainTexts().join(" / ").toStdString();
        EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.mainInstruction));
        for (const QString& expected : words)
            EXPECT_TRUE(dialogs.shown[0].content.contains(expected))
                << dialogs.shown[0].content.toStdString();
        EXPECT_EQ(count(table), before);
        EXPECT_EQ(rows.RecordCount(), before);
        EXPECT_EQ(rows.editMode(), jet::adEditNone);
    }
}

struct HeldCase {
    const char* name;
    void (fMain::*command)();
    std::shared_ptr<jet::Recordset> fMain::*rows;
    const char* table;
    const char* mainInstruction;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldMasterAdd : public CustomersWindow, public ::testing::WithParamInterface<HeldCase> {
protected:
    // Notes, at the first turn of the message loop, whether the window was
    // held (its grids take no click) while it answered.
    void noteTheFirstTurn() {
        QMetaObject::invokeMethod(
            window, [this] { answeredHeld = !window->gridPallet->isEnabled(); },
            Qt::QueuedConnection);
    }
    std::optional<bool> answeredHeld;
};

// Another workstation holds the file for itself, reads refused too, and lets
// it go once the add waits for it: the window's thread never waits, the
// window answers, held, meanwhile, and the row is added once, without a word.
TEST_P(HeldMasterAdd, WaitsBesideTheWindowAndAddsTheRowOnce) {
    const HeldCase& c = GetParam();
    const QString table = QLatin1String(c.table);
    jet::Recordset& rows = *(window->*c.rows);
    const long before = count(table);
    ASSERT_EQ(rows.RecordCount(), before);
    ExclusiveHold otherWorkstation(bMain::cnDati->DataSource());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    dialogs.shown.clear();
    noteTheFirstTurn();

    (window->*c.command)();

    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_EQ(answeredHeld, std::optional<bool>(true));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(count(table), before + 1);
    EXPECT_EQ(rows.RecordCount(), before + 1);
    EXPECT_EQ(rows.editMode(), jet::adEditNone);
}

// Another workstation holds the file for itself past the wait: one notice
// names the file as in use, and nothing is added, also once it lets go.
TEST_P(HeldMasterAdd, AHoldPastTheWaitIsToldInOneNoticeAndAddsNothingLater) {
    const HeldCase& c = GetParam();
    const QString table = QLatin1String(c.table);
    const QString file = bMain::cnDati->DataSource();
    jet::Recordset& rows = *(window->*c.rows);
    const long before = count(table);
    ASSERT_EQ(rows.RecordCount(), before);
    ExclusiveHold otherWorkstation(file);
    ASSERT_TRUE(otherWorkstation.holds());
    dialogs.shown.clear();

    (window->*c.command)();
    otherWorkstation.letGo();
    QCoreApplication::processEvents();

    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    ASSERT_EQ(dialogs.shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.mainInstruction));
    for (const QString& expected :
         QStringList{u'"' + file + u'"', QStringLiteral("è aperto in un altro")})
        EXPECT_TRUE(dialogs.shown[0].content.contains(expected))
            << dialogs.shown[0].content.toStdString();
    EXPECT_EQ(count(table), before);
    EXPECT_EQ(rows.RecordCount(), before);
    EXPECT_EQ(rows.editMode(), jet::adEditNone);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, HeldMasterAdd,
    ::testing::Values(HeldCase{"customer", &fMain::navClienti_Aggiungi, &fMain::rstClienti,
                               "AN04_CLIENTI", "Impossibile aggiungere il cliente"},
                      HeldCase{"destination", &fMain::navDestinazioni_Aggiungi, &fMain::rstProvince,
                               "AN01_DESTINATIONS", "Impossibile aggiungere la destinazione"},
                      HeldCase{"country", &fMain::navNazioni_Aggiungi, &fMain::rstCountry,
                               "AN00_COUNTRIES", "Impossibile aggiungere la nazione"},
                      HeldCase{"colour", &fMain::navColori_Aggiungi, &fMain::rstColor,
                               "AN03_COLORDEFAULT", "Impossibile aggiungere il colore"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
