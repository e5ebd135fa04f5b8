// The loops over the rows of the three kinds of source.
#include "import/importloops.h"

#include "import/datafileread.h"
#include "import/importcancel.h"
#include "import/rowwriter.h"
#include "import/sourcedatabase.h"
#include "import/sourcequery.h"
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
// or the deadline passes; false when the planner stopped it. `source` tells
// of its changes with changed().
template <class Source>
bool await(const std::function<bool()>& ready, const Source& source, const ImportProgress& progress,
           QDeadlineTimer deadline = QDeadlineTimer::Forever) {
    QEventLoop loop;
    QObject::connect(&source, &Source::changed, &loop, &QEventLoop::quit);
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

ImportStop file(DataFileRead& read, int expectedColumns, const QStringList& sourceColumns,
                RowWriter& writer, const ImportProgress& progress) {
    ImportStop stop;
    read.readRows();
    progress.start(read.rowCount());
    const auto more = [&] {
        return read.hasRows() || read.hasEnded();
    };
    for (;;) {
        // Ended before the rows are taken: every row it read is among them.
        const bool ended = read.hasEnded();
        const std::vector<DataRecord> block = read.takeRows();
        for (const DataRecord& row : block) {
            if (cancelled(progress))
                return stoppedByPlanner(stop);
            progress.step();
            if (row.values.size() != expectedColumns) {
                writer.skip();
                continue;
            }
            const auto values = [&](int source) -> std::optional<QVariant> {
                if (row.tags.isEmpty()) {
                    if (source < 0 || source >= expectedColumns)
                        return std::nullopt;
                    return QVariant(row.values.at(source));
                }
                if (source < 0 || source >= sourceColumns.size())
                    return std::nullopt;
                const qsizetype field = row.tags.indexOf(sourceColumns.at(source));
                if (field < 0)
                    return std::nullopt;
                return QVariant(row.values.at(field));
            };
            if (!guarded(stop, [&] { writer.write(values); }))
                return stop;
        }
        if (ended)
            break;
        if (!await(more, read, progress, writer.batchDue()))
            return stoppedByPlanner(stop);
        if (!more()) {
            // The file keeps the import waiting past the batch's time (a
            // slow disk or pipe): the rows written are saved now.
            if (!guarded(stop, [&] { writer.commit(); }))
                return stop;
            if (!await(more, read, progress))
                return stoppedByPlanner(stop);
        }
    }
    if (!read.error().isEmpty()) {
        stop.stopped = true;
        stop.reason = read.error();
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
