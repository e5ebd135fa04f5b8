// The bar buttons that write every container, the master panels' "Elimina"
// and the company card's save, while the data file cannot take the write: another workstation
// holds it for itself (reads refused too) past the database layer's wait,
// or its disk is full. One notice in the planner's words says what was not
// done and names the file and why; the file and the window keep their rows,
// also once the hold ends, and the window's thread never waits for the file.
// The pallets' "Sel. tutti" and "Desel. tutti", which read the file, keep
// the planner's selection the same way while it is held, and the moves of a
// master panel reached for the first time, whose rows are read then, move
// nothing.
#include "warehousewindow.h"

#include "platform/grid/datagrid.h"
#include "services/cfunction.h"
#include "services/errorreport.h"
#include "support/exclusivehold.h"
#include "support/faultydisk.h"
#include "warehouse/warehousecolumns.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The two ways the data file refuses the write; the suite pairs each bar command with both, so
// every case runs once against a held file and once against a full disk.
enum class Refusal { HeldFile, FullDisk };

// A click on the button of a grid's bar found by its object name.
void clickButton(QWidget* bar, const char* button) {
    // The button is found by object name among all descendants of the bar; if none matches, the
    // fatal assertion returns from this helper only, and the calling test goes on unless it checks
    // for the failure.
    auto* target = bar->findChild<Trackpane::NavButton*>(QString::fromLatin1(button));
    ASSERT_NE(target, nullptr) << button;
    QTest::mouseClick(target, Qt::LeftButton);
}

// One bar command and what its refusal must look like: the notice's main instruction, the sentence
// saying what was not done, and a query whose result must be the same before and after.
struct BarCase {
    const char* name;
    // The planner's click on the command's button.
    void (*press)(fMain& w);
    // A member pointer to the recordset the window shows for this command, dereferenced on the
    // window to compare its RecordCount before and after.
    std::shared_ptr<jet::Recordset> fMain::*rows;
    const char* mainInstruction;
    const char* notDone;
    // What the command would change, as another workstation reads it.
    const char* state;
};

// Lets gtest name the case by its name in failure output instead of printing the struct's bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedBarCommand : public WarehouseWindow,
                          public ::testing::WithParamInterface<std::tuple<BarCase, Refusal>> {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // Even identifiers become available and odd ones not, and every quantity becomes 3, so
        // select-all, deselect-all and zeroing would each change the state query's result if they
        // got through.
        sql("update MG01_CONTAINERS set MG01_DISPONIBILE = (MG01_ID % 2 = 0), MG01_QTA = 3");
        // One customer and one destination, so the two Elimina cases have a row to delete.
        sql("insert into AN04_CLIENTI (AN04_CODICE) values ('C1')");
        sql("insert into AN01_DESTINATIONS (AN01_CODE) values ('D1')");
        // Reopened after the inserts, so the window's recordsets read the rows just written.
        reopen();
    }

    QString file() const { return bMain::cnLocale->DataSource(); }

    // Reads through its own connection, made from the same connection string, so the answer
    // reflects the file and not the window's recordsets; it returns the first field of the first
    // row as text, for example the comma-joined availability flags.
    QString inTheFile(const char* query) {
        jet::Connection otherWorkstation(bMain::cnLocale->ConnectionString());
        return otherWorkstation.Execute(QString::fromLatin1(query))->Fields(0).Value().toString();
    }

    // Is given the full-disk fault per case; makeRoom undoes it at the end of the test.
    FaultyDisk disk; // the disk of the files start-up opens
};

TEST_P(RefusedBarCommand, SaysWhatWasNotDoneInOneNoticeAndChangesNothingLater) {
    const auto& [c, refusal] = GetParam();
    const QString before = inTheFile(c.state);
    // Taken before the refusal is set up, so the later comparison measures only what the command
    // did.
    const long shownBefore = (w->*c.rows)->RecordCount();
    // Created only in the HeldFile case; the pointer also tells the code after the press whether
    // there is a hold to check and release.
    std::unique_ptr<ExclusiveHold> otherWorkstation;
    QString why;
    if (refusal == Refusal::HeldFile) {
        otherWorkstation = std::make_unique<ExclusiveHold>(file());
        ASSERT_TRUE(otherWorkstation->holds());
        why = QStringLiteral("è aperto in un altro programma");
    } else {
        disk.add(file(), FaultyDisk::Full);
        why = QStringLiteral("è pieno");
    }

    // The command returns to the test while the file is still held, or the disk still full; the
    // first processEvents runs whatever the command queued to the event loop.
    c.press(*w);
    QCoreApplication::processEvents();
    if (otherWorkstation) {
        EXPECT_FALSE(otherWorkstation->waitedOnTheWindowsThread());
        // Released only after the press has been handled, so the command meets the hold throughout
        // and any work it left waiting would run after this point.
        otherWorkstation->letGo();
    }
    // Called in both cases; with room made and the hold gone, the second processEvents gives any
    // deferred write the chance to happen, and the checks below show it did not.
    disk.makeRoom(file());
    QCoreApplication::processEvents();

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    // The notice must be the planner-facing one, not a window carrying the generic error report's
    // title.
    EXPECT_NE(shown[0].windowTitle, QLatin1String(ErrorReport::kTitle));
    EXPECT_EQ(shown[0].mainInstruction, QString::fromUtf8(c.mainInstruction));
    for (const QString& words :
         QStringList{QString::fromUtf8(c.notDone), u'"' + file() + u'"', why})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    EXPECT_EQ(inTheFile(c.state), before);
    EXPECT_EQ((w->*c.rows)->RecordCount(), shownBefore);
}

