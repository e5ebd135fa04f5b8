// The two import loops: the rows of a data file (CSV or XML) and the rows of
// a database table, each written through a RowWriter. Every
// source row, written or skipped, advances the progress by one; rows with
// another number of fields than the source lays out are skipped and
// counted. A loop that cannot go on (the key look-up or the source failing)
// stops there and says why; rows saved before stay saved. The planner may
// stop any loop between two rows.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DataFileRead;
class ImportCancel;
class RowWriter;
class SourceDatabase;

struct ImportProgress {
    std::function<void(long maximum)> start; // maximum < 0: not known
    std::function<void()> step;              // also yields to the message loop
    const ImportCancel* cancel = nullptr;    // the planner's stop, if any
};

struct ImportStop {
    bool stopped = false;
    QString reason;
};

namespace ImportLoops {

// The rows of a data file whose reading was started for its rows and has
// checked the file, as they come (the loop asks for them); `expectedColumns`
// is the number of columns the file lays out (as the column names were
// offered), a row with another number is skipped. A CSV row's values are
// taken by position; an XML record's are bound by tag, `sourceColumns` being
// the tags of the first record. A file that cannot be read to its end stops
// the loop, saying why.
ImportStop file(DataFileRead& read, int expectedColumns, const QStringList& sourceColumns,
                RowWriter& writer, const ImportProgress& progress);
// How long a database import waits for the count of its rows before it
// goes on without it.
constexpr int countPatienceMs = 3000;

// Rows of a table of the source; `sourceColumns` are the table's column
// names as they were offered. The rows are counted and read on threads of
// their own, so the window answers while the source works: a count that
// takes longer than `patienceMs` is given up and the progress shows no
// maximum, and a stop ends the reading at once, wherever it is. While the
// source keeps the import waiting for its next rows, the open batch is saved
// when it falls due, as it would be were rows coming.
ImportStop database(SourceDatabase& source, const QString& table, const QStringList& sourceColumns,
                    RowWriter& writer, const ImportProgress& progress,
                    int patienceMs = countPatienceMs);

} // namespace ImportLoops
