// The HTML export of a data grid: one table with a header row of the shown
// columns' captions and one row per grid row with the texts the cells show,
// readable by spreadsheet programs.
//
// A grid of a million rows makes a document of hundreds of megabytes, so it
// is made a slice of rows at a time (Document), on the grid's own thread,
// which alone may read its rows; the slices, plain bytes, may be written into
// the file (File) on another thread as they come.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class DataGrid;
class QFileDevice;

namespace GridHtmlExport {

// The document of the rows and columns a grid shows, in UTF-8.
class Document {
public:
    // The rows shown now, which the grid must go on showing until the
    // document is made.
    explicit Document(const DataGrid& grid);

    int rows() const { return m_rows; }
    int rowsMade() const { return m_made; }
    bool isMade() const { return m_ended; }
    // Appends what comes next: the head with the captions before the first
    // row, then up to `rows` rows, and the end after the last.
    void append(int rows, QByteArray* out);

private:
    struct Column {
        int index;
        bool checkBox;
        QByteArray before; // the markup before the cell's text
    };
    const DataGrid& m_grid;
    QList<Column> m_columns;
    // The shown columns' indexes, and the values of a row's cells under
    // them, read a row at a time.
    std::vector<int> m_indexes;
    std::vector<QVariant> m_values;
    int m_rows;
    int m_made = 0;
    bool m_begun = false;
    bool m_ended = false;
};

// The file a document goes into: replaced whole (append false), the new
// content taking the old one's place only once it is all written, or added
// to. Opened, written, finished and destroyed on one thread, any one. A
// replaced file that is not finished keeps its old content, and nothing of
// the new one is left beside it.
class File {
public:
    File(const QString& path, bool append);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Each false when the file refused; errorString() then says why, a
    // disk that filled up in the planner's words.
    bool open();
    bool write(const QByteArray& bytes);
    bool finish();
    QString errorString() const;

private:
    std::unique_ptr<QFileDevice> m_device;
    bool m_replaced;
    bool m_diskFull = false;
};

// Writes the whole document into the file on the calling thread. False with
// *error when the file cannot be written.
bool write(const DataGrid& grid, const QString& path, bool append, QString* error);

} // namespace GridHtmlExport
