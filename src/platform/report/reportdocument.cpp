// Painting a laid-out report: millimetres become device pixels at the
// device's resolution, so one document paints alike on the preview, the
// printer and a PDF file.
#include "platform/report/reportdocument.h"

#include <QDate>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

constexpr double kMmPerInch = 25.4;

QRectF toDevice(const QRectF& mm, double sx, double sy) {
    return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

QString pageText(QString text, int page, int pages) {
    if (text.contains(QLatin1Char('{'))) {
        text.replace(QLatin1String("{Page}"), QString::number(page + 1));
        text.replace(QLatin1String("{Pages}"), QString::number(pages));
        text.replace(QLatin1String("{Date}"),
                     QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    return text;
}

void paintText(QPainter& painter, const ReportItem& item, const QRectF& rect, int page, int pages) {
    painter.setFont(item.font);
    painter.setPen(item.color);
    const QString text = pageText(item.text, page, pages);
    if (item.wrap) {
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(rect, int(item.align) | Qt::TextWordWrap, text);
        painter.restore();
        return;
    }
    // One line, shortened with an ellipsis rather than running into the
    // next field.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()));
    painter.drawText(rect, int(item.align) | Qt::TextSingleLine, shown);
}

void paintPicture(QPainter& painter, const ReportItem& item, const QRectF& rect) {
    if (item.image.isNull() || rect.isEmpty())
        return;
    QSizeF size = item.image.size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.x() + (rect.width() - size.width()) / 2,
                        rect.y() + (rect.height() - size.height()) / 2, size.width(),
                        size.height());
    painter.drawImage(target, item.image);
}

} // namespace

ReportPage& ReportDocument::addPage() {
    m_pages.emplace_back();
    return m_pages.back();
}

void ReportDocument::paintPage(QPainter& painter, int index) const {
    const QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    const int pages = pageCount();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const ReportItem& item : m_pages.at(index).items) {
        const QRectF rect = toDevice(item.rect, sx, sy);
        switch (item.kind) {
        case ReportItem::Text:
            paintText(painter, item, rect, index, pages);
            break;
        case ReportItem::Picture:
            paintPicture(painter, item, rect);
            break;
        case ReportItem::Box: {
            const QPen pen = item.borderWidth > 0 ? QPen(item.borderColor, item.borderWidth * sx)
                                                  : QPen(Qt::NoPen);
            painter.setPen(pen);
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(rect);
            break;
        }
        case ReportItem::Line:
            painter.setPen(QPen(item.borderColor, qMax(item.borderWidth, 0.1) * sx));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        }
    }
    painter.restore();
}

static QPageLayout layoutOf(const ReportDocument& doc) {
    const QSizeF paper = doc.paperSize();
    const QSizeF portrait(qMin(paper.width(), paper.height()), qMax(paper.width(), paper.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       doc.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool ReportDocument::print(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(*this));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, i);
    }
    return painter.end();
}

bool ReportDocument::writePdf(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                         .arg(path, file.errorString());
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("BrimloDesk"));
        writer.setPageLayout(layoutOf(*this));
        QPainter painter;
        if (painter.begin(&writer)) {
            for (int i = 0; i < pageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                paintPage(painter, i);
            }
            painted = painter.end();
        }
    }
    if (!painted || !file.commit()) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                         .arg(path, painted ? file.errorString() : QStringLiteral("PDF"));
        return false;
    }
    return true;
}

QImage ReportDocument::pageImage(int index, double dpi) const {
    const QSize size(qRound(m_paper.width() / kMmPerInch * dpi),
                     qRound(m_paper.height() / kMmPerInch * dpi));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, index);
    return image;
}
