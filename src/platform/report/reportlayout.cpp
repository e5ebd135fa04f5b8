// The layout of a report's rows into pages. Sections never split, except
// that a sub-report's lines go on on the next page (under its repeated
// column captions) when the section is taller than what is left of a page.
#include "platform/report/reportlayout.h"

#include "platform/jet/error.h"
#include "platform/jet/recordset.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportvalue.h"

namespace {

QVariant columnValue(jet::Recordset* rs, const QString& column, const Report& report) {
    if (!rs || rs->BOF() || rs->EOF_())
        return {};
    if (rs->fieldIndex(column) < 0)
        throw ReportError(QStringLiteral("Il report \"%1\" usa la colonna \"%2\", che i suoi "
                                         "dati non hanno.")
                              .arg(report.name(), column));
    return rs->Fields(column).Value();
}

QString groupKey(jet::Recordset* rs, const QStringList& columns, const Report& report) {
    QString key;
    for (const QString& column : columns) {
        const QVariant value = columnValue(rs, column, report);
        key += value.isNull() ? QStringLiteral("\x01") : value.toString();
        key += QLatin1Char('\x02');
    }
    return key;
}

ReportItem textItem(const ReportFieldDef& def, const QRectF& rect, const QString& text) {
    ReportItem item;
    item.kind = ReportItem::Text;
    item.rect = rect.adjusted(def.padding, 0, -def.padding, 0);
    item.text = text;
    item.font = def.font;
    item.color = def.color;
    item.align = def.align;
    item.wrap = def.wrap;
    return item;
}

ReportItem boxItem(const QRectF& rect, const QColor& fill, const QColor& border, double width) {
    ReportItem item;
    item.kind = ReportItem::Box;
    item.rect = rect;
    item.fill = fill;
    item.borderColor = border;
    item.borderWidth = width;
    return item;
}

} // namespace

void ReportLayout::walk(Report& report, const std::function<void(int)>& section) {
    const ReportDef& def = report.definition();
    auto each = [&](ReportSectionDef::Kind kind, int group) {
        for (int i = 0; i < int(def.sections.size()); ++i) {
            const ReportSectionDef& s = def.sections[i];
            if (s.kind == kind && s.group == group && s.visible)
                section(i);
        }
    };
    jet::Recordset* rs = report.dataSource().recordset();
    each(ReportSectionDef::ReportHeader, -1);
    const int levels = int(def.groups.size());
    std::vector<QString> keys(levels);
    bool first = true;
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        while (!rs->EOF_()) {
            int changed = levels;
            for (int level = 0; level < levels; ++level) {
                const QString key = groupKey(rs, def.groups[level].columns, report);
                if (first || key != keys[level]) {
                    changed = level;
                    break;
                }
            }
            if (!first && changed < levels) {
                // Footers of the groups that end belong to the row before.
                rs->MovePrevious();
                for (int level = levels - 1; level >= changed; --level)
                    each(ReportSectionDef::GroupFooter, level);
                rs->MoveNext();
            }
            for (int level = changed; level < levels; ++level) {
                keys[level] = groupKey(rs, def.groups[level].columns, report);
                each(ReportSectionDef::GroupHeader, level);
            }
            first = false;
            each(ReportSectionDef::Detail, -1);
            rs->MoveNext();
        }
        rs->MoveLast();
        for (int level = levels - 1; level >= 0; --level)
            each(ReportSectionDef::GroupFooter, level);
    }
    each(ReportSectionDef::ReportFooter, -1);
}

