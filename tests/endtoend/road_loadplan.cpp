// The third step: the current result stored as load plan 1 of the year with
// today's shipping date, shown in the 3D viewer, stepped to its last load
// and printed as the illustrated load-plan report, saved as PDF.
#include "roadfixture.h"

#include "platform/dialogs/calendarpopup.h"
#include "viewer3d/f3d.h"

#include <QDate>
#include <QPushButton>
#include <QToolButton>

void Road::loadPlanIn3D() {
    execute(QStringLiteral("ID_OTTIMIZZA"));
    QTest::mouseClick(window->btnOptimCreaPDC, Qt::LeftButton);
    execute(QStringLiteral("ID_PIANI_DI_CARICO"));
    DataGrid* plans = window->gridPdc;
    ASSERT_EQ(plans->rowCountShown(), 1);
    EXPECT_EQ(plans->cellValue(0, 1).toInt(), 1);
    EXPECT_EQ(window->gridPdcB->rowCountShown() > 0, true);

    // The shipping date, picked in the calendar under the cell.
    clickCellButton(plans, 0, 6);
    ASSERT_TRUE(window->cboCal->isVisible());
    emit window->cboCal->clicked(QDate::currentDate());
    EXPECT_FALSE(window->cboCal->isVisible());
    EXPECT_EQ(window->rstPdc->Fields(QStringLiteral("PC01_DATASPED")).Value().toDate(),
              QDate::currentDate());
    shoot(window, QStringLiteral("load-plans"));

    const int before = int(dialogs.shown.size());
    PdfContent report;
    onNextModal(
        [&](QWidget* modal) {
            auto* viewer = qobject_cast<f3D*>(modal);
            ASSERT_NE(viewer, nullptr);
            QTest::mouseClick(viewer->cmd3dBoxFine, Qt::LeftButton);
            EXPECT_EQ(viewer->PosCurr, viewer->rst3Dpallet->RecordCount());
            shoot(viewer, QStringLiteral("viewer-last-step"));
            onNextModal(
                [&](QWidget* preview) {
                    shoot(preview, QStringLiteral("load-plan-report"));
                    report = savePdf(preview, QStringLiteral("load-plan-report"));
                },
                "fReport");
            QTest::mouseClick(viewer->cmdStampa, Qt::LeftButton);
        },
        "f3D");
    execute(QStringLiteral("ID_VISUALIZZA3D"));
    EXPECT_TRUE(mainTextsSince(before).isEmpty())
        << mainTextsSince(before).join(", ").toStdString() << ": "
        << (dialogs.shown.isEmpty() ? std::string() : dialogs.shown.last().content.toStdString());
    ASSERT_TRUE(report.valid);
    EXPECT_GE(report.pageCount(), 1);
    for (const char* expected : {"Bilico 13,6 m", "Sequenza di carico", "P01", "1200x1000x1600"})
        EXPECT_TRUE(report.allText().contains(QLatin1String(expected))) << expected;
}
