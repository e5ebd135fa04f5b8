// How long a grid bound to 20,000 pallets takes to bind, to scroll a page at
// a time through all rows, and to apply one keystroke in its filter bar, and
// how that compares with the recordset filtering on its own (the ratio is
// what the grid adds: reading the filtered rows for display).
#include "platform/grid/datagrid.h"
#include "platform/grid/filterheader.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kRepeats = 7;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void fill(jet::Connection& connection) {
    connection.BeginTrans();
    for (int i = 0; i < kRows; ++i) {
        connection.Execute(QStringLiteral("INSERT INTO MG02_BOXES (MG02_CODE, MG02_NAME, "
                                          "MG02_LENGTH, MG02_QTA, MG02_COLOR) VALUES ('P%1', "
                                          "'Pallet %2', %3, %4, %5)")
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(i % 997)
                               .arg(800 + i % 800)
                               .arg(1 + i % 9)
                               .arg(i * 37 % 16777216));
    }
    connection.CommitTrans();
}

const char* const kFilters[] = {"MG02_NAME LIKE '*7*'", "MG02_NAME LIKE '*77*'"};

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.error()));
        return 1;
    }
    jet::Connection connection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                               folder.file(QStringLiteral("BrimloData.mdb")) + u';');
    fill(connection);
    const QString source = QStringLiteral("select * from [MG02_BOXES]");

    // The recordset alone.
    jet::Recordset alone;
    alone.Open(source, connection);
    std::vector<double> recordsetFilter;
    for (int r = 0; r < kRepeats; ++r) {
        for (const char* filter : kFilters) {
            QElapsedTimer timer;
            timer.start();
            alone.setFilter(QString::fromLatin1(filter));
            recordsetFilter.push_back(timer.nsecsElapsed() / 1e6);
        }
        alone.setFilter(QString());
    }

    // The grid: bind, scroll, filter through the filter bar.
    jet::Recordset rs;
    rs.Open(source, connection);
    DataGrid grid;
    const char* const fields[] = {"MG02_ID",    "MG02_CODE",   "MG02_NAME",  "MG02_LENGTH",
                                  "MG02_WIDTH", "MG02_HEIGHT", "MG02_QTA",   "MG02_WEIGHT",
                                  "MG02_COLOR", "MG02_ORDER",  "MG02_VALORE"};
    for (const char* field : fields)
        grid.addColumn(QString::fromLatin1(field), QString::fromLatin1(field))
            ->setNumberFormat(QStringLiteral("General Number"));
    grid.setFilterBar(true);
    grid.resize(1200, 700);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid))
        return 1;

    std::vector<double> bind;
    for (int r = 0; r < kRepeats; ++r) {
        grid.setDataSource(nullptr);
        QElapsedTimer timer;
        timer.start();
        grid.setDataSource(&rs);
        grid.repaint();
        bind.push_back(timer.nsecsElapsed() / 1e6);
    }

    QScrollBar* bar = grid.view()->verticalScrollBar();
    QElapsedTimer scrollTimer;
    scrollTimer.start();
    int pages = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++pages) {
        bar->setValue(value);
        grid.view()->viewport()->repaint();
    }
    const double perPage = scrollTimer.nsecsElapsed() / 1e6 / std::max(1, pages);

    QObject::connect(&grid, &DataGrid::filterChange, [&] {
        const QString text = grid.column(grid.col())->filterText();
        rs.setFilter(text.isEmpty()
                         ? QString()
                         : QStringLiteral("MG02_NAME LIKE '*") + text + QStringLiteral("*'"));
        grid.setEditActive(true);
    });
    QLineEdit* editor = grid.filterHeader()->editor(2);
    std::vector<double> barFilter;
    for (int r = 0; r < kRepeats; ++r) {
        editor->clear();
        rs.setFilter(QString());
        editor->setFocus();
        for (char key : {'7', '7'}) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(editor, key);
            grid.view()->viewport()->repaint();
            barFilter.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    grid.setDataSource(nullptr);

    const double own = median(recordsetFilter);
    std::printf("rows                          %d\n", kRows);
    std::printf("recordset filter (median)     %8.2f ms\n", own);
    std::printf("grid bind (median)            %8.2f ms  (%.1f x recordset filter)\n", median(bind),
                median(bind) / own);
    std::printf("grid filter-bar key (median)  %8.2f ms  (%.1f x recordset filter)\n",
                median(barFilter), median(barFilter) / own);
    std::printf("grid scroll one page (mean)   %8.2f ms  over %d pages\n", perPage, pages);
    return 0;
}