std::optional<ReportLayout::Band> ReportLayout::band(Report& report, int index, Block* block) {
    if (!report.raisePrint(index))
        return std::nullopt;
    ReportSection& section = report.section(index);
    jet::Recordset* rs = report.dataSource().recordset();
    Band out;
    out.height = section.definition().height;
    for (int f = 0; f < section.fieldCount(); ++f) {
        ReportField& field = section.field(f);
        const ReportFieldDef& def = field.definition();
        QColor back = def.back;
        if (!def.backSource.isEmpty())
            back = ReportValue::colour(columnValue(rs, def.backSource, report));
        switch (def.kind) {
        case ReportFieldDef::Text: {
            if (back.isValid() || def.borderWidth > 0)
                out.items.push_back(boxItem(def.rect, back, def.borderColor, def.borderWidth));
            QString text = field.text();
            if (!def.source.isEmpty() && def.join.isEmpty()) {
                text = ReportValue::format(columnValue(rs, def.source, report), def.format);
            } else if (!def.source.isEmpty()) {
                QStringList parts;
                bool any = false;
                for (const QString& column : def.source.split(QLatin1Char(','))) {
                    parts << ReportValue::format(columnValue(rs, column.trimmed(), report),
                                                 def.format);
                    any = any || !parts.last().isEmpty();
                }
                // Columns with no value at all print nothing, not the bare
                // separators ("xx").
                text = any ? parts.join(def.join) : QString();
            }
            if (!text.isEmpty())
                text = def.prefix + text + def.suffix;
            out.items.push_back(textItem(def, def.rect, text));
            break;
        }
        case ReportFieldDef::Picture: {
            if (back.isValid() || def.borderWidth > 0)
                out.items.push_back(boxItem(def.rect, back, def.borderColor, def.borderWidth));
            if (!field.picture().isNull()) {
                ReportItem item;
                item.kind = ReportItem::Picture;
                item.rect = def.rect.adjusted(def.borderWidth, def.borderWidth, -def.borderWidth,
                                              -def.borderWidth);
                item.image = field.picture();
                out.items.push_back(item);
            }
            break;
        }
        case ReportFieldDef::Box:
            out.items.push_back(boxItem(def.rect, back, def.borderColor, def.borderWidth));
            break;
        case ReportFieldDef::Line: {
            ReportItem item;
            item.kind = ReportItem::Line;
            item.rect = def.rect;
            item.borderColor = def.borderColor;
            item.borderWidth = def.borderWidth;
            out.items.push_back(item);
            break;
        }
        case ReportFieldDef::Subreport:
            // Only a section of the main report holds a sub-report; a
            // sub-report inside a sub-report prints nothing.
            if (block && field.subreport() && field.subreport() != &report) {
                block->flowLeft = def.rect.left();
                block->flowTop = def.rect.top();
                block->flowMinHeight = def.rect.height();
                block->bottomPad = qMax(0.0, out.height - def.rect.bottom());
                block->flow =
                    subreportLines(*field.subreport(), def.rect.width(), &block->flowHeader);
            }
            break;
        }
    }
    return out;
}

std::vector<ReportLayout::Band> ReportLayout::subreportLines(Report& sub, double width,
                                                             std::optional<Band>* header) {
    Q_UNUSED(width);
    std::vector<Band> lines;
    header->reset();
    try {
        sub.raiseOpen();
        sub.dataSource().open(sub.name());
        walk(sub, [&](int index) {
            std::optional<Band> line = band(sub, index, nullptr);
            if (!line)
                return;
            if (sub.section(index).definition().repeat)
                *header = *line;
            lines.push_back(std::move(*line));
        });
    } catch (const ReportError& e) {
        lines.clear();
        header->reset();
        m_report.raiseDataError(e.description());
    } catch (const jet::Error& e) {
        lines.clear();
        header->reset();
        m_report.raiseDataError(e.description());
    }
    sub.dataSource().close();
    return lines;
}

double ReportLayout::contentTop() const {
    const ReportDef& def = m_report.definition();
    return def.margins.top() + (m_pageHeader >= 0 ? def.sections[m_pageHeader].height : 0);
}

double ReportLayout::contentBottom() const {
    const ReportDef& def = m_report.definition();
    return def.paper.height() - def.margins.bottom() -
           (m_pageFooter >= 0 ? def.sections[m_pageFooter].height : 0);
}

