// The preview control: page count and navigation over a document, and its
// save as PDF through the shared file dialog.
#include "platform/report/reportpreview.h"
#include "platform/dialogs/filedialog.h"
#include "platform/report/reportpageview.h"
#include "support/pdfreader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

ReportDocument threePages() {
    ReportDocument doc;
    for (int i = 1; i <= 3; ++i) {
        ReportItem item;
        item.rect = QRectF(20, 20, 100, 10);
        item.text = QStringLiteral("Foglio %1 di {Pages}").arg(i);
        item.font = QFont(QStringLiteral("DejaVu Sans"), 12);
        doc.addPage().items.push_back(item);
    }
    return doc;
}

TEST(ReportPreview, NavigatesThePagesOfItsDocument) {
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    preview.setDocument(threePages());
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.firstPage();
    preview.previousPage();
    EXPECT_EQ(preview.currentPage(), 1);
    const double before = preview.zoomFactor();
    preview.zoomIn();
    EXPECT_GT(preview.zoomFactor(), before);
}

// A page whose upper half is red.
ReportDocument redPages(int pages) {
    ReportDocument doc;
    for (int i = 0; i < pages; ++i) {
        ReportItem half;
        half.kind = ReportItem::Box;
        half.rect = QRectF(0, 0, 210, 148);
        half.fill = Qt::red;
        doc.addPage().items.push_back(half);
    }
    return doc;
}

int redPixels(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(Qt::red);
    return red;
}

// A long report opens with only the pages in sight painted, and each page
// shows what the document paints on it.
TEST(ReportPreview, PaintsAPageOfALongReportWhenItComesIntoSight) {
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    preview.setDocument(redPages(200));
    QApplication::processEvents();
    ReportPageView& view = *preview.pageView();
    const int opening = view.pagesPainted();
    EXPECT_GE(opening, 1);
    EXPECT_LE(opening, 3);
    EXPECT_GT(redPixels(view.viewport()->grab().toImage()), 0);
    preview.lastPage();
    QApplication::processEvents();
    EXPECT_EQ(preview.currentPage(), 200);
    EXPECT_LE(view.pagesPainted(), opening + 3);
    EXPECT_GT(redPixels(view.viewport()->grab().toImage()), 0);
    // Zoomed far in, the part in sight is painted as the document paints it.
    for (int i = 0; i < 20; ++i)
        preview.zoomIn();
    preview.lastPage();
    QApplication::processEvents();
    EXPECT_GT(preview.zoomFactor(), 10);
    EXPECT_GT(redPixels(view.viewport()->grab().toImage()), 0);
}

TEST(ReportPreview, SavesItsDocumentAsPdf) {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("stampa"));
    FileDialog::setAnswerer([&](const FileDialog::Request& request) {
        EXPECT_EQ(request.mode, FileDialog::Save);
        return chosen;
    });
    ReportPreview preview;
    preview.setDocument(threePages());
    EXPECT_TRUE(preview.saveAsPdf());
    FileDialog::setAnswerer(nullptr);
    const PdfContent pdf = readPdf(chosen + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.valid);
    ASSERT_EQ(pdf.pageCount(), 3);
    EXPECT_TRUE(pdf.pageTexts[1].contains(QLatin1String("Foglio 2 di 3")));
}

TEST(ReportPreview, CancelledSaveWritesNothing) {
    QTemporaryDir dir;
    FileDialog::setAnswerer([](const FileDialog::Request&) { return QString(); });
    ReportPreview preview;
    preview.setDocument(threePages());
    EXPECT_FALSE(preview.saveAsPdf());
    FileDialog::setAnswerer(nullptr);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
