// The export's figures through the real window, and the bare loop beside it.
#include "gridexportlines.h"

#include "../windowcommands.h"
#include "mainwindow/fmain.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/dialogs/filedialog.h"
#include "platform/grid/datagrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// How the bare loop writes a shown column's values.
struct BareColumn {
    QByteArray field; // empty: an unbound column, always empty
    // Check writes X for non-zero; Fixed pads or rounds to decimals; General and Plain write
    // floats with 15 significant digits.
    enum Kind { Plain, General, Fixed, Check } kind = Plain;
    int decimals = 0;
    bool right = false;
    // Words keyed by a cell's integer value, pointing into the caller's ShownWords, which must
    // outlive these columns.
    const QHash<qint64, QByteArray>* words = nullptr;
};

// One entry per visible column in grid order, so entry c matches both the SELECT's result column c
// and the c-th header cell; words are looked up by the grid's own column index, hidden columns
// counted.
std::vector<BareColumn> bareColumns(const DataGrid& grid, const ShownWords& words) {
    std::vector<BareColumn> columns;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const DataGridColumn* column = grid.column(c);
        if (!column->isVisible())
            continue;
        BareColumn bare;
        bare.field = column->dataField().toUtf8();
        bare.right = column->alignment() & Qt::AlignRight;
        const QString format = column->numberFormat();
        // A check box wins over any number format.
        if (column->isCheckBox())
            bare.kind = BareColumn::Check;
        else if (format == QLatin1String("General Number") ||
                 format == QLatin1String("FormatText Event"))
            bare.kind = BareColumn::General;
        else if (format.startsWith(u'0'))
            bare.kind = BareColumn::Fixed;
        // "0" has no decimals, "0.00" two.
        if (bare.kind == BareColumn::Fixed && format.size() > 2)
            bare.decimals = int(format.size() - 2);
        const auto said = words.constFind(c);
        if (said != words.constEnd())
            bare.words = &said.value();
        columns.push_back(bare);
    }
    return columns;
}

// Escapes byte by byte; UTF-8 sequences pass unchanged, since none of their bytes equal these
// ASCII characters.
void appendEscaped(std::string& out, const char* text, int size) {
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += text[i];
        }
    }
}

// A number as printf writes it, with the Italian decimal comma.
void appendNumber(std::string& out, const char* format, int decimals, double value) {
    char text[64];
    // decimals is the precision of %.*f or %.*g; every '.' becomes ',', e.g. 3.5 with "%.*f" and 2
    // gives "3,50".
    const int size = std::snprintf(text, sizeof text, format, decimals, value);
    for (int i = 0; i < size; ++i)
        out += text[i] == '.' ? ',' : text[i];
}

void appendCell(std::string& out, sqlite3_stmt* row, int at, const BareColumn& column) {
    // An unbound column or a NULL value gives an empty cell.
    const int type = column.field.isEmpty() ? SQLITE_NULL : sqlite3_column_type(row, at);
    if (type == SQLITE_NULL)
        return;
    if (column.kind == BareColumn::Check) {
        if (sqlite3_column_int64(row, at) != 0)
            out += 'X';
        return;
    }
    if (type == SQLITE_TEXT) {
        appendEscaped(out, reinterpret_cast<const char*>(sqlite3_column_text(row, at)),
                      sqlite3_column_bytes(row, at));
        return;
    }
    if (type == SQLITE_INTEGER) {
        const qint64 value = sqlite3_column_int64(row, at);
        // A value with a shown word is written as that word, with no number formatting.
        if (column.words) {
            const auto word = column.words->constFind(value);
            if (word != column.words->constEnd()) {
                out += word.value().toStdString();
                return;
            }
        }
        out += std::to_string(value);
        // e.g. 12 in a "0.00" column gives "12,00".
        if (column.kind == BareColumn::Fixed && column.decimals > 0)
            out += ',' + std::string(size_t(column.decimals), '0');
        return;
    }
    const double value = sqlite3_column_double(row, at);
    // e.g. 2.5 gives "2,5" in a General column, "2,50" in a Fixed column with two decimals.
    if (column.kind == BareColumn::Fixed)
        appendNumber(out, "%.*f", column.decimals, value);
    else
        appendNumber(out, "%.*g", 15, value);
}

