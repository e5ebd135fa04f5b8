// CsvReader: a small RFC 4180 reader for the data files of the import.
// Fields are separated by the character found most often outside quotes on
// the file's first line (";", ",", tab or "|"; ";" wins a tie, as the
// spreadsheet programs of Italian desktops write it); a field in double
// quotes may hold separators, line breaks and doubled quotes. Lines end in
// CR LF, LF or CR; empty lines are not rows. The bytes are read as
// TextDecode reads them; a file with a byte that is not text is not loaded.
//
// The whole file is read by load(); the rows are then random access, each
// with its own field count, as the import asks for them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CsvReader {
public:
    // Whether the first line holds the column names (not a data row); set
    // before load().
    void setFirstLineNames(bool names) { m_firstLineNames = names; }

    // 1 when the file was read; 0 otherwise, with lastError() saying why
    // (missing file, a byte that is not text, with its line, empty file, a
    // quote left open).
    int load(const QString& path);
    // Parses the bytes of the file at `path`, already read; the same answers
    // as load() once the file is open.
    int loadData(const QByteArray& bytes, const QString& path);
    // Parses text already in memory; the same answers as load().
    int loadText(const QString& text);
    QString lastError() const { return m_lastError; }

    QChar separator() const { return m_separator; }
    // Data rows, the names line excluded.
    int rowCount() const { return int(m_rows.size()); }
    // Fields of a data row; 0 for a row that does not exist.
    int columnCount(int row) const;
    // The name of a field from the names line; empty when there is none.
    QString columnName(int field) const { return m_names.value(field); }
    int nameCount() const { return int(m_names.size()); }
    // The number of columns the file lays out: the names of the names line
    // when the first line holds them, else the fields of data row 0.
    int layoutColumns() const;
    // The text of a field; empty outside the row.
    QString cell(int row, int field) const;

    // The separator a first line suggests.
    static QChar detectSeparator(QStringView firstLine);

private:
    bool m_firstLineNames = false;
    QString m_lastError;
    QChar m_separator = u';';
    QStringList m_names;
    std::vector<QStringList> m_rows;
};