// Each entry presses the real button on the bar, or for the company card edits a field and saves,
// and names the query that reads the state the command would change.
const BarCase kCommands[] = {
    {"everyContainerAvailable", [](fMain& w) { clickButton(w.navContainer, "cmdSelAll"); },
     &fMain::rstContainers, "Disponibilità non cambiata.",
     "I container non sono stati resi tutti disponibili",
     "select group_concat(MG01_DISPONIBILE) from MG01_CONTAINERS"},
    {"noContainerAvailable", [](fMain& w) { clickButton(w.navContainer, "cmdDeselAll"); },
     &fMain::rstContainers, "Disponibilità non cambiata.",
     "I container non sono stati resi tutti non disponibili",
     "select group_concat(MG01_DISPONIBILE) from MG01_CONTAINERS"},
    {"containerQuantitiesZero", [](fMain& w) { clickButton(w.navContainer, "cmdZero"); },
     &fMain::rstContainers, "Quantità non azzerate.",
     "Le quantità dei container non sono state azzerate",
     "select group_concat(MG01_QTA) from MG01_CONTAINERS"},
    {"customerDeleted", [](fMain& w) { clickButton(w.navClienti, "cmdDel"); }, &fMain::rstClienti,
     "Eliminazione non eseguita.", "Il cliente non è stato eliminato.",
     "select count(*) from AN04_CLIENTI"},
    {"destinationDeleted", [](fMain& w) { clickButton(w.navDestinazioni, "cmdDel"); },
     &fMain::rstProvince, "Eliminazione non eseguita.", "La destinazione non è stata eliminata.",
     "select count(*) from AN01_DESTINATIONS"},
    {"countryDeleted", [](fMain& w) { clickButton(w.navNazioni, "cmdDel"); }, &fMain::rstCountry,
     "Eliminazione non eseguita.", "La nazione non è stata eliminata.",
     "select count(*) from AN00_COUNTRIES"},
    {"colourDeleted", [](fMain& w) { clickButton(w.navColori, "cmdDel"); }, &fMain::rstColor,
     "Eliminazione non eseguita.", "Il colore non è stato eliminato.",
     "select count(*) from AN03_COLORDEFAULT"},
    {"companyCardSaved",
     [](fMain& w) {
         // A new company name gives the save something to write; the state query reads exactly
         // this column.
         w.txtDestRagSoc->setText(QStringLiteral("Nuova ragione sociale"));
         w.cmdDestSalva->click();
     },
     &fMain::rstAziende, "Dati dell'azienda non salvati.",
     "I dati dell'azienda non sono stati salvati", "select AN05_RAGSOC from AN05_AZIENDE"},
};

// Each held case waits out the layer's busy time-out once, beside the
// window.
INSTANTIATE_TEST_SUITE_P(Bars, RefusedBarCommand,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::Values(Refusal::HeldFile,
                                                              Refusal::FullDisk)),
                         [](const auto& info) {
                             // The case name plus the refusal, for example
                             // "countryDeleted_FullDisk", keeps the names of the sixteen instances
                             // apart.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Refusal::HeldFile ? "_HeldFile"
                                                                                  : "_FullDisk");
                         });

struct SelectionCase {
    const char* name;
    const char* button;
    const char* notDone;
    // Pallets selected once the command is done.
    double selectedAfter;
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldPalletSelection : public WarehouseWindow,
                            public ::testing::WithParamInterface<SelectionCase> {
protected:
    // Three pallets, the second one selected by the planner.
    void SetUp() override {
        WarehouseWindow::SetUp();
        sql("delete * from MG02_BOXES");
        for (int i = 1; i <= 3; ++i)
            sql(QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_QTA) values ('P%1', 1)")
                    .arg(i));
        reopen();
        // A click on the code cell, then on the availability cell of the second row, selects that
        // pallet, which the assertion below checks as a count of 1.
        clickCell(w->gridPallet, 1, WarehouseColumns::Pallet::Codice);
        clickCell(w->gridPallet, 1, WarehouseColumns::Pallet::Disp);
        ASSERT_EQ(selected(), 1.0);
    }
    // Counted from the window's selection dictionary, the same source the command changes.
    double selected() { return cFunction().GetTotPalletSelezionati(w->dicMagSel.get()); }
};

