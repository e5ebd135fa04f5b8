// The two statistics prints over plans whose figures are worked out by hand:
// trip numbers, percentages, cost shares, kilometres, goods values,
// subtotal lines, row bands, the empty-result message and checked filters;
// the lines made beside the window, their failures told from its thread.
#include "platform/commandbars/statusbarpane.h"
#include "platform/jet/recordset.h"
#include "reports/planstatistics.h"
#include "reportsfixture.h"
#include "services/apperror.h"
#include "services/filesteps.h"
#include "support/stepsnoted.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

class StatisticsTest : public ReportsFixture {};

TEST_F(StatisticsTest, PlanStatisticsNumberTripsPerNameAndDayAndBandEachContainer) {
    storePlans();
    chooseDates(QStringLiteral("2024"), QStringLiteral("3"), QString());
    const PrintedReport report = printed([&] { window->StampaStatistichePdC_CUSTOM(); });
    ASSERT_TRUE(report.shown);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(report.title, QStringLiteral("Stampa Statistiche PdC"));
    EXPECT_EQ(report.splitCaption, QStringLiteral("Statistiche PdC"));
    EXPECT_EQ(report.captions.first(), QStringLiteral("Data sped."));
    // Date, container, trip, % use, cost, box, qty, % volume, % used,
    // cost per box, pieces, cost per piece, customer.
    const QList<QStringList> expected = {
        {"05/03/2024", "TIR 13.6", "1", "% 80,123", "1000", "A", "3", "% 7,500", "% 9,300",
         "12,34567", "10", "1,23457", "Rossi"},
        {"05/03/2024", "TIR 13.6", "1", "% 80,123", "1000", "B", "1", "% 1,000", "% 1,250",
         "5,00000", "20", "0,25000", "Rossi"},
        {"05/03/2024", "TIR 13.6", "2", "% 50,000", "1200", "A", "2", "% 5,000", "% 6,200",
         "12,34567", "10", "1,23457", "Rossi"},
        {"05/03/2024", "TIR 13.6", "3", "% 40,000", "900", "C", "1", "% 4,000", "% 10,000",
         "9,00000", "1", "9,00000", "O'Hara & <figli>"},
        {"05/03/2024", "Totale camion", "1", "% 10,000", "300", "D", "1", "% 1,000", "% 1,000",
         "3,00000", "3", "1,00000", "O'Hara & <figli>"},
    };
    ASSERT_EQ(report.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(report.rows[r], expected[r]) << "row " << r;
    // One band per container record: 11, 11, 12, 21, 22.
    EXPECT_EQ(report.rowColours, QList<QColor>({kWhite, kWhite, kYellow, kWhite, kYellow}));
    const QString pdf = report.pdf.allText();
    for (const char* figure : {"80,123", "12,34567", "1,23457", "Totale camion", "Statistiche PdC"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(figure))) << figure;
}

TEST_F(StatisticsTest, TripNumbersFollowEachContainerRecordAndSurviveMissingValues) {
    struct Row {
        QVariant name, date;
        int id;
        long trip;
    };
    const QDateTime d5(QDate(2024, 3, 5), QTime()), d6(QDate(2024, 3, 6), QTime());
    const std::vector<Row> rows = {
        {"TIR", d5, 11, 1},         {"TIR", d5, 11, 1},         {"TIR", d5, 12, 2},
        {"TIR", d5, 21, 3},         {"TIR", d6, 31, 1},         {"Bilico", d6, 41, 1},
        {"bilico", d6, 42, 1},      {QVariant(), d6, 51, 1},    {QVariant(), d6, 52, 2},
        {"TIR", QVariant(), 61, 1}, {"TIR", QVariant(), 61, 1},
    };
    jet::Recordset lines;
    lines.Fields().Append(QStringLiteral("PC01_DATASPED"), jet::adDate, 0, jet::adFldIsNullable);
    lines.Fields().Append(QStringLiteral("PC02_CONTNAME"), jet::adVarWChar, 50,
                          jet::adFldIsNullable);
    lines.Fields().Append(QStringLiteral("PC02_CONTNUM"), jet::adDouble, 0, jet::adFldIsNullable);
    lines.Fields().Append(QStringLiteral("PC02_ID"), jet::adInteger, 0, jet::adFldIsNullable);
    lines.Open();
    for (const Row& row : rows) {
        lines.AddNew();
        lines.Fields(0).setValue(row.date);
        lines.Fields(1).setValue(row.name);
        lines.Fields(2).setValue(99);
        lines.Fields(3).setValue(row.id);
        lines.Update();
    }
    Reports::numberTrips(lines);
    int i = 0;
    for (lines.MoveFirst(); !lines.EOF_(); lines.MoveNext(), ++i)
        EXPECT_EQ(lines.Fields(2).Value().toLongLong(), rows[i].trip) << "row " << i;
    EXPECT_EQ(i, int(rows.size()));
}

TEST_F(StatisticsTest, ContainerStatisticsCloseEachGroupWithItsSubtotal) {
    storePlans();
    chooseDates(QStringLiteral("2024"), QStringLiteral("3"), QString());
    const PrintedReport report = printed([&] { window->StampaStatisticheContainer(); });
    ASSERT_TRUE(report.shown);
    EXPECT_EQ(report.splitCaption, QStringLiteral("Statistiche Container"));
    const QString total = QString(38, u' ') + QStringLiteral("Totale:");
    // Date, container, num., % use, km done, km in tariff, cost, % cost of
    // the goods value, goods value.
    const QList<QStringList> expected = {
        {"05/03/2024", "TIR 13.6", "7", "% 80,123", "200,0", "500,0", "1.000,00 €", "% 28,571",
         "3.500,00 €"},
        {"05/03/2024", "TIR 13.6", "7", "% 50,000", "200,0", "600,0", "1.200,00 €", "% 60,000",
         "2.000,00 €"},
        // No route legs: no kilometres; goods worth 0: no share.
        {"05/03/2024", "TIR 13.6", "7", "% 40,000", "", "400,0", "900,00 €", "% 0,000", "0,00 €"},
        {"", total, "", "", "400,0", "400,0", "900,00 €", "% 16,364", "5.500,00 €"},
        // A container named like a subtotal is an ordinary line.
        {"05/03/2024", "Totale camion", "7", "% 10,000", "", "100,0", "300,00 €", "% 50,000",
         "600,00 €"},
        {"", total, "", "", "0,0", "100,0", "300,00 €", "% 50,000", "600,00 €"},
    };
    ASSERT_EQ(report.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(report.rows[r], expected[r]) << "row " << r;
    // Bands change with date and name: the group, its total, the next
    // container, its total.
    ASSERT_EQ(report.rowColours.size(), 6);
    const QColor first = report.rowColours[0];
    const QColor other = first == kWhite ? kYellow : kWhite;
    EXPECT_EQ(report.rowColours, QList<QColor>({first, first, first, other, first, other}));
    const QString pdf = report.pdf.allText();
    for (const char* figure : {"Totale:", "28,571", "16,364", "5.500,00", "Totale camion"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(figure))) << figure;
}

TEST_F(StatisticsTest, TheYearIsTheShippingYearAndEmptyTextsWidenThePrint) {
    storePlans();
    struct Case {
        const char* year;
        const char* month;
        const char* day;
        int lines; // container statistics lines, subtotals included
    };
    const Case cases[] = {
        {"2025", "", "", 2},   // plan 3, planned in 2024
        {"2024", "3", "5", 6}, // plans 1 and 2
        {"", "", "", 8},       // all: TIR of 5 March (3 + 1), TIR of 2025 (1 + 1), Totale (1 + 1)
        {"", "", "10", 2},     // the tenth of any month: plan 3
    };
    for (const Case& c : cases) {
        chooseDates(QString::fromLatin1(c.year), QString::fromLatin1(c.month),
                    QString::fromLatin1(c.day));
        const PrintedReport report = printed([&] { window->StampaStatisticheContainer(); });
        EXPECT_TRUE(report.shown) << c.year << "/" << c.month << "/" << c.day;
        EXPECT_EQ(report.rows.size(), c.lines) << c.year << "/" << c.month << "/" << c.day;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StatisticsTest, NoMatchingPlanOrANonNumberTellsAndPrintsNothing) {
    storePlans();
    struct Case {
        const char* year;
        const char* month;
        const char* day;
        const char* instruction;
        const char* content;
    };
    const Case cases[] = {
        {"2024", "2", "", "Impossibile stampare", "Anno: 2024\r\nMese: 2\r\nGiorno: \r\n"},
        {"2024", "3; delete from PC01_HEAD", "", nullptr, "non è un numero"},
    };
    for (const auto& print :
         {&fMain::StampaStatistichePdC_CUSTOM, &fMain::StampaStatisticheContainer}) {
        for (const Case& c : cases) {
            dialogs.shown.clear();
            chooseDates(QString::fromLatin1(c.year), QString::fromUtf8(c.month),
                        QString::fromLatin1(c.day));
            const PrintedReport report = printed([&] { (window->*print)(); });
            EXPECT_FALSE(report.shown);
            ASSERT_EQ(dialogs.shown.size(), 1);
            if (c.instruction) {
                EXPECT_EQ(dialogs.shown[0].mainInstruction, QString::fromUtf8(c.instruction));
            }
            EXPECT_TRUE(dialogs.shown[0].content.contains(QString::fromUtf8(c.content)))
                << dialogs.shown[0].content.toStdString();
        }
    }
    auto rs = bMain::cnDati->Execute(QStringLiteral("select count(*) as N from PC01_HEAD"));
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 3);
}

// Both statistics from the ribbon make their lines beside the window, which
// answers meanwhile under the busy pointer with the share of the lines
// copied where it can be told and the moving bar elsewhere, and preview
// every line.
TEST_F(StatisticsTest, TheLinesAreMadeBesideTheAnsweringWindow) {
    storePlans();
    chooseDates(QString(), QString(), QString());
    const struct {
        const char* command;
        QStringList steps;
        QStringList progress; // shown as each step starts
        int lines;
        int row;            // a line looked at
        QStringList starts; // its first three columns
    } cases[] = {
        // The five lines of 5 March 2024 and the one of 10 January 2025.
        {"ID_STATISTICHEPIANIDICARICO",
         {QStringLiteral("copy rows"), QStringLiteral("number trips")},
         {QStringLiteral("0 of 1000"), QStringLiteral("moving")},
         6,
         2,
         {QStringLiteral("05/03/2024"), QStringLiteral("TIR 13.6"), QStringLiteral("2")}},
        // Each container with its subtotal line.
        {"ID_STATISTICHECONTAINER",
         {QStringLiteral("container lines")},
         {QStringLiteral("moving")},
         8,
         1,
         {QStringLiteral("05/03/2024"), QStringLiteral("TIR 13.6"), QStringLiteral("7")}},
    };
    const int maximumBefore = window->prgPane->maximum();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QStringList busyPointer;
        QStringList progress;
        StepsNoted noted(c.steps, [&](const QString& step) {
            const QCursor* cursor = QApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor)
                busyPointer << step;
            progress << (window->prgPane->isBusy() ? QStringLiteral("moving")
                                                   : QStringLiteral("%1 of %2")
                                                         .arg(window->prgPane->value())
                                                         .arg(window->prgPane->maximum()));
        });
        const PrintedReport report = printed([&] { execute(QString::fromLatin1(c.command)); });
        ASSERT_TRUE(report.shown);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).content.toStdString();
        QStringList besideTheWindow;
        for (const QString& step : c.steps)
            besideTheWindow << step + QStringLiteral(", the window answering");
        EXPECT_EQ(noted.runs(), besideTheWindow);
        EXPECT_EQ(busyPointer, c.steps);
        EXPECT_EQ(progress, c.progress);
        EXPECT_FALSE(window->prgPane->isBusy());
        EXPECT_EQ(window->prgPane->maximum(), maximumBefore) << "the pane given back";
        ASSERT_EQ(report.rows.size(), c.lines);
        EXPECT_EQ(report.rows[c.row].mid(0, 3), c.starts);
    }
}

