// A laid-out report: pages of drawing items in millimetres from the paper's
// top left corner. The report layer lays a report out once into a document;
// the preview, the printer and the PDF writer all paint the same document, so
// what the planner previews is what prints.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;

struct ReportItem {
    enum Kind { Text, Picture, Box, Line };

    Kind kind = Text;
    // The item's place on the page (for a line: from top left to bottom right).
    QRectF rect;
    // Text: its font (point size), colour, alignment and whether it wraps.
    // "{Page}", "{Pages}" and "{Date}" in a text become the page number, the
    // page count and the day of the print.
    QString text;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    // Picture: drawn as large as fits its place, keeping its proportions,
    // centred.
    QImage image;
    // Box: fill (invalid for none) and border (0 mm for none); Line: pen.
    QColor fill;
    QColor borderColor = Qt::black;
    double borderWidth = 0; // millimetres
};

struct ReportPage {
    std::vector<ReportItem> items;
};

class ReportDocument {
public:
    // Paper size in millimetres (portrait or landscape as laid out).
    QSizeF paperSize() const { return m_paper; }
    void setPaperSize(const QSizeF& millimetres) { m_paper = millimetres; }
    bool isLandscape() const { return m_paper.width() > m_paper.height(); }

    int pageCount() const { return int(m_pages.size()); }
    const ReportPage& page(int index) const { return m_pages.at(index); }
    ReportPage& addPage();
    ReportPage& lastPage() { return m_pages.back(); }
    std::vector<ReportPage>& pages() { return m_pages; }

    // Paints one page (0-based) onto a device whose origin is the paper's top
    // left corner, at the device's own resolution.
    void paintPage(QPainter& painter, int index) const;

    // Every page on the printer, which is set to the document's paper and
    // orientation first. False when the printer cannot be painted on.
    bool print(QPrinter& printer) const;

    // Writes the document as a PDF file, atomically: an existing file stays
    // as it was when writing fails. False with *error naming the file.
    bool writePdf(const QString& path, QString* error = nullptr) const;

    // One page as a picture at the given resolution (dots per inch).
    QImage pageImage(int index, double dpi) const;

private:
    QSizeF m_paper{210, 297};
    std::vector<ReportPage> m_pages;
};
