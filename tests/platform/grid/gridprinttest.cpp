// Printing a data grid: pages by row height and orientation, captions and
// texts as the grid shows them, the style callbacks raised once per row from
// the top down, and the preview that prints to PDF.
#include "platform/grid/gridprint.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportpreviewdialog.h"
#include "support/pdfreader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

class GridPrintTest : public ::testing::Test {
protected:
    // CODE holds "R000", "R001" and so on, zero padded to three digits; GRP is r / 3, so rows 0-2
    // are group 0 and rows 3-5 group 1; COLOUR is 255 only on row 0. fill(0) leaves an open but
    // empty recordset.
    void fill(int rows) {
        rs.Fields().Append(QStringLiteral("CODE"), jet::adVarWChar, 20);
        rs.Fields().Append(QStringLiteral("GRP"), jet::adInteger);
        rs.Fields().Append(QStringLiteral("COLOUR"), jet::adInteger);
        rs.Fields().Append(QStringLiteral("WEIGHT"), jet::adDouble);
        rs.Open();
        for (int r = 0; r < rows; ++r) {
            rs.AddNew();
            rs.Fields(QStringLiteral("CODE"))
                .setValue(QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')));
            rs.Fields(QStringLiteral("GRP")).setValue(r / 3);
            rs.Fields(QStringLiteral("COLOUR")).setValue(r == 0 ? 255 : 0);
            rs.Fields(QStringLiteral("WEIGHT")).setValue(1234.5 + r);
            rs.Update();
        }
        rs.MoveFirst();
        grid.addColumn(QStringLiteral("Codice collo"), QStringLiteral("CODE"))->setWidth(120);
        grid.addColumn(QStringLiteral("Colore"), QStringLiteral("COLOUR"))->setWidth(60);
        // The group column is hidden, so the printed columns are code, colour and weight, in that
        // order.
        grid.addColumn(QStringLiteral("Gruppo"), QStringLiteral("GRP"))->setVisible(false);
        DataGridColumn* weight = grid.addColumn(QStringLiteral("Peso"), QStringLiteral("WEIGHT"));
        weight->setWidth(90);
        weight->setNumberFormat(QStringLiteral("0.00"));
        weight->setAlignment(Qt::AlignRight);
        grid.setSplitCaption(QStringLiteral("Lista di carico"));
        grid.setDataSource(&rs);
        // printInfo is a reference to the grid's own settings, so the changes made here and in the
        // tests hold for every later layout.
        GridPrintInfo& info = grid.printInfo();
        info.title = QStringLiteral("Stampa lista carico");
        info.orientation = GridPrintInfo::Landscape;
        info.marginLeft = 360;
        info.marginRight = 330;
        info.marginTop = 300;
        info.marginBottom = 300;
        info.repeatColumnHeaders = true;
        info.pageNumbers = true;
    }

    // The document is written as a PDF in the temporary folder and read back as text per page.
    PdfContent printed(const ReportDocument& doc) {
        const QString path = dir.filePath(QStringLiteral("grid.pdf"));
        EXPECT_TRUE(doc.writePdf(path));
        return readPdf(path);
    }

    QTemporaryDir dir;
    jet::Recordset rs;
    DataGrid grid;
};

TEST_F(GridPrintTest, PagesFollowRowHeightAndOrientation) {
    fill(60);
    struct Case {
        int rowHeight;
        int orientation;
        int pages;
    };
    // Landscape A4 with these margins leaves about 170 mm for rows under
    // the title, captions and above the foot, portrait about 257 mm; 30
    // pixels are 7.9 mm, 16 pixels 4.2 mm.
    const Case cases[] = {{30, GridPrintInfo::Landscape, 3},
                          {16, GridPrintInfo::Landscape, 2},
                          {30, GridPrintInfo::Portrait, 2}};
    // With 60 rows: landscape at 30 px gives 170 / 7.9 ≈ 21 rows a page, so 3 pages; at 16 px 170
    // / 4.2 ≈ 40, so 2; portrait at 30 px 257 / 7.9 ≈ 32, so 2.
    for (const Case& c : cases) {
        grid.setRowHeight(c.rowHeight);
        grid.printInfo().orientation = c.orientation;
        // The layout is redone for each case because row height and orientation are changed on the
        // same grid.
        const ReportDocument doc = GridPrint::layout(grid);
        EXPECT_EQ(doc.pageCount(), c.pages) << c.rowHeight << " " << c.orientation;
        EXPECT_EQ(doc.isLandscape(), c.orientation == GridPrintInfo::Landscape);
    }
}

TEST_F(GridPrintTest, PrintsTheTextsTheGridShowsOnEveryPage) {
    fill(60);
    grid.setRowHeight(30);
    const PdfContent pdf = printed(GridPrint::layout(grid));
    ASSERT_EQ(pdf.pageCount(), 3);
    for (int p = 0; p < pdf.pageCount(); ++p) {
        const QString& text = pdf.pageTexts[p];
        EXPECT_TRUE(text.contains(QLatin1String("Stampa lista carico")));
        EXPECT_TRUE(text.contains(QLatin1String("Lista di carico")));
        EXPECT_TRUE(text.contains(QLatin1String("Codice collo")));
        // The hidden column's caption must not be printed.
        EXPECT_FALSE(text.contains(QLatin1String("Gruppo")));
        // Each page's foot numbers it from 1 out of the total.
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di 3").arg(p + 1)));
    }
    // The weight as the grid shows it under its number format.
    EXPECT_EQ(grid.cellText(0, 3), QStringLiteral("1234,50"));
    EXPECT_TRUE(pdf.pageTexts[0].contains(grid.cellText(0, 3)));
    const QString all = pdf.allText();
    // Each code appears exactly once across all pages, so no row is lost or repeated at a page
    // break.
    for (int r = 0; r < 60; ++r)
        EXPECT_EQ(all.count(QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0'))), 1) << r;
}

TEST_F(GridPrintTest, RaisesTheStyleCallbacksOncePerRowFromTheTop) {
    fill(7);
    // Row styles are asked for the whole grid, but cell styles only for column 1.
    grid.setFetchRowStyle(true);
    grid.column(1)->setFetchStyle(true);
    QList<int> rowsAsked;
    QObject::connect(&grid, &DataGrid::fetchRowStyle,
                     [&](const QVariant& bookmark, CellStyle* style) {
                         // The handler moves the recordset to the row's bookmark to read GRP;
                         // AbsolutePosition starts at 1, so the list 1 to 7 shows one call per
                         // row, top down.
                         rs.setBookmark(bookmark);
                         const int group = rs.Fields(QStringLiteral("GRP")).Value().toInt();
                         rowsAsked << rs.AbsolutePosition();
                         style->backColor = group % 2 ? QColor(255, 255, 204) : QColor(Qt::white);
                     });
    int cellsAsked = 0;
    QObject::connect(&grid, &DataGrid::fetchCellStyle,
                     [&](int column, const QVariant& bookmark, CellStyle* style) {
                         ++cellsAsked;
                         EXPECT_EQ(column, 1);
                         style->backColor = QColor::fromRgb(
                             grid.column(1)->cellText(bookmark).toInt() == 255 ? 0xff0000 : 0);
                     });
    const ReportDocument doc = GridPrint::layout(grid);
    EXPECT_EQ(rowsAsked, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cellsAsked, 7);
    // The fourth row (group 1) is pale yellow in its code cell; the colour
    // cell of the first row red, of the second black.
    QList<QColor> fills;
    // Filled boxes are collected in the order they sit on page 0.
    for (const ReportItem& item : doc.page(0).items) {
        if (item.kind == ReportItem::Box && item.fill.isValid())
            fills << item.fill;
    }
    // Per row: code, colour, weight; after the caption and three headers.
    const int firstRow = 4;
    // Row 0's colour cell is red because its COLOUR is 255; row 1's is black.
    EXPECT_EQ(fills.at(firstRow + 1), QColor(Qt::red));
    EXPECT_EQ(fills.at(firstRow + 3 + 1), QColor(Qt::black));
    // Row 3 is in group 1, so its code cell (fill 4 + 9) is pale yellow; row 0 is in group 0, so
    // white.
    EXPECT_EQ(fills.at(firstRow + 3 * 3), QColor(255, 255, 204));
    EXPECT_EQ(fills.at(firstRow), QColor(Qt::white));
}

TEST_F(GridPrintTest, AnEmptyGridStillPrintsItsCaptions) {
    // Even with no rows the layout gives one page, with the column captions.
    fill(0);
    const PdfContent pdf = printed(GridPrint::layout(grid));
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pageTexts[0].contains(QLatin1String("Codice collo")));
}

TEST_F(GridPrintTest, PreviewShowsThePagesModally) {
    fill(60);
    grid.setRowHeight(30);
    int shownPages = -1;
    QString shownTitle;
    // Polled: the layout lets events through before the preview opens.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The preview is found as the active modal widget, and polling stops at once so it is
        // handled only once.
        auto* dialog = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            poll.stop();
            shownPages = dialog->preview()->pageCount();
            shownTitle = dialog->windowTitle();
            dialog->preview()->lastPage();
            // Pages are numbered from 1, so the last of three is 3.
            EXPECT_EQ(dialog->preview()->currentPage(), 3);
            // Closing the dialog lets the modal printPreview call return so the checks after it
            // run.
            dialog->reject();
        }
    });
    poll.start();
    grid.printPreview();
    EXPECT_EQ(shownPages, 3);
    EXPECT_EQ(shownTitle, QStringLiteral("Stampa lista carico"));
}

} // namespace
