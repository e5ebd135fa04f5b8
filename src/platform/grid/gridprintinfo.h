// The print settings of a data grid: the title printed at the top of every
// page, the orientation, the four margins in twips (1/1440 inch) and the two
// yes/no options of the grid's printing.
#pragma once

#include <QString>

struct GridPrintInfo {
    enum Orientation { Portrait = 1, Landscape = 2 };

    QString title;
    int orientation = Portrait;
    int marginLeft = 720;
    int marginRight = 720;
    int marginTop = 720;
    int marginBottom = 720;
    // The column captions (and the split's caption) again at the top of
    // every page.
    bool repeatColumnHeaders = false;
    // "Pagina N di M" at the foot of every page.
    bool pageNumbers = false;
};
