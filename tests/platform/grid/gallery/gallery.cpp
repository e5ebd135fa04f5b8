// Builds a window as the main window builds its own (ribbon and status bar
// from the installed files, one themed pallets grid in the free rectangle)
// over a small database, and saves a screenshot of it. Exits non-zero when
// anything fails to build, so a broken ribbon or grid shows in the suite.
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/ribbonbar.h"
#include "platform/commandbars/statusbar.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "support/datafolder.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace {

// One row of demo data, written by fill into the MG02_BOXES field of the same meaning; color is a
// packed integer that fromValue turns into a QColor.
struct Pallet {
    const char* code;
    const char* name;
    int length, width, height, quantity;
    double weight;
    int rotation;
    bool stackable;
    int color;
    const char* destination;
    double order;
};

// The ten rows the grid must show, as main checks through rowCountShown.
const Pallet kPallets[] = {
    {"EP-001", "Piastrelle 30x60", 1200, 800, 1100, 4, 980, 1, true, 10526975, "MI01", 1},
    {"EP-002", "Sanitari", 1200, 800, 1600, 2, 420, 1, false, 8454143, "MI01", 1},
    {"EP-003", "Rubinetteria", 1200, 1000, 900, 6, 610.5, 0, true, 16039541, "BO02", 2},
    {"EP-004", "Colla cementizia", 1200, 800, 1200, 8, 1250, 1, true, 8421631, "BO02", 2},
    {"EP-005", "Box doccia", 2000, 1000, 1400, 1, 380, 1, false, 8454016, "FI03", 3},
    {"EP-006", "Parquet rovere", 1500, 800, 900, 5, 870, 0, true, 16777152, "FI03", 3},
    {"EP-007", "Mobili bagno", 1200, 800, 1800, 3, 510, 1, false, 8438015, "RM04", 4},
    {"EP-008", "Battiscopa", 2400, 600, 500, 10, 300, 0, true, 12632256, "RM04", 4},
    {"EP-009", "Lavabi", 1200, 800, 1300, 2, 450, 1, true, 10526975, "NA05", 5},
    {"EP-010", "Fughe e sigillanti", 800, 600, 900, 12, 640, 0, true, 8454143, "NA05", 5},
};

