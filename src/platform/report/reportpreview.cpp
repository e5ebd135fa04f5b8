// The preview control over the page column; a toolbar drives it.
#include "platform/report/reportpreview.h"

#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/filedialogwindow.h"
#include "platform/dialogs/taskdialog.h"
#include "platform/report/reportpageview.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QPageLayout pageLayoutOf(const ReportDocument& doc) {
    const QSizeF paper = doc.paperSize();
    const QSizeF portrait(qMin(paper.width(), paper.height()), qMax(paper.width(), paper.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       doc.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Qt's print dialog tries a print to file only by opening the file, and
// refuses one in a missing folder in an untitled box of its own, as not
// writable. Its accept button runs Qt's checks through a private slot; the
// missing folder is named before them, as the program's file dialogs name
// one, and the dialog stays open.
void nameMissingFolder(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (buttons == nullptr || file == nullptr ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        // Off unless the planner prints to a file.
        if (file->isEnabled() && !file->text().isEmpty()) {
            if (const auto missing =
                    FileDialogWindow::missingPath(file->text(), FileDialog::Save)) {
                FileDialogWindow::say(&dialog, *missing);
                return;
            }
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent) {
    m_view = new ReportPageView(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QStyle* st = style();
    m_first = m_toolBar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward),
                                   QStringLiteral("Prima"), this, &ReportPreview::firstPage);
    m_previous =
        m_toolBar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward),
                             QStringLiteral("Precedente"), this, &ReportPreview::previousPage);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setMinimum(1);
    m_pageBox->setAccessibleName(QStringLiteral("Pagina"));
    m_toolBar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_pageCountLabel);
    m_next = m_toolBar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward),
                                  QStringLiteral("Successiva"), this, &ReportPreview::nextPage);
    m_last = m_toolBar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward),
                                  QStringLiteral("Ultima"), this, &ReportPreview::lastPage);
    m_toolBar->addSeparator();
    m_toolBar->addAction(QStringLiteral("Zoom +"), this, &ReportPreview::zoomIn);
    m_toolBar->addAction(QStringLiteral("Zoom -"), this, &ReportPreview::zoomOut);
    m_toolBar->addAction(QStringLiteral("Larghezza pagina"), this, &ReportPreview::fitToWidth);
    m_toolBar->addAction(QStringLiteral("Pagina intera"), this, &ReportPreview::fitPage);
    m_toolBar->addSeparator();
    m_toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-print")),
                         QStringLiteral("Stampa..."), this, &ReportPreview::print);
    m_toolBar->addAction(st->standardIcon(QStyle::SP_DialogSaveButton),
                         QStringLiteral("Salva PDF..."), this, &ReportPreview::saveAsPdf);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);

    connect(m_view, &ReportPageView::previewChanged, this, &ReportPreview::updateControls);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_view->currentPage())
            m_view->setCurrentPage(page);
    });
    updateControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(ReportDocument document) {
    m_view->setDocument(nullptr);
    m_document = std::move(document);
    m_view->setDocument(&m_document);
    updateControls();
}

int ReportPreview::pageCount() const {
    return m_view->pageCount();
}

int ReportPreview::currentPage() const {
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page) {
    m_view->setCurrentPage(page);
    updateControls();
}

double ReportPreview::zoomFactor() const {
    return m_view->zoomFactor();
}

void ReportPreview::firstPage() {
    setCurrentPage(1);
}

void ReportPreview::previousPage() {
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage() {
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage() {
    setCurrentPage(pageCount());
}

void ReportPreview::zoomIn() {
    m_view->zoomIn(1.25);
}

void ReportPreview::zoomOut() {
    m_view->zoomOut(1.25);
}

void ReportPreview::fitToWidth() {
    m_view->fitToWidth();
}

void ReportPreview::fitPage() {
    m_view->fitInView();
}

void ReportPreview::updateControls() {
    const int pages = pageCount();
    const int page = currentPage();
    m_pageBox->blockSignals(true);
    m_pageBox->setMaximum(qMax(1, pages));
    m_pageBox->setValue(qMax(1, page));
    m_pageBox->blockSignals(false);
    m_pageCountLabel->setText(QStringLiteral("di %1").arg(pages));
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < pages);
    m_last->setEnabled(page < pages);
}

bool ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(m_document));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    nameMissingFolder(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return m_document.print(printer);
}

bool ReportPreview::saveAsPdf() {
    FileDialog dialog(this);
    dialog.setDialogTitle(QStringLiteral("Salva come PDF"));
    dialog.setFilter(QStringLiteral("Documento PDF (*.pdf)|*.pdf"));
    if (!dialog.showSave())
        return false;
    QString path = dialog.fileName();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    if (m_document.writePdf(path, &error))
        return true;
    TaskDialog message;
    message.setOwner(this);
    message.setWindowTitle(QStringLiteral("Stampa"));
    message.setMainInstruction(QStringLiteral("Il PDF non è stato salvato."));
    message.setContent(error);
    message.setMainIcon(TaskDialog::WarningIcon);
    message.setCommonButtons(TaskDialog::OkButton);
    message.showDialog();
    return false;
}
