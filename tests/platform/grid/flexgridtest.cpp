// The unbound grid: header row 0, check-box text, combo lists, colours.
#include "platform/grid/flexgrid.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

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
    EXPECT_EQ(grid.textMatrix(4, 2), QString());
    grid.setTextMatrix(9, 2, QStringLiteral("lost"));
    EXPECT_EQ(grid.rows(), 4);
}

TEST(FlexGrid, BooleanColumnsReadAndWriteMinusOne) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(3);
    grid.setColBoolean(0, true);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
    grid.setTextMatrix(2, 0, QStringLiteral("-1"));
    EXPECT_EQ(grid.item(1, 0)->checkState(), Qt::Checked);

    QSignalSpy edits(&grid, &FlexGrid::afterEdit);
    grid.item(0, 0)->setCheckState(Qt::Checked); // as a user's tick does
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("-1"));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 1);

    QObject::connect(&grid, &FlexGrid::beforeEdit, [](int, int, bool* cancel) { *cancel = true; });
    grid.item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("-1")) << "a cancelled tick is undone";
    EXPECT_EQ(grid.item(0, 0)->checkState(), Qt::Checked);
}

TEST(FlexGrid, ComboListsAndCellColours) {
    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(2);
    grid.setColComboList(4, QStringLiteral("CODICE (Text)|NOME (Text)"));
    EXPECT_EQ(grid.colComboList(4), QStringLiteral("CODICE (Text)|NOME (Text)"));
    EXPECT_TRUE(grid.colComboList(3).isEmpty());
    grid.setCellBackColor(1, 3, QColor(0xF5, 0xDE, 0xBC));
    EXPECT_EQ(grid.cellBackColor(1, 3), QColor(0xF5, 0xDE, 0xBC));
}
