// The second step: the pallets and the two container types selected, the
// destinations ordered into a route from the company, then both
// optimisations through the ribbon, each result grid read back against the
// engine's own placements. The first result is saved to a file on the way.
#include "roadfixture.h"

#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "warehouse/warehousecolumns.h"

#include <QPushButton>

#include <set>

void Road::optimise() {
    namespace Camion = WarehouseColumns::Camion;
    execute(QStringLiteral("ID_CAMION"));
    DataGrid* containers = window->gridCamion;
    int ticked = 0;
    for (int row = 0; row < containers->rowCountShown(); ++row) {
        const QString name = containers->cellText(row, Camion::Nome);
        if (name != QLatin1String("Motrice 8 m") && name != QLatin1String("Bilico 13,6 m"))
            continue;
        clickCell(containers, row, Camion::Nome);
        clickCell(containers, row, Camion::Disp);
        ++ticked;
    }
    ASSERT_EQ(ticked, 2);
    EXPECT_EQ(window->GetNumContScelti(), 2);

    execute(QStringLiteral("ID_PALLET"));
    clickBarButton(window->navMagazzino, "cmdSelAll");
    EXPECT_EQ(bMain::oFunction->GetTotPalletSelezionati(window->dicMagSel.get()), 12.0);

    // The route: one stop number per destination, 1 to 4.
    clickBarButton(window->navMagazzino, "cmdOrdinaDestinazioni");
    std::set<int> stops;
    for (auto rs = bMain::cnLocale->Execute(QStringLiteral(
             "select MG02_DESTIN_AN01, min(MG02_ORDER), max(MG02_ORDER) from MG02_BOXES group "
             "by MG02_DESTIN_AN01"));
         !rs->EOF_(); rs->MoveNext()) {
        EXPECT_EQ(rs->Fields(1).Value().toInt(), rs->Fields(2).Value().toInt())
            << rs->Fields(0).Value().toString().toStdString();
        stops.insert(rs->Fields(1).Value().toInt());
    }
    EXPECT_EQ(stops, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << mainTexts().join(", ").toStdString();
    scrollHome(window->gridPallet);
    shoot(window, QStringLiteral("pallets-route"));

    // Containers only, then with the containers' costs.
    const struct {
        const char* key;
        const char* shot;
    } runs[] = {{"ID_OPTIM_CONT", "result-containers"}, {"ID_OPTIM_COST", "result-costs"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.key);
        const int before = int(dialogs.shown.size());
        execute(QString::fromLatin1(run.key));
        ASSERT_EQ(dialogs.shown.size(), before + 1)
            << mainTextsSince(before).join(", ").toStdString();
        EXPECT_EQ(dialogs.shown.last().commonButtons, TaskDialog::OkButton);
        EXPECT_EQ(window->PanelInFront(), window->picOptim);
        const QStringList placements = enginePlacements();
        EXPECT_EQ(placements.size(), 12);
        EXPECT_EQ(resultOnView(), placements);
        shoot(window, QString::fromLatin1(run.shot));
        if (savedResult.isEmpty()) {
            nextFile = dayFile(QStringLiteral("giornata.dtopt"));
            QTest::mouseClick(window->btnOptimSalva, Qt::LeftButton);
            EXPECT_EQ(dialogs.shown.last().mainInstruction,
                      QStringLiteral("Salvataggio eseguito con successo"));
            savedResult = placements;
            savedRunNumber = resultRunNumber();
        }
    }
    EXPECT_GT(resultRunNumber(), savedRunNumber);
}
