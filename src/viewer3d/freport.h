// fReport, the print-preview window of the viewer's printout: a window that
// holds one preview control, PRT, kept filling its inner area. The printout
// renders its report into PRT, then shows the window modally over the
// viewer; closing the window ends its life. The preview control brings the
// window's commands: page navigation, zoom, printing and saving as PDF.
#pragma once

#include <QDialog>

class ReportPreview;

class fReport : public QDialog {
    Q_OBJECT

public:
    explicit fReport(QWidget* owner = nullptr);

    // The preview control, filling the window.
    ReportPreview* PRT = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Moves PRT to 0, 0 with the inner width and height; failures ignored.
    void Form_Resize();
};
