// The page column: pages at the zoom's size with a gap around each, painted
// into pictures of their own as they come into sight.
#include "platform/report/reportpageview.h"

#include "platform/report/reportdocument.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kGap = 10; // pixels around and between the pages
constexpr double kLeastZoom = 0.05;
constexpr double kMostZoom = 20;
// Pages kept painted: those in sight at once, and a few to go back to.
constexpr std::size_t kKept = 6;
// A page zoomed larger than this many pixels is painted straight into the
// part of the view that shows it, each time, rather than kept whole.
constexpr double kLargestKept = 4096.0 * 4096.0;
const QColor kGround(128, 128, 128);

} // namespace

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ReportPageView"));
    viewport()->setAutoFillBackground(false);
    // A page fitted to the width would shrink as the bar came and grow as
    // it went.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        viewport()->update();
        if (m_scrolling)
            return;
        const int page = pageInSight();
        if (page != m_current) {
            m_current = page;
            emit previewChanged();
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void ReportPageView::setDocument(const ReportDocument* document) {
    m_document = document;
    m_painted.clear();
    m_pagesPainted = 0;
    m_current = pageCount() > 0 ? 1 : 0;
    applyZoom(m_zoom, Fit::Width);
    setCurrentPage(1);
    emit previewChanged();
}

int ReportPageView::pageCount() const {
    return m_document ? m_document->pageCount() : 0;
}

QSizeF ReportPageView::pageSize() const {
    const QSizeF paper = m_document ? m_document->paperSize() : QSizeF(210, 297);
    return QSizeF(paper.width() / kMmPerInch * logicalDpiX() * m_zoom,
                  paper.height() / kMmPerInch * logicalDpiY() * m_zoom);
}

QRectF ReportPageView::pageRect(int index) const {
    const QSizeF size = pageSize();
    const double columnWidth = std::max(size.width() + 2 * kGap, double(viewport()->width()));
    return QRectF((columnWidth - size.width()) / 2, kGap + index * (size.height() + kGap),
                  size.width(), size.height());
}

void ReportPageView::placeScrollBars() {
    const QSizeF size = pageSize();
    const int width = int(std::ceil(size.width())) + 2 * kGap;
    const int height = int(std::ceil(pageCount() * (size.height() + kGap))) + kGap;
    const QSize room = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, std::max(0, height - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(std::max(1, int(size.height() / 20)));
    horizontalScrollBar()->setSingleStep(std::max(1, int(size.width() / 20)));
}

void ReportPageView::applyZoom(double zoom, Fit fit) {
    m_fit = fit;
    const QSizeF paper = m_document ? m_document->paperSize() : QSizeF(210, 297);
    const double pxWide = paper.width() / kMmPerInch * logicalDpiX();
    const double pxHigh = paper.height() / kMmPerInch * logicalDpiY();
    // The scroll bar that a fitted page makes room for is left out of the
    // room it fits in, so that the fit does not change as it comes.
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    if (fit == Fit::Width)
        zoom = room.width() / pxWide;
    else if (fit == Fit::Page)
        zoom = std::min(room.width() / pxWide, room.height() / pxHigh);
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    const bool changed = zoom != m_zoom;
    m_zoom = zoom;
    m_scrolling = true;
    placeScrollBars();
    if (m_current > 0)
        verticalScrollBar()->setValue(int(pageRect(m_current - 1).top()) - kGap);
    m_scrolling = false;
    viewport()->update();
    if (changed)
        emit previewChanged();
}

void ReportPageView::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    const bool changed = page != m_current;
    m_current = page;
    m_scrolling = true;
    verticalScrollBar()->setValue(int(pageRect(page - 1).top()) - kGap);
    m_scrolling = false;
    if (changed)
        emit previewChanged();
}

int ReportPageView::pageInSight() const {
    // The page that takes most of the view, the first of two that take as
    // much.
    const int pages = pageCount();
    if (pages == 0)
        return 0;
    const QRectF sight(horizontalScrollBar()->value(), verticalScrollBar()->value(),
                       viewport()->width(), viewport()->height());
    const double step = pageSize().height() + kGap;
    const int first = std::clamp(int((sight.top() - kGap) / step), 0, pages - 1);
    int best = first;
    double most = -1;
    for (int i = first; i < pages && pageRect(i).top() < sight.bottom(); ++i) {
        const QRectF seen = pageRect(i) & sight;
        const double area = seen.width() * seen.height();
        if (area > most) {
            most = area;
            best = i;
        }
    }
    return best + 1;
}

void ReportPageView::zoomIn(double factor) {
    applyZoom(m_zoom * factor, Fit::None);
}

void ReportPageView::zoomOut(double factor) {
    applyZoom(m_zoom / factor, Fit::None);
}

void ReportPageView::fitToWidth() {
    applyZoom(m_zoom, Fit::Width);
}

void ReportPageView::fitInView() {
    applyZoom(m_zoom, Fit::Page);
}

const QImage& ReportPageView::pageImage(int index) {
    for (auto it = m_painted.begin(); it != m_painted.end(); ++it)
        if (it->index == index && it->zoom == m_zoom) {
            m_painted.splice(m_painted.begin(), m_painted, it);
            return m_painted.front().image;
        }
    const QSizeF size = pageSize();
    const double ratio = devicePixelRatioF();
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The document measures the page by the picture's resolution: the
    // screen's, times the zoom.
    image.setDotsPerMeterX(int(std::lround(logicalDpiX() * m_zoom / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(logicalDpiY() * m_zoom / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_document->paintPage(painter, index);
    }
    ++m_pagesPainted;
    m_painted.push_front({index, m_zoom, std::move(image)});
    if (m_painted.size() > kKept)
        m_painted.pop_back();
    return m_painted.front().image;
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kGround);
    const int pages = pageCount();
    if (pages == 0)
        return;
    const QPointF shift(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF sight = QRectF(event->rect()).translated(-shift);
    const double step = pageSize().height() + kGap;
    const int first = std::clamp(int((sight.top() - kGap) / step), 0, pages - 1);
    for (int i = first; i < pages && pageRect(i).top() < sight.bottom(); ++i) {
        const QRectF place = pageRect(i).translated(shift);
        if (!place.intersects(event->rect()))
            continue;
        painter.fillRect(place.translated(3, 3), QColor(64, 64, 64));
        const double ratio = devicePixelRatioF();
        if (place.width() * place.height() * ratio * ratio <= kLargestKept) {
            painter.drawImage(place.topLeft(), pageImage(i));
            continue;
        }
        painter.save();
        painter.setClipRect(place & QRectF(event->rect()));
        painter.fillRect(place, Qt::white);
        painter.translate(place.topLeft());
        // The document measures the page by the view's resolution; the zoom
        // scales it.
        painter.scale(m_zoom, m_zoom);
        m_document->paintPage(painter, i);
        painter.restore();
        ++m_pagesPainted;
    }
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    applyZoom(m_zoom, m_fit);
}
