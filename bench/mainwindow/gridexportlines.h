// "Esporta su Excel" of a grid of the main window, as the planner clicks it
// on the grid's bar and chooses a file: the longest time the window stood
// still, the time until the file was written and how often the progress
// pane moved meanwhile; beside it a bare loop that writes the same text (the
// table's rows stepped through with SQLite, each shown cell written with
// printf's numbers, the file synced to disk as the export's is), whose file
// has to be the export's byte for byte.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class DataGrid;
class fMain;
namespace Trackpane {
class NavBar;
}

struct GridExportFigures {
    double longestMs = 0;
    double seconds = 0;
    int progressMoves = 0;
    double bareSeconds = 0;
    qint64 bytes = 0;
    bool sameText = false;
};

// The texts the grid's FormatText gives a column's whole numbers, by column.
using ShownWords = QHash<int, QHash<qint64, QByteArray>>;

// Exports `grid` of `table` through its bar into `path`, then the bare loop
// over the same table of `database`; both files are removed afterwards.
GridExportFigures measureGridExport(fMain& window, Trackpane::NavBar* bar, DataGrid* grid,
                                    const QString& database, const QString& table,
                                    const ShownWords& words, const QString& path);

// One line of figures for the grid called `what`, with the goals.
void printGridExport(const char* what, const GridExportFigures& figures);
