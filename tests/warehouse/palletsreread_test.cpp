// The pallets panel's commands that read the pallets again, after another
// workstation changed the pallets table's columns (a newer copy of the
// program upgrading the shared file) and its pallets, before a command or
// while it runs: the grid shows what the file holds, at once and at every
// later command.
#include "warehousewindow.h"

#include "platform/jet/rowsapart.h"
#include "support/exclusivehold.h"
#include "support/outsidewrite.h"
#include "warehouse/warehousecolumns.h"

#include <ostream>
#include <string>

namespace {

namespace Col = WarehouseColumns::Pallet;

class PalletsReread : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        grid = w->gridPallet;
        fill();
    }

    // Four pallets, P1 to P4, the quantity of each its number, read anew.
    void fill() {
        sql("delete * from MG02_BOXES");
        for (int i = 1; i <= 4; ++i)
            sql(QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) values "
                               "('P%1', 'Pallet %1', %1)")
                    .arg(i));
        reopen();
        ASSERT_EQ(grid->rowCountShown(), 4);
    }

    // The grid's rows, "code:description:quantity".
    QString gridRows() const {
        QStringList rows;
        for (int row = 0; row < grid->rowCountShown(); ++row)
            rows << grid->cellText(row, Col::Codice) + u':' +
                        grid->cellText(row, Col::Descrizione) + u':' +
                        grid->cellText(row, Col::Qta);
        return rows.join(u',');
    }

    DataGrid* grid = nullptr;
};

struct CommandCase {
    const char* name;
    const char* button;
    bool duringTheRead;
    const char* shown; // after the change
    const char* later; // after P1 was renamed too
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnAddedElsewhere : public PalletsReread,
                             public ::testing::WithParamInterface<CommandCase> {};

// Another workstation adds a column to the pallets, renames one and deletes
// another, before the command or while the command reads the pallets again
// apart from the window; later it renames a second one, and the command
// runs again.
TEST_P(ColumnAddedElsewhere, TheCommandShowsWhatTheFileHoldsAndSoDoesTheNext) {
    const CommandCase& c = GetParam();
    const char* const change = "ALTER TABLE MG02_BOXES ADD COLUMN MG02_LOTTO LONG; "
                               "UPDATE MG02_BOXES SET MG02_NAME = 'altro' WHERE MG02_CODE = 'P2'; "
                               "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'";
    if (c.duringTheRead) {
        // Written elsewhere first, so that the command reads every pallet
        // again; the first part of that read has the whole table, and the
        // change comes after it.
        writeFromOutside(bMain::sDbLocale, "UPDATE MG02_BOXES SET MG02_VALORE = 1");
        int parts = 0;
        jet::RowsApart::setBetweenParts([&](long) {
            if (++parts == 1)
                writeFromOutside(bMain::sDbLocale, change);
        });
        clickBar(w->navMagazzino, c.button);
        jet::RowsApart::setBetweenParts({});
        EXPECT_GE(parts, 1) << "the pallets were read apart from the window";
    } else {
        writeFromOutside(bMain::sDbLocale, change);
        clickBar(w->navMagazzino, c.button);
    }
    EXPECT_EQ(gridRows(), QLatin1String(c.shown));
    writeFromOutside(bMain::sDbLocale,
                     "UPDATE MG02_BOXES SET MG02_NAME = 'ancora' WHERE MG02_CODE = 'P1'");
    clickBar(w->navMagazzino, c.button);
    EXPECT_EQ(gridRows(), QLatin1String(c.later));
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ColumnAddedElsewhere,
    ::testing::Values(CommandCase{"AzzeraPercorso", "cmdAzzeraOrdinamento", false,
                                  "P1:Pallet 1:1,P2:altro:2,P4:Pallet 4:4",
                                  "P1:ancora:1,P2:altro:2,P4:Pallet 4:4"},
                      CommandCase{"AzzeraPercorsoChangedDuringItsRead", "cmdAzzeraOrdinamento",
                                  true, "P1:Pallet 1:1,P2:altro:2,P4:Pallet 4:4",
                                  "P1:ancora:1,P2:altro:2,P4:Pallet 4:4"},
                      CommandCase{"Zero", "cmdZero", false,
                                  "P1:Pallet 1:0,P2:altro:0,P4:Pallet 4:0",
                                  "P1:ancora:0,P2:altro:0,P4:Pallet 4:0"},
                      CommandCase{"SelTutti", "cmdSelAll", false,
                                  "P1:Pallet 1:1,P2:altro:2,P4:Pallet 4:4",
                                  "P1:ancora:1,P2:altro:2,P4:Pallet 4:4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another workstation holds the file while "Zero" waits to write it, adds a
// pallet, renames one and deletes another, and commits during the wait; the
// second time it also adds a column to the pallets. Every pallet the file
// then holds has quantity 0, and the grid shows each of them, the new one
// too.
TEST_F(PalletsReread, ZeroShowsThePalletsAnotherWorkstationWroteDuringItsWait) {
    const struct {
        const char* name;
        const char* writes;
    } cases[] = {
        {"pallets written",
         "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) VALUES ('P5', 'Pallet 5', 5); "
         "UPDATE MG02_BOXES SET MG02_NAME = 'altro' WHERE MG02_CODE = 'P2'; "
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'"},
        // The column stays: this case comes last.
        {"a column added and pallets written",
         "ALTER TABLE MG02_BOXES ADD COLUMN MG02_LOTTO LONG; "
         "INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) VALUES ('P5', 'Pallet 5', 5); "
         "UPDATE MG02_BOXES SET MG02_NAME = 'altro' WHERE MG02_CODE = 'P2'; "
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        shown.clear();
        {
            ExclusiveHold otherWorkstation(bMain::cnLocale->DataSource());
            ASSERT_TRUE(otherWorkstation.holds());
            ASSERT_TRUE(otherWorkstation.commitOnceWaitedOffTheWindowsThread(c.writes));

            clickBar(w->navMagazzino, "cmdZero");

            EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
        }
        EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
        EXPECT_EQ(stored("select count(*) from MG02_BOXES where MG02_QTA = 0").toInt(), 4);
        EXPECT_EQ(gridRows(),
                  QStringLiteral("P1:Pallet 1:0,P2:altro:0,P4:Pallet 4:0,P5:Pallet 5:0"));
    }
}

} // namespace