// A failure while the lines are made beside the window is told in the
// standard error report from the window's thread, as a failure on it was,
// and nothing is printed.
TEST_F(StatisticsTest, AFailureBesideTheWindowIsToldFromItsThread) {
    storePlans();
    chooseDates(QString(), QString(), QString());
    const struct {
        const char* command;
        const char* step;
        QStringList routines; // of the reports shown, in order
        const char* line;     // of the first report
    } cases[] = {
        {"ID_STATISTICHEPIANIDICARICO",
         "copy rows",
         {QStringLiteral("bFunction.CopiaRecordset()"),
          QStringLiteral("fMain.StampaStatistichePdC_CUSTOM()")},
         "Line: 1000"},
        {"ID_STATISTICHEPIANIDICARICO",
         "number trips",
         {QStringLiteral("fMain.StampaStatistichePdC_CUSTOM()")},
         "Line: 1015"},
        {"ID_STATISTICHECONTAINER",
         "container lines",
         {QStringLiteral("fMain.StampaStatisticheContainer()")},
         "Line: 1010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        FileSteps::setProbe([&c](const QString& step) {
            if (step == QLatin1String(c.step))
                throw AppError(QStringLiteral("Spazio su disco esaurito"));
        });
        QStringList routines;
        QString firstReport;
        bool offTheWindowsThread = false;
        const ScopedTaskDialogAnswerer answerer([&](const TaskDialog::Message& m) {
            offTheWindowsThread |= QThread::currentThread() != qApp->thread();
            if (firstReport.isEmpty())
                firstReport = m.content;
            for (const QString& routine : c.routines)
                if (m.content.contains(QStringLiteral("Routine: ") + routine))
                    routines << routine;
            return int(TaskDialog::OkButton);
        });
        const PrintedReport report = printed([&] { execute(QString::fromLatin1(c.command)); });
        FileSteps::setProbe({});
        EXPECT_FALSE(report.shown);
        EXPECT_EQ(routines, c.routines);
        EXPECT_TRUE(firstReport.contains(QLatin1String(c.line))) << firstReport.toStdString();
        EXPECT_TRUE(firstReport.contains(QLatin1String("Spazio su disco esaurito")));
        EXPECT_FALSE(offTheWindowsThread);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(window->prgPane->isBusy());
    }
}

} // namespace