TEST_P(HeldPalletSelection, StillHeldKeepsTheSelectionAndSaysSoInOneNotice) {
    const SelectionCase& c = GetParam();
    ExclusiveHold otherWorkstation(bMain::cnLocale->DataSource());
    ASSERT_TRUE(otherWorkstation.holds());
    // The hold is still there when the command returns; it is released only afterwards, so the
    // command must give up and report.
    clickButton(w->navMagazzino, c.button);
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    otherWorkstation.letGo();
    QCoreApplication::processEvents();

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_NE(shown[0].windowTitle, QLatin1String(ErrorReport::kTitle));
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Selezione non cambiata."));
    for (const QString& words :
         QStringList{QString::fromUtf8(c.notDone), u'"' + bMain::cnLocale->DataSource() + u'"',
                     QStringLiteral("è aperto in un altro programma")})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    // Both the counted selection and the grid's cell must still show the single pallet the planner
    // chose.
    EXPECT_EQ(selected(), 1.0);
    EXPECT_TRUE(w->gridPallet->cellValue(1, WarehouseColumns::Pallet::Disp).toBool());
}

TEST_P(HeldPalletSelection, LetGoWhileWaitedForTheCommandIsDone) {
    const SelectionCase& c = GetParam();
    ExclusiveHold otherWorkstation(bMain::cnLocale->DataSource());
    ASSERT_TRUE(otherWorkstation.holds());
    // The hold ends as soon as the command waits for it away from the window's thread, so the
    // command completes: no notice is shown, and the count reaches selectedAfter.
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    clickButton(w->navMagazzino, c.button);
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    EXPECT_EQ(selected(), c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Pallets, HeldPalletSelection,
    ::testing::Values(SelectionCase{"selectAll", "cmdSelAll",
                                    "I pallet non sono stati selezionati tutti", 3.0},
                      SelectionCase{"deselectAll", "cmdDeselAll",
                                    "I pallet non sono stati deselezionati tutti", 0.0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) {
        return std::string(info.param.name);
    });

struct FirstMoveCase {
    const char* name;
    // Member pointers to the panel's bar and to its recordset, dereferenced on the window for the
    // current parameter.
    Trackpane::NavBar* fMain::*bar;
    std::shared_ptr<jet::Recordset> fMain::*rows;
};

void PrintTo(const FirstMoveCase& c, std::ostream* os) {
    *os << c.name;
}

// A master panel whose rows are not read yet: its first move reads them.
class HeldFirstMove : public WarehouseWindow, public ::testing::WithParamInterface<FirstMoveCase> {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // One row in each master table, so a successful first read gives a RecordCount of 1.
        sql("insert into AN04_CLIENTI (AN04_CODICE) values ('C1')");
        sql("insert into AN01_DESTINATIONS (AN01_CODE) values ('D1')");
        reopen();
    }
    // The panel's recordset for the current parameter; the tests check rowsRead() on it to tell
    // whether the first move read the rows.
    jet::Recordset& rows() { return *(w->*GetParam().rows); }
    // The file comes from the connection this recordset uses, so the hold falls on the very file
    // the first move has to read.
    QString file() { return w->ConnectionOf(&rows())->DataSource(); }
    void pressNext() {
        clickButton(w->*GetParam().bar, "cmdAvanti");
        // Runs the work the click queued before the test looks at the notices and the rows.
        QCoreApplication::processEvents();
    }
};

TEST_P(HeldFirstMove, StillHeldMovesNothingAndSaysSoInOneNotice) {
    // The first move must be what reads the rows; if they were already read, the test would prove
    // nothing.
    ASSERT_FALSE(rows().rowsRead());
    ExclusiveHold otherWorkstation(file());
    ASSERT_TRUE(otherWorkstation.holds());
    pressNext();
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    otherWorkstation.letGo();

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(" / ").toStdString();
    EXPECT_NE(shown[0].windowTitle, QLatin1String(ErrorReport::kTitle));
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Righe non lette."));
    for (const QString& words :
         QStringList{u'"' + file() + u'"', QStringLiteral("è aperto in un altro programma")})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    // The failed read must leave the panel unread, so a later move tries the read again.
    EXPECT_FALSE(rows().rowsRead());
}

TEST_P(HeldFirstMove, LetGoWhileWaitedForTheRowsAreReadAndShown) {
    ASSERT_FALSE(rows().rowsRead());
    ExclusiveHold otherWorkstation(file());
    ASSERT_TRUE(otherWorkstation.holds());
    // Released once the read waits off the window's thread, so the move completes with the rows in
    // place.
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    pressNext();
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(" / ").toStdString();
    ASSERT_TRUE(rows().rowsRead());
    EXPECT_EQ(rows().RecordCount(), 1);
    // With one row, the next move goes past it and comes back, so the recordset is not left at
    // end-of-file.
    EXPECT_FALSE(rows().EOF_()) << "a move past the last row comes back to it";
}

INSTANTIATE_TEST_SUITE_P(
    MasterPanels, HeldFirstMove,
    ::testing::Values(FirstMoveCase{"customers", &fMain::navClienti, &fMain::rstClienti},
                      FirstMoveCase{"destinations", &fMain::navDestinazioni, &fMain::rstProvince}),
    [](const ::testing::TestParamInfo<FirstMoveCase>& info) {
        // The case name, "customers" or "destinations", becomes the suffix of the test's name.
        return std::string(info.param.name);
    });

} // namespace
