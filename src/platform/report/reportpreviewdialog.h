// A modal window around the preview control, for prints that have no window
// of their own (the grid prints of the main window).
#pragma once

#include <QDialog>

class ReportDocument;
class ReportPreview;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(const QString& title, QWidget* owner = nullptr);

    ReportPreview* preview() const { return m_preview; }

    // Shows the document modally; returns when the planner closes the window.
    static void showModal(ReportDocument document, const QString& title, QWidget* owner);

private:
    ReportPreview* m_preview;
};
