// The unbound grid: header row 0, check-box text, combo lists and the
// closing of their lists, colours.
#include "platform/grid/flexgrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// The grid counts its header as row 0, so setRows(4) gives rows() 4 while the view's rowCount()
// holds only the 3 data rows; text in row 0 becomes the horizontal header item, and grid row r is
// view row r - 1.
TEST(FlexGrid, RowsCountTheHeaderAndCellsKeepTheirText) {
    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(4);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.rowCount(), 3);
    grid.setTextMatrix(0, 1, QStringLiteral("Colonna"));
    grid.setTextMatrix(3, 2, QStringLiteral("MG01_NAME"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("Colonna"));
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Colonna"));
    EXPECT_EQ(grid.textMatrix(3, 2), QStringLiteral("MG01_NAME"));
    // Row 4 lies past the last row (rows() - 1 = 3), so reading it gives an empty string instead
    // of failing.
    EXPECT_EQ(grid.textMatrix(4, 2), QString());
    // A write past the last row is dropped and does not grow the grid, as the row count check
    // after it shows.
    grid.setTextMatrix(9, 2, QStringLiteral("lost"));
    EXPECT_EQ(grid.rows(), 4);
}

TEST(FlexGrid, BooleanColumnsReadAndWriteMinusOne) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(3);
    grid.setColBoolean(0, true);
    // A boolean column shows check boxes whose text is "-1" when ticked and "0" when not, so a
    // fresh unticked cell reads "0".
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
    grid.setTextMatrix(2, 0, QStringLiteral("-1"));
    // Grid row 2 is view item row 1 (one header row less), so writing "-1" there ticks that item's
    // box.
    EXPECT_EQ(grid.item(1, 0)->checkState(), Qt::Checked);

    QSignalSpy edits(&grid, &FlexGrid::afterEdit);
    // View item (0,0) is grid row 1, so the tick must show up as "-1" in textMatrix(1, 0).
    grid.item(0, 0)->setCheckState(Qt::Checked); // as a user's tick does
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("-1"));
    ASSERT_EQ(edits.count(), 1);
    // afterEdit reports the grid row (1), not the view row (0).
    EXPECT_EQ(edits.at(0).at(0).toInt(), 1);

    // A beforeEdit handler that sets cancel makes the grid put the box back to its earlier state,
    // so the text stays "-1" and the box stays ticked.
    QObject::connect(&grid, &FlexGrid::beforeEdit, [](int, int, bool* cancel) { *cancel = true; });
    grid.item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("-1")) << "a cancelled tick is undone";
    EXPECT_EQ(grid.item(0, 0)->checkState(), Qt::Checked);
}

TEST(FlexGrid, ComboListsAndCellColours) {
    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(2);
    // The combo list is kept per column as one pipe-separated string, and a column without one
    // reads back empty.
    grid.setColComboList(4, QStringLiteral("CODICE (Text)|NOME (Text)"));
    EXPECT_EQ(grid.colComboList(4), QStringLiteral("CODICE (Text)|NOME (Text)"));
    EXPECT_TRUE(grid.colComboList(3).isEmpty());
    grid.setCellBackColor(1, 3, QColor(0xF5, 0xDE, 0xBC));
    EXPECT_EQ(grid.cellBackColor(1, 3), QColor(0xF5, 0xDE, 0xBC));
}

namespace {

// Opens the editor of a combo-list cell and its list, as a click into the
// cell and on its arrow do.
QComboBox* openList(FlexGrid& grid, int row, int col) {
    // Clears the cell first, so each case starts from empty text and the "holding ''" check means
    // something.
    grid.setTextMatrix(row, col, QString());
    // editItem takes the view item, so the grid row is shifted down by the header row.
    grid.editItem(grid.item(row - 1, col));
    // Null when the cell's editor is not a combo box, which the caller's ASSERT then catches.
    auto* combo = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(row - 1, col)));
    if (combo)
        combo->showPopup();
    return combo;
}

} // namespace

// Each of the four ways of closing the list must raise comboCloseUp exactly once, with grid row
// and column, while the cell is still empty; only after the signal does the cell hold the choice
// ("NOME" when an entry is picked, otherwise nothing).
TEST(FlexGrid, EveryClosingOfACellsListIsToldWithTheChoiceWrittenAfter) {
    const struct {
        const char* name;
        std::function<void(QComboBox&)> close;
        const char* written;
    } cases[] = {
        {"Escape", [](QComboBox& combo) { QTest::keyClick(combo.view(), Qt::Key_Escape); }, ""},
        {"a click outside the list",
         [](QComboBox& combo) {
             QWidget* list = combo.view()->window();
             // The click lands 40 pixels right of and above the popup window, outside the list.
             QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() + 40, -40));
         },
         ""},
        {"the window system taking the list away",
         [](QComboBox& combo) { combo.view()->window()->close(); }, ""},
        {"an entry chosen",
         [](QComboBox& combo) {
             // Index 1 is "NOME", the second entry of "CODICE|NOME"; Return then accepts it.
             combo.view()->setCurrentIndex(combo.model()->index(1, 0));
             QTest::keyClick(combo.view(), Qt::Key_Return);
         },
         "NOME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid for each case, so no editor or connection carries over.
        FlexGrid grid;
        grid.setCols(5);
        grid.setRows(3);
        grid.setColComboList(4, QStringLiteral("CODICE|NOME"));
        QStringList told;
        QObject::connect(&grid, &FlexGrid::comboCloseUp, [&](int row, int col) {
            told << QStringLiteral("closed %1,%2 holding '%3'")
                        .arg(row)
                        .arg(col)
                        .arg(grid.textMatrix(row, col));
        });
        QComboBox* combo = openList(grid, 2, 4);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->view()->window()->isVisible());
        c.close(*combo);
        EXPECT_FALSE(combo->view()->window()->isVisible());
        EXPECT_EQ(told, QStringList{"closed 2,4 holding ''"});
        // Three cases close without choosing, so their expected text is "" and the cell stays
        // empty.
        EXPECT_EQ(grid.textMatrix(2, 4), QString::fromLatin1(c.written));
    }
}