// Writes the grid's table of `table` as the export does; false when it could
// not.
bool bareLoop(const QString& database, const QString& table, const DataGrid& grid,
              const std::vector<BareColumn>& columns, const QString& path) {
    // Result column c is columns[c]'s field, or NULL for an unbound column.
    QByteArray select = "SELECT ";
    for (size_t c = 0; c < columns.size(); ++c)
        select += (c ? ", " : "") + (columns[c].field.isEmpty() ? "NULL" : columns[c].field);
    select += " FROM " + table.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    std::FILE* file = nullptr;
    // ok turns false when the database, the statement or the file fails; then no row is stepped
    // and nothing is written, though the header is still built.
    bool ok = sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db, select.constData(), -1, &rows, nullptr) == SQLITE_OK &&
              (file = std::fopen(QFile::encodeName(path).constData(), "wb")) != nullptr;
    std::string out = "<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n"
                      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>";
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c)->isVisible())
            out += "<th>" + grid.column(c)->caption().toHtmlEscaped().toStdString() + "</th>";
    out += "</tr>\r\n";
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
        out += "<tr>";
        for (size_t c = 0; c < columns.size(); ++c) {
            out += columns[c].right ? "<td align=\"right\">" : "<td>";
            appendCell(out, rows, int(c), columns[c]);
            out += "</td>";
        }
        out += "</tr>\r\n";
        // The text is written out whenever a megabyte has built up, so memory stays bounded; a
        // failed write ends the loop.
        if (out.size() >= (1 << 20)) {
            ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
            out.clear();
        }
    }
    out += "</table>\r\n</body>\r\n</html>\r\n";
    // fdatasync is inside the timed work, so the bare figure includes putting the data on disk.
    ok = ok && std::fwrite(out.data(), 1, out.size(), file) == out.size() &&
         std::fflush(file) == 0 && ::fdatasync(fileno(file)) == 0;
    // fclose runs even after a failure, and its own failure also fails the result.
    if (file)
        ok = std::fclose(file) == 0 && ok;
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return ok;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, which never counts as the same text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

GridExportFigures measureGridExport(fMain& window, Trackpane::NavBar* bar, DataGrid* grid,
                                    const QString& database, const QString& table,
                                    const ShownWords& words, const QString& path) {
    GridExportFigures figures;
    // Removed first, so a file left by an earlier run cannot pass for this export.
    QFile::remove(path);
    // The save dialog is answered with path without showing; the answerer is cleared again after
    // the click.
    FileDialog::setAnswerer([&](const FileDialog::Request&) { return path; });
    // The pane is sampled every 10 ms and each sample that differs from the last counts one move.
    // Samples fire only while the export lets events run, so several steps between two samples
    // count as one.
    int lastProgress = window.prgPane ? window.prgPane->value() : 0;
    QTimer progress;
    progress.setInterval(10);
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const int now = window.prgPane ? window.prgPane->value() : 0;
        if (now != lastProgress)
            ++figures.progressMoves;
        lastProgress = now;
    });
    CommandStill still;
    // longestMs is still.of's figure around the click; seconds is only the time clickBar took to
    // return.
    figures.longestMs = still.of([&] {
        progress.start();
        QElapsedTimer clock;
        clock.start();
        clickBar(bar, "cmdExportExcel");
        figures.seconds = double(clock.nsecsElapsed()) / 1e9;
        progress.stop();
    });
    FileDialog::setAnswerer(nullptr);
    const QByteArray exported = contentOf(path);
    figures.bytes = exported.size();
    QFile::remove(path);

    const QString bare = path + QStringLiteral(".bare");
    QElapsedTimer clock;
    clock.start();
    const bool written = bareLoop(database, table, *grid, bareColumns(*grid, words), bare);
    figures.bareSeconds = double(clock.nsecsElapsed()) / 1e9;
    // True only when both writes produced text and the bytes match exactly.
    figures.sameText = written && !exported.isEmpty() && contentOf(bare) == exported;
    QFile::remove(bare);
    return figures;
}

void printGridExport(const char* what, const GridExportFigures& figures) {
    std::printf("  \"Esporta su Excel\" of the %-13s %8.0f ms  (goal: at most 500)\n", what,
                figures.longestMs);
    std::printf("    until written, %5.0f MB           %8.2f s   (%d moves of the progress)\n",
                double(figures.bytes) / (1024 * 1024), figures.seconds, figures.progressMoves);
    // The ratio prints 0 when the bare loop took no measurable time.
    std::printf("    a bare loop writing the same text%s  %8.2f s   %.2fx (goal: at most 3x)\n",
                figures.sameText ? "" : " (NOT THE SAME)", figures.bareSeconds,
                figures.bareSeconds > 0 ? figures.seconds / figures.bareSeconds : 0.0);
}
