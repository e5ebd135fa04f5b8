// The ribbon's filter combos: their items, the load-plan filter with its
// checked year and quoted customer, and plans stored after the first fill.
#include "platform/commandbars/ribbonbar.h"
#include "reports/statsfilter.h"
#include "reportsfixture.h"
#include "services/apperror.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The fixture adds nothing to ReportsFixture. Each test stores the plans it needs through
// storePlans or run.
class FiltersTest : public ReportsFixture {};

// Plans of two years stored before the program starts.
class PlansAtStartTest : public ReportsFixture {
protected:
    void prepare() override {
        // A separate connection writes straight into the data file and is closed before the
        // program starts reading it. It stores one plan of 2023 and two of 2024.
        jet::Connection data(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                             dataFolder() + QStringLiteral("BrimloData.mdb;"));
        data.Execute(QStringLiteral("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM) "
                                    "VALUES (1, 2023, 1), (2, 2024, 1), (3, 2024, 2)"));
        data.Close();
    }
};

TEST_F(PlansAtStartTest, ThePlanListShowsTheYearTheComboShowsFromTheStart) {
    // The year combo starts on the newest stored year, so the plan list holds only the two 2024
    // plans, with plan 3 as the current row.
    ASSERT_EQ(window->cmdPdcAnno->text(), QStringLiteral("2024"));
    EXPECT_EQ(window->rstPdc->RecordCount(), 2);
    EXPECT_EQ(window->gridPdc->rowCountShown(), 2);
    EXPECT_EQ(window->rstPdc->Fields(QStringLiteral("PC01_ID")).Value().toInt(), 3);
    // A reopening of the data keeps the list in step with the combo.
    window->InizialieRecordset();
    // The count staying at 2 after the reopen shows the year filter was applied again.
    EXPECT_EQ(window->rstPdc->RecordCount(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(FiltersTest, TheFillOffersStoredYearsAndCustomersAndTheCalendar) {
    storePlans();
    run("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM) VALUES (4, 2023, 1)");
    // AddVociPdcFilter sets bVociPdcCaricate, so it is cleared to force a fresh fill. The years
    // then come newest first, each listed once.
    window->bVociPdcCaricate = false;
    window->AddVociPdcFilter();
    ASSERT_TRUE(window->bVociPdcCaricate);
    EXPECT_EQ(window->cmdPdcAnno->items(), QStringList({"2024", "2023"}));
    EXPECT_EQ(window->cmbStatsAnno->items(), QStringList({"2024", "2023"}));
    EXPECT_EQ(window->cmdPdcAnno->text(), QStringLiteral("2024"));
    EXPECT_EQ(window->cmdPdcClienti->items(), QStringList({"Tutti", "O'Hara", "C1"}));
    EXPECT_EQ(window->cmdPdcClienti->text(), QStringLiteral("Tutti"));
    // The month and day combos list 12 and 31 entries and start on today's date.
    EXPECT_EQ(window->cmbStatsMese->listCount(), 12);
    EXPECT_EQ(window->cmbStatsGiorno->listCount(), 31);
    EXPECT_EQ(window->cmbStatsMese->text(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(window->cmbStatsGiorno->text(), QString::number(QDate::currentDate().day()));
}

TEST_F(FiltersTest, PdcFilterChecksTheYearAndQuotesTheCustomer) {
    struct Case {
        const char* year;
        const char* customer;
        const char* filter; // null: refused
    };
    // "Tutti" or an empty customer adds no customer clause, and a customer without a year gets no
    // "and". The apostrophe is doubled, so "O'Hara" becomes 'O''Hara'. A year that is not a
    // number, such as "2024 or 1=1", throws AppError. Each filter begins with a space.
    const Case cases[] = {
        {"2024", "Tutti", " PC01_ANNO = 2024"},
        {"2024", "", " PC01_ANNO = 2024"},
        {"2024", "O'Hara", " PC01_ANNO = 2024 and PC01_CODICE_AN04 = 'O''Hara'"},
        {"", "C1", " PC01_CODICE_AN04 = 'C1'"},
        {"", "Tutti", ""},
        {"2024 or 1=1", "Tutti", nullptr},
    };
    for (const Case& c : cases) {
        const QString year = QString::fromLatin1(c.year);
        const QString customer = QString::fromLatin1(c.customer);
        if (c.filter)
            EXPECT_EQ(Reports::pdcFilter(year, customer), QString::fromLatin1(c.filter)) << c.year;
        else
            EXPECT_THROW(Reports::pdcFilter(year, customer), AppError) << c.year;
    }
}

TEST_F(FiltersTest, ChoosingACustomerWithAnApostropheFiltersThePlanList) {
    storePlans();
    // Requery makes the stored plans visible to the list before the combos are filled.
    window->rstPdc->Requery();
    window->bVociPdcCaricate = false;
    window->AddVociPdcFilter();
    struct Case {
        const char* customer;
        QList<int> plans;
    };
    const Case cases[] = {{"O'Hara", {2}}, {"C1", {1}}, {"Tutti", {3, 2, 1}}};
    for (const Case& c : cases) {
        // List indexes start at 1 while indexOf starts at 0. "O'Hara", second in the items,
        // therefore becomes list index 2.
        window->cmdPdcClienti->setListIndex(
            int(window->cmdPdcClienti->items().indexOf(QString::fromLatin1(c.customer))) + 1);
        // Running the combo's command applies the chosen customer as the ribbon would.
        execute(QStringLiteral("ID_PDC_FILTER_CLIENTE"), CommandBarControl::ComboBox);
        // Walked by position: the plan list steps back onto its last row when
        // moved past it, so it never rests at its end.
        QList<int> shown;
        // AbsolutePosition counts from 1, so rows 1 through RecordCount cover the whole filtered
        // list.
        for (long row = 1; row <= window->rstPdc->RecordCount(); ++row) {
            window->rstPdc->setAbsolutePosition(row);
            shown << window->rstPdc->Fields(QStringLiteral("PC01_ID")).Value().toInt();
        }
        EXPECT_EQ(shown, c.plans) << c.customer;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(FiltersTest, APlanStoredAfterTheFillIsOfferedAtTheNextNotification) {
    // With no plans stored, the fill offers only the current year and only "Tutti".
    window->bVociPdcCaricate = false;
    window->AddVociPdcFilter();
    const QString thisYear = QString::number(QDate::currentDate().year());
    ASSERT_EQ(window->cmdPdcAnno->items(), QStringList({thisYear}));
    ASSERT_EQ(window->cmdPdcClienti->items(), QStringList({"Tutti"}));

    const QString next = QString::number(QDate::currentDate().year() + 1);
    run(QStringLiteral("INSERT INTO PC01_HEAD (PC01_ID, PC01_ANNO, PC01_NUM, PC01_CODICE_AN04) "
                       "VALUES (7, %1, 1, 'NEW')")
            .arg(next));
    // The notification refills the combos from the stored plans. The current year, which has no
    // plan, drops out of the year lists.
    window->CmdBars_ControlNotify();
    EXPECT_EQ(window->cmdPdcAnno->items(), QStringList({next}));
    EXPECT_EQ(window->cmbStatsAnno->items(), QStringList({next}));
    EXPECT_EQ(window->cmdPdcClienti->items(), QStringList({"Tutti", "NEW"}));
    // The year chosen before is no longer offered: the newest is chosen.
    EXPECT_EQ(window->PdcFiltra(), QStringLiteral(" PC01_ANNO = ") + next);
}

// The user empties the year, month and day texts on the ribbon itself and the
// print then covers every year, month and day.
TEST_F(FiltersTest, TheStatisticsTextsCanBeEmptiedOnTheRibbon) {
    storePlans();
    window->AddVociPdcFilter();
    ASSERT_TRUE(window->bVociPdcCaricate);
    for (CommandBarControl* control :
         {window->cmbStatsAnno, window->cmbStatsMese, window->cmbStatsGiorno}) {
        // widgetOf maps the ribbon control to its combo widget. Only an editable combo has a line
        // edit the user can clear.
        auto* combo = qobject_cast<QComboBox*>(window->CmdBars->ribbonBar()->widgetOf(control));
        ASSERT_NE(combo, nullptr) << control->id();
        ASSERT_NE(combo->lineEdit(), nullptr) << control->id() << " takes no typed text";
        ASSERT_FALSE(control->text().isEmpty()) << control->id();
        // Selecting all and deleting clears the text as a user would, and the control's text must
        // follow the line edit.
        combo->lineEdit()->selectAll();
        combo->lineEdit()->del();
        EXPECT_EQ(control->text(), QString()) << control->id();
        EXPECT_EQ(combo->currentText(), QString()) << control->id();
    }
    // With the year, month and day all empty, the container statistics print opens and lists 8
    // rows without showing any dialog.
    const PrintedReport report = printed([&] { window->StampaStatisticheContainer(); });
    EXPECT_TRUE(report.shown);
    EXPECT_EQ(report.rows.size(), 8);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A month typed again is the month item.
    auto* month =
        qobject_cast<QComboBox*>(window->CmdBars->ribbonBar()->widgetOf(window->cmbStatsMese));
    // Typing "3" into the emptied month selects item 3, because list indexes start at 1.
    month->lineEdit()->insert(QStringLiteral("3"));
    EXPECT_EQ(window->cmbStatsMese->text(), QStringLiteral("3"));
    EXPECT_EQ(window->cmbStatsMese->listIndex(), 3);
}

} // namespace
