// The bars under the grids from the keyboard, in the real window: Ctrl+Tab
// (or Ctrl+Shift+Tab) in a grid's cell moves the focus to the first button
// of that grid's bar, the same keys on the bar go back into the cells, and
// a value still in its cell editor is stored on the way. A container is
// added from the keys alone.
#include "mainwindowfixture.h"

#include "navbar/navbar.h"
#include "navbar/navbarmini.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"
#include "support/patience.h"
#include "warehouse/warehousecolumns.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace {

class GridBarKeys : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->Show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }

    // The cell the planner starts in: the first row's, or the grid itself
    // when it has no rows.
    static void startIn(DataGrid* grid, int column) {
        QTableView* view = grid->view();
        view->setFocus(Qt::MouseFocusReason);
        if (grid->rowCountShown() > 0)
            view->setCurrentIndex(grid->model()->index(0, column));
    }
};

TEST_F(GridBarKeys, CtrlTabLeadsFromEachGridIntoItsBarAndBack) {
    const struct {
        const char* name;
        QWidget* fMain::*panel;
        DataGrid* fMain::*grid;
        QWidget* bar;
    } cases[] = {
        {"containers", &fMain::picCamion, &fMain::gridCamion, window->navContainer},
        {"pallets", &fMain::picPallet, &fMain::gridPallet, window->navMagazzino},
        {"articles", &fMain::picArticoli, &fMain::gridArticoli, window->navArticoli},
        {"customers", &fMain::picClienti, &fMain::gridClienti, window->navClienti},
        {"destinations", &fMain::picProvince, &fMain::gridProvince, window->navDestinazioni},
        {"countries", &fMain::picCountry, &fMain::gridCountry, window->navNazioni},
        {"colours", &fMain::picColor, &fMain::gridColor, window->navColori},
        {"load plans", &fMain::picPDC, &fMain::gridPdc, window->navPdc},
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->BringToFront(window->*c.panel);
        DataGrid* grid = window->*c.grid;
        QWidget* first = c.bar->findChild<QWidget*>(QStringLiteral("cmdInizio"));
        ASSERT_NE(first, nullptr);
        startIn(grid, 1);
        key(Qt::Key_Tab, ctrl);
        EXPECT_EQ(QApplication::focusWidget(), first);
        key(Qt::Key_Tab, ctrl);
        EXPECT_EQ(QApplication::focusWidget(), grid->view());
        key(Qt::Key_Backtab, ctrlShift);
        EXPECT_EQ(QApplication::focusWidget(), first);
        key(Qt::Key_Backtab, ctrlShift);
        EXPECT_EQ(QApplication::focusWidget(), grid->view());
    }
}

// A cost typed into a container's cell, Ctrl+Tab, seven Tabs to "Aggiungi"
// and Space: the cost leaves its editor for the row, a container is added,
// and the cost is stored with the row.
TEST_F(GridBarKeys, AContainerIsAddedFromTheKeys) {
    DataGrid* grid = window->gridCamion;
    const int rows = grid->rowCountShown();
    ASSERT_GE(rows, 1);
    startIn(grid, WarehouseColumns::Camion::Costo);
    const QVariant bookmark = grid->model()->bookmark(0);
    // As the planner types: the first key opens the cell's editor, which
    // takes the next.
    for (const char* typed : {"4", "1"})
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    ASSERT_NE(QApplication::focusWidget(), grid->view()) << "no cell editor opened";
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdInizio"));
    EXPECT_EQ(grid->cellValue(0, WarehouseColumns::Camion::Costo).toInt(), 41);
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdAdd"));
    key(Qt::Key_Space);
    EXPECT_EQ(grid->rowCountShown(), rows + 1);
    auto stored = bMain::cnDati->Execute(
        QStringLiteral("select MG01_COSTO from MG01_CONTAINERS where MG01_ID = ") +
        bookmark.toString());
    ASSERT_FALSE(stored->EOF_());
    EXPECT_EQ(stored->Fields(0).Value().toInt(), 41);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
