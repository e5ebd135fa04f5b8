// CsvReader: a small RFC 4180 reader for the data files of the import.
// Fields are separated by the character found most often outside quotes in
// the file's first record that is not empty (";", ",", tab or "|"; ";" wins
// a tie, as the spreadsheet programs of Italian desktops write it): empty
// lines before it, and line breaks inside its quoted fields, do not cut it
// short. A field in double quotes may hold separators, line breaks and
// doubled quotes. Lines end in CR LF, LF or CR; empty lines are not rows,
// and before the first record a line of blanks alone (spaces, tabs) is an
// empty line too, as a text of blanks alone is no table.
//
// The text is read chunk by chunk, as a large file is read: each record is
// a row as soon as its line ends, and the caller takes the rows as they
// come, or has them counted only, so a file of any size needs the memory of
// a few rows. A record longer than maxRecordLength is refused, so a file
// that is no table (one endless line) does not fill the memory either.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CsvReader {
public:
    // The longest record taken, in characters.
    static constexpr qsizetype maxRecordLength = 16 * 1024 * 1024;

    // `file` is the path the refusals name.
    explicit CsvReader(const QString& file) : m_file(file) {}

    // Whether the first line holds the column names (not a data row); set
    // before the first chunk.
    void setFirstLineNames(bool names) { m_firstLineNames = names; }
    // Whether the rows are kept for the caller (the default) or only
    // counted; the names line is kept either way.
    void setKeepRows(bool keep) { m_keepRows = keep; }

    // Reads the next chunk of the text. False, with lastError(), when a
    // record is longer than maxRecordLength; the reader then takes nothing
    // more.
    bool read(QStringView text);
    // After the last chunk. False, with lastError(), when a quote was left
    // open or the text held no record.
    bool finish();
    QString lastError() const { return m_lastError; }

    QChar separator() const { return m_separator; }
    // Whether the first record (the names line, or data row 0) is whole.
    bool hasFirstRecord() const { return m_records > 0; }
    // The number of columns the file lays out: the names of the names line
    // when the first line holds them, else the fields of data row 0.
    int layoutColumns() const { return m_layoutColumns; }
    // The name of a field from the names line; empty when there is none.
    QString columnName(int field) const { return m_names.value(field); }
    int nameCount() const { return int(m_names.size()); }
    // The line (from 1) the first record ends on, once it is whole.
    int firstRecordEnd() const { return m_firstRecordEnd; }
    // The line (from 1) the reading has reached.
    int line() const { return m_line; }
    // Data rows read, kept or counted.
    long rowsRead() const { return m_rowsRead; }

    // The data rows kept and not yet taken.
    int rowCount() const { return int(m_rows.size()); }
    // Fields of a kept row; 0 for a row that does not exist.
    int columnCount(int row) const;
    // The text of a field; empty outside the row.
    QString cell(int row, int field) const;
    // Hands the kept rows to the caller.
    std::vector<QStringList> takeRows();

private:
    // Before the separator is known: the text read so far, and how far the
    // first record that is not empty was looked at.
    struct FirstRecord {
        QString text;
        qsizetype scanned = 0;
        qsizetype length = 0; // characters of the record; 0 on an empty line
        bool anyText = false; // a character of the record that is not blank
        bool quoted = false;
        bool fieldStart = true;
        int counts[4] = {}; // of each candidate separator, outside quotes
    };

    bool findSeparator(bool last);
    void parse(QStringView text);
    void failTooLong();
    void endField();
    void endRecord();

    QString m_file;
    bool m_firstLineNames = false;
    bool m_keepRows = true;
    QString m_lastError;
    QChar m_separator = u';';
    FirstRecord m_first;
    bool m_separatorKnown = false;
    QStringList m_names;
    int m_layoutColumns = 0;
    std::vector<QStringList> m_rows;
    long m_records = 0; // the names line included
    long m_rowsRead = 0;
    bool m_failed = false;
    bool m_anyText = false; // a character that is not blank

    // The record being read.
    QStringList m_record;
    QString m_field;
    qsizetype m_fieldLength = 0; // counted also when the field is not kept
    qsizetype m_recordLength = 0;
    int m_recordLine = 1;
    int m_recordFields = 0;     // fields of a record that is only counted
    bool m_quoted = false;      // inside a quoted field
    bool m_fieldQuoted = false; // the field began with a quote
    bool m_lineHasContent = false;
    bool m_recordHasText = false; // a character that is not blank
    bool m_quoteEnded = false;    // a quote ended the last chunk: doubled or closing
    bool m_afterCr = false;       // a CR ended the last chunk
    int m_line = 1;
    int m_recordEnd = 1; // the line the record being ended ends on
    int m_firstRecordEnd = 0;
    int m_quoteLine = 0;
};
