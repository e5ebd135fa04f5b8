// The result grids of the optimisation panel and the customers list of the
// plan grid, worked through the real window as a planner would.
#include "mainwindowfixture.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/recordsetmodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Fixture for the optimisation panel's result grids; each test drives the window's grids with real
// mouse and key events through Qt's test helpers.
class ResultGrids : public MainWindowFixture {
protected:
    // A result of one container with two boxes.
    void writeResult() {
        jet::Connection& work = *bMain::cnTemp;
        work.Execute(QStringLiteral(
            "INSERT INTO MG07_OPTIM_CONT (MG07_CONTID_MG01, MG07_CONTNAME, MG07_CONTNUM, "
            "MG07_CONTCOUNT, MG07_LENGTH, MG07_PERCUSO) VALUES (1, 'Bilico', 1, 1, 13600, 55.5)"));
        work.Execute(QStringLiteral(
            "INSERT INTO MG04_OPTIMIZED (MG04_CONTID_MG01, MG04_CONTNUM, MG04_CONTCOUNT, "
            "MG04_ORDER, MG04_BOXCODE, MG04_LENGTH) VALUES (1, 1, 1, 1, 'A', 1200), "
            "(1, 1, 1, 2, 'B', 800)"));
        // Comes after both inserts, so the result recordsets are opened over the container row and
        // its two box rows that the tests read as row 0.
        window->InizialieRecordsetOptim();
    }

    // scrollTo runs first so the cell lies inside the viewport; the click then lands at the cell's
    // centre in viewport coordinates. With twice set, a double click is sent instead of a single
    // one.
    static void clickCell(DataGrid* grid, int row, int column, bool twice = false) {
        QTableView* view = grid->view();
        const QModelIndex index = grid->model()->index(row, column);
        view->scrollTo(index);
        const QPoint centre = view->visualRect(index).center();
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
};

// Each case tries three ways into an edit (typing, F2 and a double click) on the first row, then
// checks that no editor opened, the recordset is not editing and the stored value is unchanged.
TEST_F(ResultGrids, TakeNoEditsFromKeysOrDoubleClicks) {
    writeResult();
    const struct {
        const char* name;
        DataGrid* grid;
        int column;
        const char* field;
        QVariant stored;
    } cases[] = {
        {"container name", window->gridOptimCont, 2, "MG07_CONTNAME", QStringLiteral("Bilico")},
        {"container length", window->gridOptimCont, 4, "MG07_LENGTH", 13600},
        {"box code", window->gridOptim, 4, "MG04_BOXCODE", QStringLiteral("A")},
        {"box length", window->gridOptim, 8, "MG04_LENGTH", 1200},
    };
    for (const auto& c : cases) {
        // Checks that the column index points at the expected field, so a moved column fails here
        // instead of the test quietly probing another column.
        ASSERT_EQ(c.grid->column(c.column)->dataField(), QLatin1String(c.field)) << c.name;
        QTableView* view = c.grid->view();
        clickCell(c.grid, 0, c.column);
        QTest::keyClicks(view, QStringLiteral("99"));
        QTest::keyClick(view, Qt::Key_F2);
        clickCell(c.grid, 0, c.column, true);
        // An open cell editor would be a QLineEdit child of the viewport.
        EXPECT_EQ(view->viewport()->findChild<QLineEdit*>(), nullptr) << c.name;
        jet::Recordset* rs = c.grid->dataSource();
        ASSERT_NE(rs, nullptr) << c.name;
        EXPECT_EQ(rs->editMode(), jet::adEditNone) << c.name;
        // The expected values are the first rows written by writeResult: 'Bilico' and 13600 for
        // the container, 'A' and 1200 for the box.
        EXPECT_EQ(rs->Fields(QLatin1String(c.field)).Value(), c.stored) << c.name;
    }
}

TEST_F(ResultGrids, GroupDividersFallAfterTheirColumns) {
    const QColor blue(50, 108, 167), red(204, 65, 40), green(59, 165, 122);
    const struct {
        const char* name;
        DataGrid* grid;
        QList<std::pair<QString, QColor>> dividers;
    } cases[] = {
        {"containers used",
         window->gridOptimCont,
         {{"Nome camion", blue},
          {"Numero camon", red},
          {"Altezza", red},
          {"Lato di carico", green},
          {"Inzio carico da", green}}},
        {"boxes placed",
         window->gridOptim,
         {{"Codice", blue},
          {"Pos. Z", blue},
          {"Altezza", blue},
          {"% su vol. utilizzato", green},
          {"Incidenza", green}}},
    };
    for (const auto& c : cases) {
        QList<std::pair<QString, QColor>> found;
        for (int i = 0; i < c.grid->columnCount(); ++i) {
            const DataGridColumn* column = c.grid->column(i);
            // A column counts as a divider only when its divider colour differs from the grid's
            // own line colour; found keeps column order, so the expected lists are in column order
            // too.
            if (column->dividerColor() != c.grid->lineColor())
                found.append({column->caption(), column->dividerColor()});
        }
        EXPECT_EQ(found, c.dividers) << c.name;
    }
}

TEST_F(ResultGrids, CustomersListsShowTheirColumnCaptions) {
    // Emptying the customers table first leaves exactly the one customer inserted next.
    bMain::cnDati->Execute(QStringLiteral("delete * from AN04_CLIENTI"));
    bMain::cnDati->Execute(QStringLiteral(
        "insert into AN04_CLIENTI (AN04_CODICE, AN04_RAGSOC) values ('C1', 'Rossi')"));
    bMain::cnLocale->Execute(QStringLiteral("insert into MG02_BOXES (MG02_CODE) values ('P1')"));
    bMain::cnDati->Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE) values ('A1')"));
    // A plan of this year, so the plan list's year filter shows it.
    bMain::cnDati->Execute(
        QStringLiteral("insert into PC01_HEAD (PC01_NUM, PC01_ANNO) values (1, %1)")
            .arg(QDate::currentDate().year()));
    // Reloads the pallet, article and plan grids so each shows the rows inserted above.
    window->InizialieRecordset();
    const QStringList expected = {QStringLiteral("Codice"), QStringLiteral("Cliente"),
                                  QStringLiteral("Città"), QStringLiteral("Indirizzo"),
                                  QStringLiteral("Nazione")};
    const struct {
        const char* name;
        DataGrid* grid;
    } cases[] = {
        {"pallets", window->gridPallet},
        {"articles", window->gridArticoli},
        {"load plans", window->gridPdc},
    };
    for (const auto& c : cases) {
        // Keeps the last column whose drop-down is the customers combo; it stays -1 when no column
        // uses it, and the assertion below then fails.
        int column = -1;
        for (int i = 0; i < c.grid->columnCount(); ++i)
            if (c.grid->column(i)->dropDown() == window->cmbClienti)
                column = i;
        ASSERT_GE(column, 0) << c.name;
        // A shown row is needed, since the editor is opened on row 0.
        ASSERT_GT(c.grid->rowCountShown(), 0) << c.name;
        clickCell(c.grid, 0, column);
        c.grid->view()->edit(c.grid->model()->index(0, column));
        auto* combo = c.grid->view()->viewport()->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr) << c.name;
        QStringList captions;
        // The captions come from the combo model's horizontal header, one per model column.
        for (int i = 0; i < combo->model()->columnCount(); ++i)
            captions << combo->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(captions, expected) << c.name;
        // Escape closes the editor without committing, so the next case's findChild finds only
        // that grid's combo.
        QTest::keyClick(combo, Qt::Key_Escape);
    }
}

} // namespace