QColor fromValue(int v) {
    // Red sits in the low byte, green in the next and blue in the third; 10526975 is 0xA0A0FF,
    // giving red 255, green 160, blue 160. Bits above the third byte are ignored.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Each entry goes in with AddNew, then one setValue per field, then Update to write the row; any
// jet::Error thrown here reaches the try in main.
void fill(jet::Connection& connection) {
    jet::Recordset rs;
    rs.Open(QStringLiteral("select * from [MG02_BOXES]"), connection);
    for (const Pallet& p : kPallets) {
        rs.AddNew();
        rs.Fields(QStringLiteral("MG02_CODE")).setValue(QString::fromUtf8(p.code));
        rs.Fields(QStringLiteral("MG02_NAME")).setValue(QString::fromUtf8(p.name));
        rs.Fields(QStringLiteral("MG02_LENGTH")).setValue(p.length);
        rs.Fields(QStringLiteral("MG02_WIDTH")).setValue(p.width);
        rs.Fields(QStringLiteral("MG02_HEIGHT")).setValue(p.height);
        rs.Fields(QStringLiteral("MG02_QTA")).setValue(p.quantity);
        rs.Fields(QStringLiteral("MG02_WEIGHT")).setValue(p.weight);
        rs.Fields(QStringLiteral("MG02_ROTATION_MG00")).setValue(p.rotation);
        rs.Fields(QStringLiteral("MG02_IMPILABILE")).setValue(p.stackable);
        rs.Fields(QStringLiteral("MG02_COLOR")).setValue(p.color);
        rs.Fields(QStringLiteral("MG02_DESTIN_AN01")).setValue(QString::fromUtf8(p.destination));
        rs.Fields(QStringLiteral("MG02_ORDER")).setValue(p.order);
        rs.Update();
    }
}

// The columns are added in table order, so later calls reach them by index: 0 ID (hidden), 1 Disp.
// (unbound check box), 9 Rotazione (text from formatText), 10 Impilabile (check box) and 11 Colore
// (button, per-cell style).
void buildColumns(DataGrid& grid) {
    struct Column {
        const char* caption;
        const char* field;
        const char* format;
        int width;
    };
    // An empty field makes a column unbound, which is why Disp. gets its values from the
    // unboundColumnFetch handler in main.
    const Column columns[] = {
        {"ID", "MG02_ID", "General Number", 40},
        {"Disp.", "", "", 42},
        {"Codice Pallet", "MG02_CODE", "", 95},
        {"Descrizione", "MG02_NAME", "", 150},
        {"Lunghezza (mm)", "MG02_LENGTH", "General Number", 100},
        {"Larghezza (mm)", "MG02_WIDTH", "General Number", 100},
        {"Altezza (mm)", "MG02_HEIGHT", "General Number", 90},
        {"Quantità", "MG02_QTA", "General Number", 70},
        {"Peso (kg)", "MG02_WEIGHT", "General Number", 75},
        {"Rotazione", "MG02_ROTATION_MG00", "FormatText Event", 80},
        {"Impilabile", "MG02_IMPILABILE", "", 70},
        {"Colore", "MG02_COLOR", "General Number", 90},
        {"Destinazione", "MG02_DESTIN_AN01", "", 95},
        {"Ordine di carico", "MG02_ORDER", "0.0", 105},
        {"Valore pallet", "MG02_VALORE", "0.0000", 95},
    };
    for (const Column& c : columns) {
        DataGridColumn* column =
            grid.addColumn(QString::fromUtf8(c.caption), QString::fromUtf8(c.field));
        column->setNumberFormat(QString::fromUtf8(c.format));
        column->setWidth(c.width);
        // Only "General Number" and formats starting with "0" ("0.0", "0.0000") are aligned right;
        // empty and "FormatText Event" formats keep the default alignment.
        if (QByteArray(c.format) == "General Number" || QByteArray(c.format).startsWith("0"))
            column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid.column(0)->setVisible(false);
    grid.column(1)->setPresentation(DataGridColumn::CheckBox);
    grid.column(10)->setPresentation(DataGridColumn::CheckBox);
    // Colore gets a cell button and asks fetchCellStyle for each cell, which main answers by
    // painting the cell in the colour it holds.
    grid.column(11)->setButton(true);
    grid.column(11)->setFetchStyle(true);
    // The theme of the main window's grids, with coloured group dividers.
    grid.setRowHeight(20);
    // Rows alternate between white and a very light grey.
    grid.setRowColors(Qt::white, QColor(250, 250, 250));
    grid.setLineColor(QColor(220, 220, 220));
    grid.setMarqueeColor(QColor(210, 255, 170));
    grid.setSurfaceColor(QColor(245, 245, 245));
    // Divider colours go on single columns, marking where the groups of columns change.
    grid.column(3)->setDividerColor(QColor(50, 108, 167));
    grid.column(6)->setDividerColor(QColor(204, 65, 40));
    grid.column(7)->setDividerColor(QColor(204, 65, 40));
    grid.setFilterBar(true);
    grid.setSplitCaption(QStringLiteral("Magazzino Pallet"));
}

} // namespace

int main(int argc, char** argv) {
    // The Italian locale is made the default before anything is formatted, so the grid's numbers
    // use its separators.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery.png");

    // The temporary data folder holds the installed style, layout and database files, and file()
    // gives their paths; if it cannot be made, nothing else is built.
    TempDataFolder folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "data folder: %s\n", qPrintable(folder.error()));
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Brimlo Desk"));
    window.resize(1240, 680);
    QString error;
    // The style is loaded before the bars are built; any failure prints its error and exits with
    // 1.
    if (!CommandBars::loadStyle(folder.file(QStringLiteral("StyleBrimlo.dll")),
                                QStringLiteral("Office2010Silver.ini"), &error)) {
        std::fprintf(stderr, "style: %s\n", qPrintable(error));
        return 1;
    }
    CommandBars bars(&window);
    if (!bars.loadDesignerBars(folder.file(QStringLiteral("Layout.dll")), &error)) {
        std::fprintf(stderr, "ribbon: %s\n", qPrintable(error));
        return 1;
    }
    bars.findControl(0, 1022)->setChecked(true);
    StatusBar* status = bars.statusBar();
    // The hints pane stretches to take the status bar's spare width, while the other panes get
    // fixed widths.
    StatusBarPane* hints = status->addPane(0);
    hints->setIcon(1073, bars.image(1073));
    hints->setStretching(true);
    hints->setText(QStringLiteral("Magazzino Pallet"));
    StatusBarPane* database = status->addPane(1);
    database->setText(QStringLiteral("Database Locale"));
    database->setTipText(folder.file(QStringLiteral("BrimloData.mdb")));
    database->setIcon(1074, bars.image(1074));
    database->setPaneWidth(130);
    status->addPane(2)->setPaneWidth(30);
    // A progress pane, set to 60 later so the screenshot shows it part filled.
    StatusBarPane* progress = status->addProgressPane(103);
    progress->setPaneWidth(150);
    status->addPane(4)->setPaneWidth(10);
    StatusBarPane* route = status->addPane(5);
    route->setText(QStringLiteral("Nessun percorso"));
    route->setIcon(1084, bars.image(1084));
    route->setPaneWidth(230);
    for (int id : {StatusBar::CapsLockPane, StatusBar::NumLockPane, StatusBar::ScrollLockPane})
        status->addIndicatorPane(id);

    jet::Connection connection;
    jet::Recordset pallets;
    DataGrid grid(&window);
    try {
        // The database in the data folder is opened through the Jet provider; a failure here
        // throws jet::Error rather than returning a flag.
        connection.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                        folder.file(QStringLiteral("BrimloData.mdb")) + u';');
        // The rows are filled before pallets is opened, so the grid's recordset sees all ten of
        // them.
        fill(connection);
        pallets.Open(QStringLiteral("select * from [MG02_BOXES]"), connection);
    } catch (const jet::Error& e) {
        std::fprintf(stderr, "database: %s\n", e.what());
        return 1;
    }
    buildColumns(grid);
    // Bookmarks are compared as strings, so rows whose bookmarks read "2", "3" and "6" show Disp.
    // ticked.
    QSet<QString> selected = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6")};
    QObject::connect(&grid, &DataGrid::unboundColumnFetch,
                     [&](const QVariant& bookmark, int column, QVariant* value) {
                         // Only column 1 gets a value; the handler leaves any other unbound column
                         // as it was.
                         if (column == 1)
                             *value = selected.contains(bookmark.toString());
                     });
    QObject::connect(&grid, &DataGrid::formatText, [](int column, QVariant* value) {
        // Rotazione shows 0 as "Tutte" and 1 as "Verticale"; any other value keeps its number.
        if (column == 9 && (value->toInt() == 0 || value->toInt() == 1))
            *value = value->toInt() == 0 ? QStringLiteral("Tutte") : QStringLiteral("Verticale");
    });
    QObject::connect(&grid, &DataGrid::fetchCellStyle,
                     [&](int column, const QVariant& bookmark, CellStyle* style) {
                         // Each Colore cell is painted in the colour its own integer packs, read
                         // back through fromValue.
                         if (column == 11)
                             style->backColor =
                                 fromValue(grid.column(11)->cellText(bookmark).toInt());
                     });
    QObject::connect(&bars, &CommandBars::resizeClient,
                     [&](int left, int top, int right, int bottom) {
                         // resizeClient gives the free rectangle as edges, and the grid is sized
                         // to fill it.
                         grid.setGeometry(left, top, right - left, bottom - top);
                     });
    grid.setDataSource(&pallets);
    // After MoveFirst and two MoveNext calls the third pallet is the current row when the
    // screenshot is taken.
    pallets.MoveFirst();
    pallets.MoveNext();
    pallets.MoveNext();
    progress->setValue(60);

    window.show();
    // Laying out the bars raises resizeClient, which places the grid in the rectangle the ribbon
    // and status bar leave free.
    bars.recalcLayout();
    // Every pallet must reach the grid, or the run fails before any screenshot.
    if (grid.rowCountShown() != int(std::size(kPallets))) {
        std::fprintf(stderr, "grid shows %d rows\n", grid.rowCountShown());
        return 1;
    }
    int result = 1;
    // The grab waits 400 ms so the event loop can paint first; result stays 1 if the save fails.
    QTimer::singleShot(400, &app, [&] {
        result = window.grab().save(output) ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        app.quit();
    });
    app.exec();
    // The grid is detached from the recordset before the locals are destroyed.
    grid.setDataSource(nullptr);
    return result;
}
