// The layout every report gives the main window's hidden print grid: its
// columns from the report's column table, the table title, the row height,
// the style callback that colours it, the data and the page settings.
#pragma once

#include <QString>

#include <vector>

class DataGrid;

namespace jet {
class Recordset;
}

namespace Reports {

struct ReportColumn {
    enum Align { Left = 0, Right = 1, Centre = 2 };
    const char* caption;
    const char* field;
    int width;
    Align align;
    const char* format = nullptr; // no number format when null
    bool visible = true;
};

struct PrintGridSetup {
    enum StyleKind { ColourCell, RowBands };
    QString tableTitle;
    QString printTitle;
    int rowHeight = 22;
    StyleKind style = RowBands;
};

// Rebuilds the grid's columns, sets its titles, row height, style callback
// and print settings and binds it to `rows`; the grid spans `width` pixels.
void layOut(DataGrid& grid, const std::vector<ReportColumn>& columns, const PrintGridSetup& setup,
            jet::Recordset* rows, int width);

} // namespace Reports
