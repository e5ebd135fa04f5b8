// The master panels' "Aggiungi" while the data file cannot take the new row:
// another workstation reads it past the database layer's wait, or its disk
// is full. One notice in the planner's words names the file and why; no row
// is added, and nothing is left pending in the grid.
#include "customerswindow.h"

#include "support/refusedcommit.h"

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

} // namespace
