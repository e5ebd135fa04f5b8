// DataFileScan: what the import takes from the bytes of a data file, given
// chunk by chunk as they are read (DataFileRead's thread reads them; nothing
// here waits). Three readings, each its own scan:
// - Columns: the columns the window offers, from the first record alone
//   (the names line, or data row 0; the first XML record), so choosing a
//   file of any size reads a few bytes of it.
// - Check: the whole file before the import writes anything: every byte is
//   text, every quote closed, the XML well formed; the rows are counted and
//   the columns read again as Columns reads them, so the import can tell
//   whether the file still has the columns its mapping was made from.
// - Rows: the data rows, taken by the caller as they come.
// A CSV file without a byte-order mark is UTF-8 when every byte of it is,
// else Windows-1252: the check finds that out for the rows. The columns are
// read from the first record's bytes alone, by the same rule.
#pragma once

#include "import/csvreader.h"
#include "import/textdecode.h"
#include "import/xmlreader.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

struct DataFileFormat {
    bool xml = false;
    bool firstLineNames = false; // a CSV file's first line holds its column names
};

// A data row: its values, and for an XML record the tag of each value.
struct DataRecord {
    QStringList values;
    QStringList tags;
};

class DataFileScan {
public:
    enum class Stage { Columns, Check, Rows };

    // `windows1252`, for the rows: the check found a CSV file without a mark
    // that is not UTF-8 throughout.
    DataFileScan(const QString& path, DataFileFormat format, Stage stage, bool windows1252 = false);
    ~DataFileScan();
    DataFileScan(const DataFileScan&) = delete;
    DataFileScan& operator=(const DataFileScan&) = delete;

    // Reads the next bytes of the file. False once the scan needs no more
    // (the columns are known) or the file is refused.
    bool read(QByteArrayView bytes);
    // At the file's end.
    void finish();

    // Why the file is refused, in the planner's words; empty otherwise.
    QString error() const { return m_error; }
    // Columns and Check: whether the columns are known, and their names as
    // the window offers them: the names line's (a blank one is named by its
    // position), "Colonna [1]" and on for a CSV file without names line, the
    // tags of the first XML record.
    bool hasColumns() const;
    QStringList columns() const;
    // Check: the data rows of the whole file; Rows: those read so far.
    long rowCount() const;
    // Check: the rows are to be read as Windows-1252.
    bool windows1252() const;
    // Rows: the rows read and not yet taken.
    std::vector<DataRecord> takeRows();

private:
    bool readText(QByteArrayView bytes, bool last);
    bool refuseBadText();
    QStringList csvColumns() const;

    QString m_path;
    DataFileFormat m_format;
    Stage m_stage;
    TextDecode::StreamDecoder m_decoder;
    CsvReader m_csv;
    XmlReader m_xml;
    QString m_error;
    bool m_done = false;
    // Columns: the bytes read, read again as Windows-1252 when the first
    // record is not UTF-8.
    QByteArray m_bytes;
    std::unique_ptr<DataFileScan> m_columns; // Check: the columns' own reading
    std::unique_ptr<DataFileScan> m_again;   // Columns: the second reading
    QStringList m_firstTags;                 // Rows: shared by the records that repeat them
};
