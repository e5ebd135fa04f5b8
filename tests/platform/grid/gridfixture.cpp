/*
 * Before each test, builds a DataGrid over MG01_CONTAINERS, ordered by MG01_ID, from a fresh data
 * folder: a hidden ID column, a check-box column, number columns with formats, and an unbound Info
 * column with a button. It then shows the grid and waits until it is exposed and active, so mouse
 * input reaches it. The helpers find cells through the grid's view and model, and stored reads a
 * value straight from the database. TearDown destroys the grid before the recordset bound to it.
 */
#include "gridfixture.h"

#include "platform/grid/recordsetmodel.h"
#include "support/patience.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

void GridFixture::SetUp() {
    // An ASSERT failing in SetUp ends the test before its body runs.
    ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
    connection.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                    folder.file(QStringLiteral("BrimloData.mdb")) + u';');
    rs = std::make_unique<jet::Recordset>();
    rs->Open(QStringLiteral("select * from [MG01_CONTAINERS] order by MG01_ID"), connection);
    grid = std::make_unique<DataGrid>();
    grid->addColumn(QStringLiteral("ID"), QStringLiteral("MG01_ID"))->setVisible(false);
    grid->addColumn(QStringLiteral("Disp."), QStringLiteral("MG01_DISPONIBILE"))
        ->setPresentation(DataGridColumn::CheckBox);
    grid->addColumn(QStringLiteral("Nome"), QStringLiteral("MG01_NAME"));
    grid->addColumn(QStringLiteral("Lunghezza (mm)"), QStringLiteral("MG01_LENGTH"))
        ->setNumberFormat(QStringLiteral("General Number"));
    grid->addColumn(QStringLiteral("Lato di carico"), QStringLiteral("MG01_LATOCARICO"))
        ->setNumberFormat(QStringLiteral("FormatText Event"));
    grid->addColumn(QStringLiteral("Costo medio"), QStringLiteral("MG01_COSTO"))
        ->setNumberFormat(QStringLiteral("0.00"));
    grid->addColumn(QStringLiteral("Info"))->setButton(true);
    grid->setFilterBar(true);
    grid->setSplitCaption(QStringLiteral("Container disponibili"));
    grid->setDataSource(rs.get());
    grid->resize(900, 400);
    grid->show();
    // Both waits are bounded by kPatienceMs; a window never shown or never activated fails the
    // setup.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), kPatienceMs));
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get(), kPatienceMs));
}

void GridFixture::TearDown() {
    grid.reset();
    rs.reset();
}

QRect GridFixture::cellRect(int row, int column) const {
    return grid->view()->visualRect(grid->model()->index(row, column));
}

void GridFixture::clickCell(int row, int column) {
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
}

QVariant GridFixture::stored(const QString& sql) {
    std::shared_ptr<jet::Recordset> check = connection.Execute(sql);
    // A query that returns no row gives a null QVariant; otherwise the first field of its first
    // row.
    return check->EOF_() ? QVariant() : check->Fields(0).Value();
}
