// Builds the HTML table of a grid and writes it out.
#include "platform/grid/gridhtmlexport.h"

#include "platform/grid/datagrid.h"

#include <QFile>
#include <QSaveFile>

QString GridHtmlExport::html(const DataGrid& grid) {
    QList<int> shown;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.column(c)->isVisible())
            shown << c;
    }
    QString out;
    out += QStringLiteral("<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (int c : shown)
        out += QStringLiteral("<th>") + grid.column(c)->caption().toHtmlEscaped() +
               QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    for (int r = 0; r < grid.rowCountShown(); ++r) {
        out += QStringLiteral("<tr>");
        for (int c : shown) {
            const DataGridColumn* column = grid.column(c);
            QString text = grid.cellText(r, c);
            if (column->isCheckBox())
                text = text == QLatin1String("-1") ? QStringLiteral("X") : QString();
            const bool right = column->alignment() & Qt::AlignRight;
            out += (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                   text.toHtmlEscaped() + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return out;
}

bool GridHtmlExport::write(const DataGrid& grid, const QString& path, bool append, QString* error) {
    const QByteArray bytes = html(grid).toUtf8();
    if (append) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
            file.write(bytes) != bytes.size()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
