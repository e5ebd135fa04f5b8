// The loops over the rows of the three kinds of source.
#include "import/importloops.h"

#include "import/csvreader.h"
#include "import/rowwriter.h"
#include "import/sourcedatabase.h"
#include "import/xmlreader.h"
#include "services/procedure.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

} // namespace

namespace ImportLoops {

ImportStop csv(const CsvReader& reader, int expectedColumns, RowWriter& writer,
               const ImportProgress& progress) {
    ImportStop stop;
    const int rows = reader.rowCount();
    progress.start(rows);
    for (int r = 0; r < rows; ++r) {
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
                    RowWriter& writer, const ImportProgress& progress) {
    ImportStop stop;
    const long rows = source.rowCount(table);
    std::unique_ptr<QSqlQuery> query = rows < 0 ? nullptr : source.selectAll(table);
    if (!query) {
        stop.stopped = true;
        stop.reason = source.lastError();
        return stop;
    }
    if (rows == 0)
        return stop;
    std::vector<int> positions;
    const QSqlRecord record = query->record();
    for (const QString& name : sourceColumns)
        positions.push_back(record.indexOf(name));
    progress.start(rows);
    while (query->next()) {
        progress.step();
        const auto values = [&](int sourceColumn) -> std::optional<QVariant> {
            if (sourceColumn < 0 || sourceColumn >= int(positions.size()) ||
                positions[size_t(sourceColumn)] < 0)
                return std::nullopt;
            return query->value(positions[size_t(sourceColumn)]);
        };
        if (!guarded(stop, [&] { writer.write(values); }))
            return stop;
    }
    if (query->lastError().isValid()) {
        // The source went away while its rows were read.
        stop.stopped = true;
        stop.reason = query->lastError().text();
    }
    return stop;
}

} // namespace ImportLoops
