// The fourth step: the load list of the plan, the load-plan and container
// statistics of this year's shipments, each saved as PDF from its preview,
// and the pallets grid exported to an HTML file for spreadsheets.
#include "roadfixture.h"

#include "platform/commandbars/commandbarcontrol.h"

#include <QDate>
#include <QFile>

void Road::printListsAndExport() {
    execute(QStringLiteral("ID_PIANI_DI_CARICO"));
    const struct {
        const char* key;
        const char* name;
        const char* expected; // a text the print holds
    } prints[] = {
        {"ID_STAMPALISTADICARICO", "load-list", "P12"},
        {"ID_STATISTICHEPIANIDICARICO", "plan-statistics", "Bilico 13,6 m"},
        {"ID_STATISTICHECONTAINER", "container-statistics", "Bilico 13,6 m"},
    };
    // The statistics cover the shipping year chosen in the ribbon.
    CommandBarControl* year = window->cmbStatsAnno;
    ASSERT_NE(year, nullptr);
    const QString thisYear = QString::number(QDate::currentDate().year());
    ASSERT_TRUE(year->items().contains(thisYear)) << year->items().join(", ").toStdString();
    year->setListIndex(int(year->items().indexOf(thisYear)) + 1);
    for (const auto& print : prints) {
        SCOPED_TRACE(print.key);
        const int before = int(dialogs.shown.size());
        PdfContent pdf;
        onNextModal(
            [&](QWidget* preview) {
                shoot(preview, QString::fromLatin1(print.name));
                pdf = savePdf(preview, QString::fromLatin1(print.name));
            },
            "ReportPreviewDialog");
        execute(QString::fromLatin1(print.key));
        EXPECT_TRUE(mainTextsSince(before).isEmpty())
            << mainTextsSince(before).join(", ").toStdString();
        EXPECT_GE(pdf.pageCount(), 1);
        EXPECT_TRUE(pdf.allText().contains(QLatin1String(print.expected)))
            << pdf.allText().toStdString();
    }

    execute(QStringLiteral("ID_PALLET"));
    nextFile = dayFile(QStringLiteral("pallets.htm"));
    clickBarButton(window->navMagazzino, "cmdExportExcel");
    QFile html(nextFile);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<tr")), 13) << "the captions and the twelve pallets";
    for (const char* expected : {"P01", "P12", "Merce Neri Vini", "RAVENNA"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}
