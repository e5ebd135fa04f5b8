// The ways between the grid's rows and the recordset's, through every change
// of the rows shown: a row found by its bookmark (as the owner of a grid asks
// for the row it paints), and the recordset put on the row that a key or a
// click makes current.
#include "gridfixture.h"

#include "platform/grid/recordsetmodel.h"

#include <QHash>
#include <QTableView>
#include <QTest>

#include <functional>
#include <vector>

namespace {

constexpr int kName = 2;

// A change of the rows the grid shows, made on its recordset.
struct Change {
    const char* name;
    std::function<void(jet::Recordset&)> apply;
};

void setName(jet::Recordset& rs, const char* name) {
    rs.Fields(QStringLiteral("MG01_NAME")).setValue(QString::fromUtf8(name));
}

std::vector<Change> changes() {
    return {
        {"as opened",
         [](jet::Recordset&) {
         }},
        {"sorted backwards",
         [](jet::Recordset& rs) {
             rs.setSort(QStringLiteral("MG01_NAME desc"));
         }},
        {"filtered",
         [](jet::Recordset& rs) {
             rs.setFilter(QStringLiteral("MG01_ID > 1"));
         }},
        {"filtered and sorted",
         [](jet::Recordset& rs) {
             rs.setFilter(QStringLiteral("MG01_ID <> 2"));
             rs.setSort(QStringLiteral("MG01_LENGTH desc, MG01_NAME"));
         }},
        {"a row added and the rows sorted",
         [](jet::Recordset& rs) {
             rs.AddNew();
             setName(rs, "Furgone");
             rs.Update();
             rs.setSort(QStringLiteral("MG01_NAME"));
         }},
        {"a row deleted",
         [](jet::Recordset& rs) {
             rs.MoveFirst();
             rs.Delete();
         }},
        {"a row deleted by another cursor",
         [](jet::Recordset& rs) {
             std::shared_ptr<jet::Recordset> other = rs.Clone();
             other->MoveFirst();
             other->Delete();
             rs.MoveLast();
         }},
        {"a new row not yet stored",
         [](jet::Recordset& rs) {
             rs.AddNew();
             setName(rs, "Cassa mobile");
         }},
    };
}

class GridRowLookup : public GridFixture {
protected:
    // The grid on a recordset opened afresh over the table as it is now.
    void reopen() {
        grid->setDataSource(nullptr);
        rs = std::make_unique<jet::Recordset>();
        rs->Open(QStringLiteral("select * from [MG01_CONTAINERS] order by MG01_ID"), connection);
        grid->setDataSource(rs.get());
    }

    // The bookmarks of the rows shown, in their order.
    std::vector<QVariant> bookmarksShown() const {
        std::vector<QVariant> shown;
        for (int r = 0; r < grid->rowCountShown(); ++r)
            shown.push_back(grid->model()->bookmark(r));
        return shown;
    }

    // Checks that the recordset stands on the row the grid shows as current.
    void expectOnRow(int row, const char* change, const char* move) const {
        EXPECT_EQ(grid->row(), row) << change << ", " << move;
        EXPECT_EQ(rs->AbsolutePosition(), row + 1) << change << ", " << move;
        EXPECT_EQ(rs->Bookmark(), grid->model()->bookmark(row)) << change << ", " << move;
        EXPECT_EQ(rs->Fields(QStringLiteral("MG01_NAME")).Value().toString(),
                  grid->cellText(row, kName))
            << change << ", " << move;
    }
};

TEST_F(GridRowLookup, EveryRowIsFoundByItsBookmarkAfterEachChange) {
    for (const Change& change : changes()) {
        reopen();
        // Bookmarks named before the change, and one row looked up so that
        // whatever the model keeps from it is kept over the change.
        const std::vector<QVariant> before = bookmarksShown();
        ASSERT_EQ(grid->rowOfBookmark(before.back()), int(before.size()) - 1) << change.name;
        change.apply(*rs);
        const std::vector<QVariant> after = bookmarksShown();
        // A new row not yet stored is numbered apart from the keys, and its
        // number may read as another row's key: such a bookmark names either
        // row, and is only asked for right after the model named its row.
        QHash<QString, int> rowNow, shown;
        for (int r = 0; r < int(after.size()); ++r) {
            rowNow.insert(after[r].toString(), r);
            shown[after[r].toString()] += 1;
        }
        const auto unique = [&](const QVariant& bookmark) {
            return shown.value(bookmark.toString()) < 2;
        };

        // Asked while the model last named another row, or the same one.
        for (const QVariant& bookmark : before) {
            grid->model()->bookmark(0);
            if (unique(bookmark)) {
                EXPECT_EQ(grid->rowOfBookmark(bookmark), rowNow.value(bookmark.toString(), -1))
                    << change.name << ": bookmark " << bookmark.toString().toStdString();
            }
        }
        for (int r = 0; r < int(after.size()); ++r) {
            grid->model()->bookmark(int(after.size()) - 1 - r);
            if (unique(after[r])) {
                EXPECT_EQ(grid->rowOfBookmark(after[r]), r) << change.name << ": row " << r;
            }
            EXPECT_EQ(grid->rowOfBookmark(grid->model()->bookmark(r)), r)
                << change.name << ": row " << r << " just named";
        }
        ASSERT_GE(grid->row(), 0) << change.name;
        EXPECT_EQ(grid->rowOfBookmark(rs->Bookmark()), grid->row()) << change.name;
        EXPECT_EQ(grid->rowOfBookmark(QVariant(-7)), -1) << change.name;
    }
}

TEST_F(GridRowLookup, KeysAndClicksPutTheRecordsetOnTheRowShown) {
    for (const Change& change : changes()) {
        reopen();
        change.apply(*rs);
        const int rows = grid->rowCountShown();
        ASSERT_GE(rows, 3) << change.name;
        QTableView* view = grid->view();
        view->setFocus();

        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        expectOnRow(rows - 1, change.name, "Ctrl+End");
        // Leaving a new row stores it, which leaves the rows where they are.
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        expectOnRow(0, change.name, "Ctrl+Home");
        ASSERT_EQ(grid->rowCountShown(), rows) << change.name;
        clickCell(rows - 2, kName);
        expectOnRow(rows - 2, change.name, "a click");
        QTest::keyClick(view, Qt::Key_Up);
        expectOnRow(rows - 3, change.name, "Up");
    }
}

} // namespace
