// The grid's pages: the title on top of every page, the split's caption and
// the column captions above the rows (again on every page when asked), rows
// at the grid's row height, columns at their widths shrunk together when
// they are wider than the paper, page numbers at the foot. Every text of a
// kind shares one font, so that a page of a hundred cells holds no hundred
// fonts of its own.
#include "platform/grid/gridprint.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/gridprintinfo.h"
#include "platform/grid/recordsetmodel.h"
#include "platform/report/reportpreviewdialog.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr double kMmPerTwip = 25.4 / 1440.0;
constexpr double kMmPerPixel = 25.4 / 96.0;
constexpr double kMmPerPoint = 25.4 / 72.0;
const QColor kLine(160, 160, 160);
const QColor kHeaderBack(225, 230, 238);
// How long the layout goes on between two calls of its `between`.
constexpr qint64 kSliceMs = 30;

struct Printed {
    int column;
    double left;
    double width;
};

class GridPages {
public:
    GridPages(DataGrid& grid) : m_grid(grid), m_info(grid.printInfo()) {
        m_doc.setPaperSize(m_info.orientation == GridPrintInfo::Landscape ? QSizeF(297, 210)
                                                                          : QSizeF(210, 297));
        m_left = m_info.marginLeft * kMmPerTwip;
        m_top = m_info.marginTop * kMmPerTwip;
        m_right = m_doc.paperSize().width() - m_info.marginRight * kMmPerTwip;
        m_bottom = m_doc.paperSize().height() - m_info.marginBottom * kMmPerTwip -
                   (m_info.pageNumbers ? kFooter : 0);
        m_rowHeight = qMax(3.0, grid.rowHeight() * kMmPerPixel);
        m_font = QFont(QStringLiteral("DejaVu Sans"), m_rowHeight >= 7 ? 9 : 8);
        m_bold = m_font;
        m_bold.setBold(true);
        placeColumns();
    }

    ReportDocument run(const std::function<void()>& between) {
        QElapsedTimer slice;
        slice.start();
        startPage(true);
        const int rows = m_grid.rowCountShown();
        for (int r = 0; r < rows; ++r) {
            if (between && slice.elapsed() >= kSliceMs) {
                between();
                slice.restart();
            }
            if (m_y + m_rowHeight > m_bottom)
                startPage(m_info.repeatColumnHeaders);
            printRow(r);
        }
        if (m_info.pageNumbers) {
            for (ReportPage& page : m_doc.pages())
                page.items.push_back(
                    text(QRectF(m_left, m_bottom + 1, m_right - m_left, kFooter - 1),
                         QStringLiteral("Pagina {Page} di {Pages}"),
                         Qt::AlignRight | Qt::AlignVCenter, false));
        }
        return std::move(m_doc);
    }

private:
    static constexpr double kFooter = 7;

    void placeColumns() {
        double total = 0;
        for (int c = 0; c < m_grid.columnCount(); ++c) {
            const DataGridColumn* column = m_grid.column(c);
            if (column->isVisible() && column->width() > 0) {
                m_columns.push_back({c, total, column->width() * kMmPerPixel});
                total += column->width() * kMmPerPixel;
            }
        }
        const double room = m_right - m_left;
        const double scale = total > room ? room / total : 1.0;
        for (Printed& p : m_columns) {
            p.left = m_left + p.left * scale;
            p.width *= scale;
        }
        m_tableWidth = total * scale;
    }

    ReportItem text(const QRectF& rect, const QString& value, Qt::Alignment align,
                    bool bold) const {
        ReportItem item;
        item.kind = ReportItem::Text;
        item.rect = rect.adjusted(1, 0, -1, 0);
        item.text = value;
        item.font = bold ? m_bold : m_font;
        item.align = align;
        return item;
    }

    ReportItem box(const QRectF& rect, const QColor& fill) const {
        ReportItem item;
        item.kind = ReportItem::Box;
        item.rect = rect;
        item.fill = fill;
        item.borderColor = kLine;
        item.borderWidth = 0.15;
        return item;
    }

