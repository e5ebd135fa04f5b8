// Reads a PDF file back for tests: its pages, the text of each page and a
// page as a picture, through Poppler.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

struct PdfContent {
    bool valid = false;
    QStringList pageTexts; // one per page, as Poppler extracts it
    int pageCount() const { return int(pageTexts.size()); }
    // The text of every page, joined.
    QString allText() const { return pageTexts.join(QLatin1Char('\n')); }
};

PdfContent readPdf(const QString& path);

// One page (0-based) rendered at the given resolution; null when it fails.
QImage renderPdfPage(const QString& path, int page, double dpi);
