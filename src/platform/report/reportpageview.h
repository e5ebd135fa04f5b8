// The pages of a laid-out report, one under the other on a grey ground, as a
// print preview shows them. A page is painted from the document only when it
// comes into sight, at the zoom it is shown at, so a report of a hundred
// pages opens as fast as one of a single page; the last pages painted are
// kept for repaints.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <list>

class ReportDocument;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // The document shown, which must outlive the view or be replaced first;
    // null for none. The view goes to its first page, fitted to its width.
    void setDocument(const ReportDocument* document);

    int pageCount() const;
    // 1-based; 0 without pages.
    int currentPage() const { return m_current; }
    // Scrolls page `page` (1-based, kept within the pages) to the top.
    void setCurrentPage(int page);

    // 1 shows the paper at its real size on the screen.
    double zoomFactor() const { return m_zoom; }
    void zoomIn(double factor);
    void zoomOut(double factor);
    // The page's width fills the view's, and keeps filling it as the view
    // is resized.
    void fitToWidth();
    // A whole page fits the view, and keeps fitting it.
    void fitInView();

    // How many pages have been painted from the document since it was set.
    int pagesPainted() const { return m_pagesPainted; }

signals:
    // The current page, the zoom or the page count has changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { None, Width, Page };

    QSizeF pageSize() const;          // of one page at the zoom, in pixels
    QRectF pageRect(int index) const; // in the whole column, 0-based
    void applyZoom(double zoom, Fit fit);
    void placeScrollBars();
    int pageInSight() const;
    const QImage& pageImage(int index);

    const ReportDocument* m_document = nullptr;
    double m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_current = 0;
    bool m_scrolling = false;
    int m_pagesPainted = 0;
    struct Painted {
        int index;
        double zoom;
        QImage image;
    };
    std::list<Painted> m_painted; // the last painted first
};
