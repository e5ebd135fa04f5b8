// The loops over the rows of the three kinds of source.
#include "import/importloops.h"

#include "import/csvreader.h"
#include "import/importcancel.h"
#include "import/rowwriter.h"
#include "import/sourcedatabase.h"
#include "import/sourcequery.h"
#include "import/xmlreader.h"
#include "services/procedure.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs one row; a failure that is not the row's own ends the loop.
template <class Body> bool guarded(ImportStop& stop, Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        stop.stopped = true;
        stop.reason = Procedure::currentExceptionText();
        return false;
    }
}

bool cancelled(const ImportProgress& progress) {
    return progress.cancel && progress.cancel->isRequested();
}

ImportStop& stoppedByPlanner(ImportStop& stop) {
    stop.stopped = true;
    stop.reason = QStringLiteral("L'importazione è stata interrotta su richiesta.");
    return stop;
}

ImportStop& sourceFailed(ImportStop& stop, const QString& table, const SourceQuery& query,
                         bool whileReading) {
    stop.stopped = true;
    if (query.failure() == SourceQuery::Failure::Connection)
        stop.reason = !query.connectionError().isEmpty()
                          ? query.connectionError()
                          : QStringLiteral("Il database di origine non risponde: controllare che "
                                           "sia raggiungibile e riprovare.");
    else if (whileReading)
        stop.reason = QStringLiteral("La lettura della tabella \"%1\" si è interrotta: il "
                                     "database di origine non risponde più. Controllare che sia "
                                     "raggiungibile e riprovare.")
                          .arg(table);
    else
        stop.reason = QStringLiteral("La tabella \"%1\" non si può leggere dal database di "
                                     "origine: controllare che esista ancora e riprovare.")
                          .arg(table);
    return stop;
}

// Lets the window answer until `ready` holds, the planner stops the import
// or the deadline passes; false when the planner stopped it.
bool await(const std::function<bool()>& ready, const SourceQuery& query,
           const ImportProgress& progress, QDeadlineTimer deadline = QDeadlineTimer::Forever) {
    QEventLoop loop;
    QObject::connect(&query, &SourceQuery::changed, &loop, &QEventLoop::quit);
    if (progress.cancel)
        QObject::connect(progress.cancel, &ImportCancel::requested, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!cancelled(progress) && !ready() && !deadline.hasExpired()) {
        // Set again on every turn: a timer may fire a little before its
        // time, and the loop would then wait with none.
        if (!deadline.isForever())
            timer.start(std::chrono::milliseconds(deadline.remainingTime()));
        loop.exec();
    }
    return !cancelled(progress);
}

// A server may hand back the names in another case than they were asked
// for (PostgreSQL folds unquoted names to lower case), as the drivers' own
// records allow: an exact match first, then one that ignores the case.
int columnPosition(const QStringList& columns, const QString& name) {
    const qsizetype exact = columns.indexOf(name);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

namespace ImportLoops {

ImportStop csv(const CsvReader& reader, int expectedColumns, RowWriter& writer,
               const ImportProgress& progress) {
    ImportStop stop;
    const int rows = reader.rowCount();
    progress.start(rows);
    for (int r = 0; r < rows; ++r) {
        if (cancelled(progress))
            return stoppedByPlanner(stop);
        progress.step();
        if (reader.columnCount(r) != expectedColumns) {
            writer.skip();
            continue;
        }
        const auto values = [&](int source) -> std::optional<QVariant> {
            if (source < 0 || source >= expectedColumns)
                return std::nullopt;
            return QVariant(reader.cell(r, source));
        };
        if (!guarded(stop, [&] { writer.write(values); }))
            return stop;
    }
    return stop;
}

ImportStop xml(const XmlReader& reader, const QStringList& sourceColumns, RowWriter& writer,
               const ImportProgress& progress) {
    ImportStop stop;
    const int records = reader.recordCount();
    const size_t expected = records > 0 ? reader.record(0).fields.size() : 0;
    progress.start(records);
    for (int r = 0; r < records; ++r) {
        if (cancelled(progress))
            return stoppedByPlanner(stop);
        progress.step();
        const XmlRecord& record = reader.record(r);
        if (record.fields.size() != expected) {
            writer.skip();
            continue;
        }
        const auto values = [&](int source) -> std::optional<QVariant> {
            if (source < 0 || source >= sourceColumns.size())
                return std::nullopt;
            const QString* text = record.value(sourceColumns.at(source));
            if (!text)
                return std::nullopt;
            return QVariant(*text);
        };
        if (!guarded(stop, [&] { writer.write(values); }))
            return stop;
    }
    return stop;
}

ImportStop database(SourceDatabase& source, const QString& table, const QStringList& sourceColumns,
                    RowWriter& writer, const ImportProgress& progress, int patienceMs) {
    ImportStop stop;
    const QString quoted = source.quotedTable(table);
    SourceQuery counting(source.settings(), QStringLiteral("SELECT COUNT(*) FROM ") + quoted);
    SourceQuery reading(source.settings(), QStringLiteral("SELECT * FROM ") + quoted);
    counting.start();
    reading.start();

    if (!await([&] { return counting.hasEnded(); }, counting, progress, QDeadlineTimer(patienceMs)))
        return stoppedByPlanner(stop);
    long rows = -1;
    if (counting.failure() == SourceQuery::Failure::None) {
        const std::vector<QVariantList> counted = counting.takeRows();
        if (!counted.empty() && !counted.front().isEmpty())
            rows = long(counted.front().front().toLongLong());
    }
    counting.stop();

    const auto more = [&] {
        return reading.hasRows() || reading.hasEnded();
    };
    if (!await(more, reading, progress))
        return stoppedByPlanner(stop);
    if (!reading.hasRows()) {
        if (reading.failure() != SourceQuery::Failure::None)
            return sourceFailed(stop, table, reading, false);
        return stop; // an empty table: nothing to say
    }
    std::vector<int> positions;
    const QStringList columns = reading.columns();
    for (const QString& name : sourceColumns)
        positions.push_back(columnPosition(columns, name));
    progress.start(rows);
    for (;;) {
        // Ended before the rows are taken: every row it read is among them.
        const bool ended = reading.hasEnded();
        const std::vector<QVariantList> block = reading.takeRows();
        for (const QVariantList& row : block) {
            if (cancelled(progress))
                return stoppedByPlanner(stop);
            progress.step();
            const auto values = [&](int sourceColumn) -> std::optional<QVariant> {
                if (sourceColumn < 0 || sourceColumn >= int(positions.size()) ||
                    positions[size_t(sourceColumn)] < 0)
                    return std::nullopt;
                return row.at(positions[size_t(sourceColumn)]);
            };
            if (!guarded(stop, [&] { writer.write(values); }))
                return stop;
        }
        if (ended)
            break;
        if (!await(more, reading, progress, writer.batchDue()))
            return stoppedByPlanner(stop);
        if (!more()) {
            // The source keeps the import waiting past the batch's time: the
            // rows written are saved now, so the file is free for other
            // workstations while the source takes its time.
            if (!guarded(stop, [&] { writer.commit(); }))
                return stop;
            if (!await(more, reading, progress))
                return stoppedByPlanner(stop);
        }
    }
    if (reading.failure() != SourceQuery::Failure::None)
        return sourceFailed(stop, table, reading, true);
    return stop;
}

} // namespace ImportLoops
