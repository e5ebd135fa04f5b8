#include "support/pdfreader.h"

#include <poppler-qt6.h>

PdfContent readPdf(const QString& path) {
    PdfContent content;
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc || doc->isLocked())
        return content;
    content.valid = true;
    for (int i = 0; i < doc->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = doc->page(i);
        content.pageTexts << (page ? page->text(QRectF()) : QString());
    }
    return content;
}

QImage renderPdfPage(const QString& path, int page, double dpi) {
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc || page < 0 || page >= doc->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> p = doc->page(page);
    return p ? p->renderToImage(dpi, dpi) : QImage();
}