    void startPage(bool headers) {
        ReportPage& page = m_doc.addPage();
        m_y = m_top;
        if (!m_info.title.isEmpty()) {
            ReportItem title = text(QRectF(m_left, m_y, m_right - m_left, 8), m_info.title,
                                    Qt::AlignLeft | Qt::AlignVCenter, true);
            title.font.setPointSize(12);
            page.items.push_back(title);
            page.items.push_back(text(QRectF(m_left, m_y, m_right - m_left, 8),
                                      QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                      Qt::AlignRight | Qt::AlignVCenter, false));
            m_y += 10;
        }
        if (!headers)
            return;
        const QString caption = m_grid.splitCaption();
        if (!caption.isEmpty()) {
            const QRectF rect(m_left, m_y, m_tableWidth, 6);
            page.items.push_back(box(rect, kHeaderBack));
            page.items.push_back(text(rect, caption, Qt::AlignCenter, true));
            m_y += 6;
        }
        const double height = qMax(6.0, m_rowHeight * 0.8);
        for (const Printed& p : m_columns) {
            const QRectF rect(p.left, m_y, p.width, height);
            page.items.push_back(box(rect, kHeaderBack));
            ReportItem item = text(rect, m_grid.column(p.column)->caption(),
                                   Qt::AlignHCenter | Qt::AlignVCenter, true);
            item.wrap = true;
            fitLongestWord(item);
            page.items.push_back(item);
        }
        m_y += height;
    }

    // A caption wraps between its words; a single word wider than its column
    // is set smaller rather than cut at both edges.
    static void fitLongestWord(ReportItem& item) {
        QImage pointScale(1, 1, QImage::Format_Mono);
        pointScale.setDotsPerMeterX(2835); // 72 dpi: one pixel measures one point
        pointScale.setDotsPerMeterY(2835);
        const QFontMetricsF metrics(item.font, &pointScale);
        double widest = 0;
        for (const QString& word : item.text.split(u' ', Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word) * kMmPerPoint);
        if (widest > item.rect.width() && widest > 0)
            item.font.setPointSizeF(qMax(5.0, item.font.pointSizeF() * item.rect.width() / widest));
    }

    void printRow(int row) {
        ReportPage& page = m_doc.lastPage();
        const QVariant bookmark = m_grid.model()->bookmark(row);
        CellStyle rowStyle;
        if (m_grid.fetchesRowStyle())
            emit m_grid.fetchRowStyle(bookmark, &rowStyle);
        for (const Printed& p : m_columns) {
            const DataGridColumn* column = m_grid.column(p.column);
            CellStyle cell = rowStyle;
            if (column->fetchesStyle()) {
                CellStyle asked;
                emit m_grid.fetchCellStyle(p.column, bookmark, &asked);
                if (asked.backColor.isValid())
                    cell.backColor = asked.backColor;
                if (asked.foreColor.isValid())
                    cell.foreColor = asked.foreColor;
            }
            const QRectF rect(p.left, m_y, p.width, m_rowHeight);
            page.items.push_back(box(rect, cell.backColor.isValid() ? cell.backColor : Qt::white));
            QString value = m_grid.cellText(row, p.column);
            if (column->isCheckBox())
                value = value == QLatin1String("-1") ? QStringLiteral("X") : QString();
            Qt::Alignment align = column->alignment();
            if (!(align & Qt::AlignVertical_Mask))
                align |= Qt::AlignVCenter;
            ReportItem item = text(rect, value, align, false);
            if (cell.foreColor.isValid())
                item.color = cell.foreColor;
            page.items.push_back(item);
        }
        m_y += m_rowHeight;
    }

    DataGrid& m_grid;
    const GridPrintInfo& m_info;
    ReportDocument m_doc;
    std::vector<Printed> m_columns;
    QFont m_font;
    QFont m_bold;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    double m_rowHeight = 5;
    double m_tableWidth = 0;
    double m_y = 0;
};

} // namespace

ReportDocument GridPrint::layout(DataGrid& grid, const std::function<void()>& between) {
    return GridPages(grid).run(between);
}

void GridPrint::preview(DataGrid& grid, QWidget* owner, const std::function<void()>& laidOut) {
    ReportDocument document = layout(grid, [] { QCoreApplication::processEvents(); });
    if (laidOut)
        laidOut();
    ReportPreviewDialog::showModal(std::move(document), grid.printInfo().title, owner);
}
