// A data grid bound to the containers of a freshly installed data folder.
#pragma once

#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include <gtest/gtest.h>

#include <memory>

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rectangle of a cell in the view's viewport.
    QRect cellRect(int row, int column) const;
    // Clicks a cell (which makes its row current).
    void clickCell(int row, int column);
    // A value read back from the table, not from the recordset.
    QVariant stored(const QString& sql);

    TempDataFolder folder;
    jet::Connection connection;
    std::unique_ptr<jet::Recordset> rs;
    std::unique_ptr<DataGrid> grid;
};
