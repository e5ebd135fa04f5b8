// Builds the HTML table of a grid a slice of rows at a time and writes it.
#include "platform/grid/gridhtmlexport.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/localenumber.h"
#include "platform/grid/utf8text.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace GridHtmlExport {
namespace {

// The rows one write of the whole document makes at a time.
constexpr int kRowsAtATime = 4096;

// What QString::toHtmlEscaped escapes, in the text appended from `from` on:
// each of these bytes is a whole character in UTF-8.
void escapeFrom(qsizetype from, QByteArray* out) {
    const auto special = [](char c) {
        return c == '<' || c == '>' || c == '&' || c == '"';
    };
    const char* begin = out->constData() + from;
    const char* end = out->constData() + out->size();
    const char* first = std::find_if(begin, end, special);
    if (first == end)
        return;
    const QByteArray text(first, end - first);
    out->truncate(first - out->constData());
    for (const char c : text) {
        switch (c) {
        case '<':
            out->append("&lt;");
            break;
        case '>':
            out->append("&gt;");
            break;
        case '&':
            out->append("&amp;");
            break;
        case '"':
            out->append("&quot;");
            break;
        default:
            out->append(c);
        }
    }
}

} // namespace

Document::Document(const DataGrid& grid) : m_grid(grid), m_rows(grid.rowCountShown()) {
    for (int c = 0; c < grid.columnCount(); ++c) {
        const DataGridColumn* column = grid.column(c);
        if (!column->isVisible())
            continue;
        // What comes before the cell's text: the end of the cell before it,
        // or the start of the row, and the cell's own start.
        QByteArray before = m_columns.isEmpty() ? "<tr>" : "</td>";
        before += bool(column->alignment() & Qt::AlignRight) ? "<td align=\"right\">" : "<td>";
        m_columns.append({c, column->isCheckBox(), before});
        m_indexes.push_back(c);
    }
    m_values.resize(m_indexes.size());
}

void Document::append(int rows, QByteArray* out) {
    if (!m_begun) {
        out->append("<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n"
                    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
        for (const Column& column : m_columns) {
            out->append("<th>");
            const qsizetype from = out->size();
            Utf8Text::append(m_grid.column(column.index)->caption(), out);
            escapeFrom(from, out);
            out->append("</th>");
        }
        out->append("</tr>\r\n");
        m_begun = true;
    }
    const LocaleNumber& numbers = LocaleNumber::current();
    const int last = std::min(m_rows, m_made + rows);
    for (; m_made < last; ++m_made) {
        // A row the grid no longer has shows empty cells.
        const bool shown = m_grid.rowValues(m_made, m_indexes, m_values.data());
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const Column& column = m_columns[c];
            QVariant* value = &m_values[std::size_t(c)];
            out->append(column.before);
            if (shown && column.checkBox) {
                if (value->toBool())
                    out->append('X');
            } else if (shown) {
                const qsizetype from = out->size();
                m_grid.appendCellText(column.index, value, numbers, out);
                escapeFrom(from, out);
            }
        }
        out->append(m_columns.isEmpty() ? "<tr></tr>\r\n" : "</td></tr>\r\n");
    }
    if (m_made == m_rows && !m_ended) {
        out->append("</table>\r\n</body>\r\n</html>\r\n");
        m_ended = true;
    }
}

File::File(const QString& path, bool append) : m_replaced(!append) {
    if (append)
        m_device = std::make_unique<QFile>(path);
    else
        m_device = std::make_unique<QSaveFile>(path);
}

File::~File() = default;

bool File::open() {
    // Unbuffered: a write the disk refuses fails there and then, in the
    // disk's words. A buffered one is refused only when the buffer goes out
    // at the commit, which a full disk lets through with the file empty.
    return m_device->open(m_replaced ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                     : QIODevice::WriteOnly | QIODevice::Append);
}

bool File::write(const QByteArray& bytes) {
    // A disk that fills up during a write takes what fits and says nothing
    // of the rest: the rest is written again, so that its refusal comes
    // with its cause.
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = m_device->write(data, left);
        if (written <= 0) {
            // The kind the file layer gives a write that found no room.
            m_diskFull = m_device->error() == QFileDevice::ResourceError;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool File::finish() {
    if (m_replaced)
        return static_cast<QSaveFile*>(m_device.get())->commit();
    m_device->close();
    return m_device->error() == QFileDevice::NoError;
}

QString File::errorString() const {
    if (m_diskFull)
        return QStringLiteral("Il disco è pieno. Liberare spazio sul disco e riprovare.");
    return m_device->errorString();
}

bool write(const DataGrid& grid, const QString& path, bool append, QString* error) {
    Document document(grid);
    File file(path, append);
    bool written = file.open();
    QByteArray bytes;
    while (written && !document.isMade()) {
        bytes.clear();
        document.append(kRowsAtATime, &bytes);
        written = file.write(bytes);
    }
    written = written && file.finish();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace GridHtmlExport
