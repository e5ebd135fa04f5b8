// The end of the day: the window is closed and the program started again on
// the same folders; the window's size, a grid's column width, the database
// choice and the day's data are as they were left.
#include "roadfixture.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "support/patience.h"
#include "warehouse/warehousecolumns.h"

#include <QHeaderView>

void Road::restartOnTheSameFolder() {
    namespace Pallet = WarehouseColumns::Pallet;
    const QSize size(1300, 860);
    window->resize(size);
    execute(QStringLiteral("ID_PALLET"));
    window->gridPallet->view()->horizontalHeader()->resizeSection(Pallet::Descrizione, 260);
    control(QStringLiteral("ID_DATABASEARTICOLI"))->setListIndex(2);
    execute(QStringLiteral("ID_DATABASEARTICOLI"));
    EXPECT_EQ(dialogs.shown.last().mainInstruction, QStringLiteral("Riavviare Brimlo Desk."));

    window->close();
    useFolders(m_base);
    ASSERT_TRUE(bMain::Main());
    window = fMain::Existing();
    ASSERT_NE(window, nullptr);
    // A shown window takes its size through the window system.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, kPatienceMs));
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(control(QStringLiteral("ID_DATABASEARTICOLI"))->listIndex(), 2);
    EXPECT_EQ(bMain::nDatabaseArticoli, 2);
    execute(QStringLiteral("ID_PALLET"));
    EXPECT_EQ(window->gridPallet->view()->horizontalHeader()->sectionSize(Pallet::Descrizione),
              260);
    EXPECT_EQ(window->gridPallet->rowCountShown(), 512);
    shoot(window, QStringLiteral("restarted-pallets"));
    EXPECT_EQ(count(QStringLiteral("AN04_CLIENTI")), 104);
    EXPECT_EQ(window->txtDestLat->text(), QStringLiteral("44,5135"));
    execute(QStringLiteral("ID_OTTIMIZZA"));
    EXPECT_EQ(resultOnView(), savedResult);
    shoot(window, QStringLiteral("restarted-result"));
}
