// The files of the day: a backup of the data, the pallets deleted by
// mistake and brought back by restoring it, and the result saved in the
// second step opened again in place of the later one.
#include "roadfixture.h"

#include <QFileInfo>
#include <QPushButton>

void Road::saveBackUpRestoreAndReopen() {
    nextFile = dayFile(QStringLiteral("giornata.bkopt"));
    execute(QStringLiteral("ID_BACKUPDB"));
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Backup eseguito con successo"));
    EXPECT_TRUE(QFileInfo(nextFile).size() > 0);

    // Every pallet deleted by mistake, confirmed with Yes.
    execute(QStringLiteral("ID_PALLET"));
    clickBarButton(window->navMagazzino, "cmdDelAll");
    EXPECT_EQ(window->gridPallet->rowCountShown(), 0);

    execute(QStringLiteral("ID_RESTOREDB"));
    EXPECT_EQ(dialogs.shown.last().mainInstruction,
              QStringLiteral("Ripristino eseguito con successo"));
    EXPECT_EQ(window->PanelInFront(), window->picCamion);
    execute(QStringLiteral("ID_PALLET"));
    EXPECT_EQ(window->gridPallet->rowCountShown(), 12);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MG02_BOXES where MG02_ORDER > 0"), true)
                  .toInt(),
              12);
    shoot(window, QStringLiteral("pallets-restored"));

    // The result saved after the first run replaces the later one.
    nextFile = dayFile(QStringLiteral("giornata.dtopt"));
    execute(QStringLiteral("ID_OTTIMIZZA"));
    QTest::mouseClick(window->btnOptimApri, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Dati caricati con successo"));
    EXPECT_EQ(resultRunNumber(), savedRunNumber);
    EXPECT_EQ(resultOnView(), savedResult);
    shoot(window, QStringLiteral("result-reopened"));
}
