#include "platform/report/reportpreviewdialog.h"

#include "platform/report/reportpreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(const QString& title, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Anteprima di stampa") : title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_preview = new ReportPreview(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    const QRect screen =
        (owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
            ->availableGeometry();
    resize(qMin(1100, screen.width() * 9 / 10), qMin(850, screen.height() * 9 / 10));
}

void ReportPreviewDialog::showModal(ReportDocument document, const QString& title, QWidget* owner) {
    ReportPreviewDialog dialog(title, owner);
    dialog.m_preview->setDocument(std::move(document));
    dialog.exec();
}
