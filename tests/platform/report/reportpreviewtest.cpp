// The preview control: page count and navigation over a document, and its
// save as PDF through the shared file dialog.
#include "platform/report/reportpreview.h"
#include "platform/dialogs/filedialog.h"
#include "support/pdfreader.h"

#include <gtest/gtest.h>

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
