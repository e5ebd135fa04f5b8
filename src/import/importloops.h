// The three import loops: the rows of a CSV file, the records of an XML file
// and the rows of a database table, each written through a RowWriter. Every
// source row, written or skipped, advances the progress by one; rows with
// another number of fields than the source lays out are skipped and
// counted. A loop that cannot go on (the key look-up or the source failing)
// stops there and says why; rows saved before stay saved.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CsvReader;
class RowWriter;
class SourceDatabase;
class XmlReader;

struct ImportProgress {
    std::function<void(long maximum)> start;
    std::function<void()> step; // also yields to the message loop
};

struct ImportStop {
    bool stopped = false;
    QString reason;
};

namespace ImportLoops {

// Data rows of the reader; `expectedColumns` is the number of columns the
// file lays out (as the column names were offered).
ImportStop csv(const CsvReader& reader, int expectedColumns, RowWriter& writer,
               const ImportProgress& progress);
// Records of the reader; values are bound by tag: `sourceColumns` are the
// tags of the first record, a record with another number of fields is
// skipped.
ImportStop xml(const XmlReader& reader, const QStringList& sourceColumns, RowWriter& writer,
               const ImportProgress& progress);
// Rows of a table of the source; `sourceColumns` are the table's column
// names as they were offered.
ImportStop database(SourceDatabase& source, const QString& table, const QStringList& sourceColumns,
                    RowWriter& writer, const ImportProgress& progress);

} // namespace ImportLoops
