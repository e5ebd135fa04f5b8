// The print-preview control: shows a laid-out report page by page, with page
// navigation, zoom, printing on a printer the planner chooses, and saving as
// a PDF file. It paints the same ReportDocument that prints, a page when it
// comes into sight.
#pragma once

#include "platform/report/reportdocument.h"

#include <QWidget>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;
class ReportPageView;

class ReportPreview : public QWidget {
    Q_OBJECT

public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setDocument(ReportDocument document);
    const ReportDocument& document() const { return m_document; }

    int pageCount() const;
    // 1-based, as the page box shows it.
    int currentPage() const;
    void setCurrentPage(int page);
    double zoomFactor() const;

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitPage();

    // Asks for a printer and prints every page; false when cancelled or the
    // printer could not be painted on.
    bool print();
    // Asks for a file through the shared file dialog and writes the PDF;
    // false when cancelled or the file cannot be written (a message names
    // the file).
    bool saveAsPdf();

    QToolBar* toolBar() const { return m_toolBar; }
    // The pages shown.
    ReportPageView* pageView() const { return m_view; }

private:
    void updateControls();

    ReportDocument m_document;
    ReportPageView* m_view;
    QToolBar* m_toolBar;
    QSpinBox* m_pageBox;
    QLabel* m_pageCountLabel;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
};
