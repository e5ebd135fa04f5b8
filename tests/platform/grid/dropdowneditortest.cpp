// A cell's drop-down list over rows read apart from the window's thread: it
// opens at once, says under its cell that the rows are being read, and
// shows them as they come, keeping the cell's text; picking from it still
// writes the value. A read that fails leaves it empty and silent.
#include "gridfixture.h"

#include "platform/grid/dropdowngrid.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/jet/error.h"
#include "platform/jet/rowsapart.h"
#include "support/patience.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kSide = 4;
const char kSides[] = "select * from [MG05_OPENSIDES] order by MG05_SIDE";

class DropDownEditorTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        if (HasFatalFailure())
            return;
        sides.OpenOnFirstUse(QString::fromLatin1(kSides), connection);
        dropDown.setDataSource(&sides);
        dropDown.setColumns({QStringLiteral("MG05_SIDE"), QStringLiteral("MG05_DESCRIPTION")});
        dropDown.setListField(QStringLiteral("MG05_SIDE"));
        grid->column(kSide)->setDropDown(&dropDown);
        // The cell edited is on the length side; the list's first row is the
        // width side.
        rs->setAbsolutePosition(2);
        rs->Fields(QStringLiteral("MG01_LATOCARICO")).setValue(1);
        rs->Update();
    }
    void TearDown() override {
        grid->setDataSource(nullptr);
        GridFixture::TearDown();
    }

    // Starts reading the list's rows apart; `waited` counts the uses that
    // waited for them.
    bool startReading() {
        read = sides.readRowsApart([this] { ++waited; });
        return read != nullptr;
    }
    // Opens the cell's list editor.
    QComboBox* openList() {
        clickCell(1, kSide);
        grid->view()->edit(grid->model()->index(1, kSide));
        return grid->view()->viewport()->findChild<QComboBox*>();
    }
    bool listSaysRowsAreBeingRead() const {
        const auto* notice =
            grid->view()->viewport()->findChild<QLabel*>(QStringLiteral("DropDownReadingNotice"));
        return notice && notice->isVisible();
    }

    jet::Recordset sides;
    DropDownGrid dropDown;
    std::shared_ptr<jet::RowsApart> read;
    int waited = 0;
};

// Whether the list starts the read through the grid's reader or finds one
// under way, it opens without waiting, empty, and says so; a list asked for
// meanwhile opens once the rows come, with the cell's text as it was, and
// the entry picked from it is stored.
TEST_F(DropDownEditorTest, AListOverRowsReadApartOpensAtOnceAndShowsThemWhenTheyCome) {
    const struct {
        const char* name;
        bool readUnderWay;
    } cases[] = {
        {"the list starts the read", false},
        {"a read under way already", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sides.Close();
        sides.OpenOnFirstUse(QString::fromLatin1(kSides), connection);
        waited = 0;
        if (c.readUnderWay) {
            ASSERT_TRUE(startReading());
        }
        int handed = 0;
        grid->setRowsReader([&](jet::Recordset& rows) {
            ++handed;
            EXPECT_EQ(&rows, &sides);
            return startReading();
        });
        QComboBox* list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(handed, c.readUnderWay ? 0 : 1);
        EXPECT_EQ(waited, 0) << "nothing waits for the rows";
        ASSERT_TRUE(sides.rowsBeingRead());
        EXPECT_TRUE(listSaysRowsAreBeingRead());
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(list->currentText(), QStringLiteral("1"));
        list->showPopup();
        EXPECT_FALSE(list->view()->isVisible()) << "nothing to show yet";

        read->read();
        sides.takeRowsApart(*read);
        EXPECT_FALSE(listSaysRowsAreBeingRead());
        EXPECT_EQ(list->count(), int(sides.RecordCount()));
        EXPECT_EQ(list->currentText(), QStringLiteral("1")) << "the cell's, not the first row's";
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, kPatienceMs))
            << "the list asked for opens as the rows come";

        QSignalSpy after(grid.get(), &DataGrid::afterColEdit);
        list->view()->setCurrentIndex(list->model()->index(0, list->modelColumn()));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !after.isEmpty(); }, kPatienceMs));
        EXPECT_EQ(rs->Fields(QStringLiteral("MG01_LATOCARICO")).Value().toInt(), 0);
        EXPECT_EQ(waited, 0);
        rs->CancelUpdate();
    }
}

// A read that fails: the list says no more that its rows are being read,
// shows none, and keeps the cell's text.
TEST_F(DropDownEditorTest, AListWhoseRowsAreNotReadSaysSoNoMore) {
    grid->setRowsReader([&](jet::Recordset&) { return startReading(); });
    QComboBox* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(listSaysRowsAreBeingRead());
    read->cancel();
    read->read();
    EXPECT_THROW(sides.takeRowsApart(*read), jet::Error);
    EXPECT_FALSE(listSaysRowsAreBeingRead());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(sides.rowsRead());
}

} // namespace