void ReportLayout::placeBand(const Band& band, double x, double y) {
    ReportPage& page = m_doc.lastPage();
    for (ReportItem item : band.items) {
        item.rect.translate(x, y);
        page.items.push_back(std::move(item));
    }
}

void ReportLayout::newPage() {
    const ReportDef& def = m_report.definition();
    m_doc.addPage();
    const double left = def.margins.left();
    if (m_pageHeader >= 0)
        placeBand(band(m_report, m_pageHeader, nullptr).value_or(Band()), left, def.margins.top());
    if (m_pageFooter >= 0)
        placeBand(band(m_report, m_pageFooter, nullptr).value_or(Band()), left, contentBottom());
    m_y = contentTop();
    m_pageEmpty = true;
}

void ReportLayout::place(const Block& block, bool pageBreakBefore) {
    const double left = m_report.definition().margins.left();
    double flowHeight = 0;
    for (const Band& line : block.flow)
        flowHeight += line.height;
    const double height =
        qMax(block.fixed.height,
             block.flowTop + qMax(flowHeight, block.flowMinHeight) + block.bottomPad);
    // A section that fits on one page is kept whole; a taller one starts
    // where it is when its own fields and a first few lines still fit.
    const double remaining = contentBottom() - m_y;
    bool breakHere = pageBreakBefore || height > remaining;
    if (!pageBreakBefore && height > contentBottom() - contentTop()) {
        double start = block.flowTop;
        for (std::size_t i = 0; i < block.flow.size() && i < 3; ++i)
            start += block.flow[i].height;
        breakHere = qMax(block.fixed.height, start) > remaining;
    }
    if (!m_pageEmpty && breakHere)
        newPage();
    const double top = m_y;
    const int startPage = m_doc.pageCount();
    placeBand(block.fixed, left, top);
    double y = top + block.flowTop;
    for (const Band& line : block.flow) {
        if (y + line.height > contentBottom() && y > contentTop()) {
            newPage();
            y = m_y;
            if (block.flowHeader) {
                placeBand(*block.flowHeader, left + block.flowLeft, y);
                y += block.flowHeader->height;
            }
        }
        placeBand(line, left + block.flowLeft, y);
        y += line.height;
    }
    if (m_doc.pageCount() == startPage)
        m_y = qMax(top + block.fixed.height,
                   qMax(y, top + block.flowTop + block.flowMinHeight) + block.bottomPad);
    else
        m_y = y + block.bottomPad;
    m_pageEmpty = false;
}

ReportDocument ReportLayout::run() {
    const ReportDef& def = m_report.definition();
    m_doc = ReportDocument();
    m_doc.setPaperSize(def.paper);
    m_pageHeader = m_pageFooter = -1;
    for (int i = 0; i < int(def.sections.size()); ++i) {
        if (!def.sections[i].visible)
            continue;
        if (def.sections[i].kind == ReportSectionDef::PageHeader && m_pageHeader < 0)
            m_pageHeader = i;
        if (def.sections[i].kind == ReportSectionDef::PageFooter && m_pageFooter < 0)
            m_pageFooter = i;
    }
    m_report.raiseOpen();
    m_report.dataSource().open(m_report.name());
    try {
        newPage();
        walk(m_report, [&](int index) {
            const ReportSectionDef& s = def.sections[index];
            if (s.kind == ReportSectionDef::PageHeader || s.kind == ReportSectionDef::PageFooter)
                return;
            Block block;
            std::optional<Band> fixed = band(m_report, index, &block);
            if (!fixed)
                return;
            block.fixed = std::move(*fixed);
            place(block, s.pageBreakBefore);
        });
    } catch (...) {
        m_report.dataSource().close();
        throw;
    }
    m_report.dataSource().close();
    return std::move(m_doc);
}
