// What the pallets grid costs with 20,000 pallets:
// - one keystroke in its filter bar (the filter built from every column of
//   the grid and handed to the recordset, then the grid repainted) beside the
//   recordset filtering on its own;
// - select-all (every shown row into the selection, back to the first row,
//   all rows read again, the selection checked against the table) and
//   clear-all, beside a plain open of the same rows.
// Then the pallets panel of the real main window over 400,000 and 1,000,000
// pallets, each size in a process of its own (warehousewindowlines.cpp);
// `--window N` runs those lines alone, over N pallets.
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/filterheader.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/keyeddictionary.h"
#include "support/datafolder.h"
#include "warehouse/gridfilter.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"
#include "warehousewindowlines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kRepeats = 7;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

void fill(jet::Connection& connection) {
    connection.BeginTrans();
    for (int i = 0; i < kRows; ++i)
        connection.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, "
                                          "MG02_LENGTH, MG02_QTA, MG02_COLOR) VALUES ('P%1', "
                                          "'Pallet %2', %3, %4, %5)")
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(i % 997)
                               .arg(800 + i % 800)
                               .arg(1 + i % 9)
                               .arg(i * 37 % 16777216));
    connection.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0)
        return warehouseWindowLines(std::atoi(argv[2]));
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    jet::Connection connection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                               folder.file(QStringLiteral("BrimloData.mdb")) + u';');
    connection.Execute(QStringLiteral("DELETE * FROM MG02_BOXES"));
    fill(connection);
    const QString source = QStringLiteral("select * from [MG02_BOXES]");

    // The recordset alone, with the filter one keystroke gives.
    const QString filter = QStringLiteral("MG02_NAME LIKE '*77*' ");
    jet::Recordset alone;
    alone.Open(source, connection);
    std::vector<double> own;
    for (int r = 0; r < kRepeats; ++r) {
        alone.setFilter(QString());
        QElapsedTimer timer;
        timer.start();
        alone.setFilter(filter);
        own.push_back(msSince(timer));
    }

    // A plain open of the same rows.
    std::vector<double> open;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        jet::Recordset fresh;
        fresh.Open(source, connection);
        open.push_back(msSince(timer));
    }

    // The pallets grid laid out as the window has it, its filter bar
    // answered as the window answers it.
    jet::Recordset rs;
    rs.Open(source, connection);
    DataGrid grid;
    WarehouseColumns::layOut(grid, WarehouseColumns::pallets(), QStringLiteral("Magazzino Pallet"));
    grid.column(WarehouseColumns::Pallet::Disp)->setPresentation(DataGridColumn::CheckBox);
    grid.setDataSource(&rs);
    KeyedDictionary ids, sel;
    QObject::connect(&grid, &DataGrid::unboundColumnFetch,
                     [&](const QVariant& bookmark, int column, QVariant* value) {
                         if (column == WarehouseColumns::Pallet::Disp)
                             *value = PalletSelection::isSelected(&sel,
                                                                  PalletSelection::keyOf(bookmark));
                     });
    QObject::connect(&grid, &DataGrid::filterChange, [&] {
        const int c = grid.col();
        rs.setFilter(GridFilter::build(GridFilter::columnsOf(grid)));
        grid.setCol(c);
        grid.setEditActive(true);
    });
    grid.resize(1400, 700);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid))
        return 1;

    QLineEdit* editor = grid.filterHeader()->editor(WarehouseColumns::Pallet::Descrizione);
    std::vector<double> keystroke;
    for (int r = 0; r < kRepeats; ++r) {
        editor->clear();
        rs.setFilter(QString());
        editor->setFocus();
        QTest::keyClick(editor, '7');
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor, '7');
        grid.view()->viewport()->repaint();
        keystroke.push_back(msSince(timer));
    }
    editor->clear();
    rs.setFilter(QString());

    std::vector<double> selectAll, clearAll;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        PalletSelection::selectShown(rs, ids, sel);
        rs.MoveFirst();
        rs.Resync(jet::adAffectAll, jet::adResyncAllValues);
        PalletSelection::dropGone(ids, sel, rs);
        grid.view()->viewport()->repaint();
        selectAll.push_back(msSince(timer));

        timer.restart();
        ids.RemoveAll();
        sel.RemoveAll();
        rs.Resync(jet::adAffectAll, jet::adResyncAllValues);
        PalletSelection::dropGone(ids, sel, rs);
        grid.view()->viewport()->repaint();
        clearAll.push_back(msSince(timer));
    }
    grid.setDataSource(nullptr);

    const double f = median(own), o = median(open);
    std::printf("pallets                          %d\n", kRows);
    std::printf("recordset filter (median)        %8.2f ms\n", f);
    std::printf("filter-bar keystroke (median)    %8.2f ms  (%.1f x recordset filter)\n",
                median(keystroke), median(keystroke) / f);
    std::printf("plain open (median)              %8.2f ms\n", o);
    std::printf("select all (median)              %8.2f ms  (%.2f x plain open)\n",
                median(selectAll), median(selectAll) / o);
    std::printf("clear all (median)               %8.2f ms  (%.2f x plain open)\n",
                median(clearAll), median(clearAll) / o);
    std::fflush(stdout);
    int code = 0;
    for (const int pallets : {400000, 1000000}) {
        if (QProcess::execute(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--window"), QString::number(pallets)}) != 0)
            code = 1;
    }
    return code;
}
